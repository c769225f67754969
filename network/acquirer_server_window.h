// The acquirer server and register network window: the register's own network settings
// and the acquirer server, read (BFh, FAh), set (BFh, FBh), printed, saved and loaded.
#pragma once

#include "ui/form.h"
#include "ui_acquirer_server_window.h"

namespace network {
// Set by the first activation of the program's run; nothing clears it.
extern bool AcquirerFirstActivationDone;
}  // namespace network

class TForm49 : public ui::Form, public Ui::TForm49 {
  Q_OBJECT

 public:
  explicit TForm49(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  void Button2Click();
  void Button6Click();
  void Button5Click();
  void Button4Click();
  void Button3Click();
};

extern TForm49* Form49;
