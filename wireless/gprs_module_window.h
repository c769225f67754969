// The GPRS module set-up window of the BXR-30L: network settings (B4h), module actions
// (B3h), connection information (B5h) and operator queries (B6h).
#pragma once

#include "link/reply.h"
#include "ui/form.h"
#include "ui_gprs_module_window.h"

class TForm61 : public ui::Form, public Ui::TForm61 {
  Q_OBJECT

 public:
  explicit TForm61(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void SpeedButton2Click();

  // The main window's activation: provider, USSD request and PIN from the configuration
  // file (a PIN found in the clear is rewritten sealed).
  void LoadProviderSettings(const QString& ini);

 private:
  // Keeps the reply and judges it; true when the handler goes on.
  bool CheckReply(qzlink::TReply* reply, const QString& heading);
};

extern TForm61* Form61;
