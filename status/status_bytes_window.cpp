// Wide status-bytes window: the last reply's status bytes bit by bit in group boxes; 80h refresh.
#include "status/status_bytes_window.h"

#include "status/window_flags.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form5"));
  setWindowFlags(status::kToolWindowFlags);
  boxes_ = status::BoxesOf(*this);
  connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
}

void TForm5::FormActivate() { status::ActivateStatusBoxes(boxes_); }

void TForm5::Button2Click() { status::RefreshStatusBoxes(boxes_); }

void TForm5::Button1Click() { close(); }

#include "moc_status_bytes_window.cpp"
