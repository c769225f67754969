// The remote-service server window: the server's address, port and domain name, and the
// register's own network settings shown as read.
#pragma once

#include "ui/form.h"
#include "ui_remote_service_server_window.h"

namespace network {
// Set by the first activation reading that filled every control; nothing clears it.
extern bool RemoteServiceAutoReadDone;
}  // namespace network

class TForm42 : public ui::Form, public Ui::TForm42 {
  Q_OBJECT

 public:
  explicit TForm42(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  void Button2Click();
  void Button5Click();
  void Button4Click();
  void Button3Click();

 private:
  // BFh then D1h into the controls; true when every control was filled. The activation
  // reading keeps the edits on a D1h time-out.
  bool ReadSettings(bool keepEditsOnTimeout);
};

extern TForm42* Form42;
