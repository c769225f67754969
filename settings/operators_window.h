// The operators window: sets, reads and deletes the register's cashier operators.
#pragma once

#include <functional>

#include "link/reply.h"
#include "ui/form.h"
#include "ui_operators_window.h"

class TForm12 : public ui::Form, public Ui::TForm12 {
  Q_OBJECT

 public:
  explicit TForm12(QWidget* parent = nullptr);

  void Button1Click();
  void Button3Click();
  void Button4Click();
  void Button2Click();

 private:
  // The frame the three commands share: the number, the send, the code and the verdict;
  // `success` runs on a good reply before "Успешно!".
  void RunOperatorCommand(const std::function<qzlink::TReply*(const std::string& password, int number, int* err)>& send,
                          const std::function<void(const qzlink::TReply&)>& success);
};

extern TForm12* Form12;
