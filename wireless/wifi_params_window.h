// The WiFi parameters window: writes and reads the register's WiFi network settings,
// switches its WiFi module on and off and checks the link to the router.
#pragma once

#include "ui/form.h"
#include "ui_wifi_params_window.h"
#include "wireless/wireless_values.h"

class TForm56 : public ui::Form, public Ui::TForm56 {
  Q_OBJECT

 public:
  explicit TForm56(QWidget* parent = nullptr);

  void setVisible(bool visible) override;

  void FormCreate();
  void FormShow();
  void FormClose();
  void Edit1Change();
  void ComboBox1Change();
  void Edit2Change();
  void ComboBox2Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();

  // The WiFi parameter text as last built (the password in the clear).
  QString KeptText() const { return wireless::WiFiParamText(kept_); }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void RebuildPreview();
  void SetExchangeButtons(bool enabled);
  // One step of switching on: false ends the sequence.
  bool ModuleStep(int action, const QString& heading);
  // The typed values that go into a data text; a failing one is named in a message.
  bool CheckParams() const;

  wireless::WiFiParams kept_;
  // The password the showing put into Edit2: closing replaces the kept one only with
  // another value.
  QString shownPassword_;
};

extern TForm56* Form56;
