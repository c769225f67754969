// The wireless test window: the echo speed test over WiFi or GPRS, the link-quality
// polls that follow it, and the checks of either interface.
#pragma once

#include <QString>
#include <optional>

#include "link/reply.h"
#include "ui/form.h"
#include "ui_wireless_test_window.h"

class TForm64 : public ui::Form, public Ui::TForm64 {
  Q_OBJECT

 public:
  explicit TForm64(QWidget* parent = nullptr);

  void FormActivate() override;
  void Edit1Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Poll { WiFi, Gprs };
  // Keeps the reply and judges it; true when the step goes on.
  bool CheckReply(qzlink::TReply* reply);
  // One BCh or B5h poll shown on the given bar and label; false ends the run. `gprs`
  // carries the last GPRS quality from poll to poll.
  bool QualityPoll(Poll kind, QProgressBar* bar, QLabel* label, long long& gprs);
  void RunCheck(int interface, QDialog* setupWindow, Poll kind);
  void SetBusy(bool busy);

  bool running_ = false;
};

extern TForm64* Form64;
