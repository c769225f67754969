// A combo box that tells when its list is about to drop down.
#pragma once

#include <QComboBox>

namespace app {

class DropDownComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

  void showPopup() override {
    emit dropDown();
    QComboBox::showPopup();
  }

 signals:
  void dropDown();
};

}  // namespace app
