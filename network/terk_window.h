// The ТЕРК set-up window: the register's event schedule, its link to the ТЕРК client
// server and the reading of its internal log.
#pragma once

#include <string>

#include "ui/form.h"
#include "ui_terk_window.h"

namespace network {
// Set by the first activation read of the register's network settings that decoded every
// field; nothing clears it.
extern bool TerkNetworkSettingsLoaded;
// Most event rows the schedule grid grows to.
inline constexpr int kMaxEventRows = 999;
}  // namespace network

class TForm57 : public ui::Form, public Ui::TForm57 {
  Q_OBJECT

 public:
  explicit TForm57(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  // Event schedule.
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void StringGrid1SelectCell(int col, int row, bool& canSelect);
  // ТЕРК client server.
  void Button5Click();
  void Button6Click();
  // Internal log.
  void CheckBox2Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();  // stops a log read

  int EventCount() const { return eventCount_; }
  bool LogReadRunning() const { return logReading_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The events into the grid; true when the count and every event were read.
  bool ReRead();
  // The client server into Edit7 and Edit8; true when read and decoded.
  bool RepNoSuc();
  void ReadNetworkSettings();
  void ClearEventRows(int fromRow, int toRow);
  // The password of Edit9 as Windows-1251, false after the check's message.
  bool Password(std::string& out);
  void ReadLog(long long first, long long last);
  void SetLogReading(bool on);

  int eventCount_ = -1;
  bool logReading_ = false;
  bool stopLog_ = false;
};

extern TForm57* Form57;
