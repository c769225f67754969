// Narrow status-bytes window: the last reply's status bytes bit by bit on tab pages; 80h refresh.
#include "status/status_bytes_tabs_window.h"

#include "status/window_flags.h"

TForm60* Form60 = nullptr;

TForm60::TForm60(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form60"));
  setWindowFlags(status::kToolWindowFlags);
  boxes_ = status::BoxesOf(*this);
  connect(Button2, &QPushButton::clicked, this, &TForm60::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm60::Button1Click);
}

void TForm60::mActivate() { status::ActivateStatusBoxes(boxes_); }

void TForm60::Button2Click() { status::RefreshStatusBoxes(boxes_); }

void TForm60::Button1Click() { close(); }

#include "moc_status_bytes_tabs_window.cpp"
