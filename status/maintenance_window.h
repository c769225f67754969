// The maintenance-reminder window: sets the reminder's message and its date, days and
// event mask (34h, 35h), reads them back (36h) and prints the reminder report inside a
// non-fiscal receipt (60h, 84h, 65h).
#pragma once

#include <QTimer>

#include "ui/form.h"
#include "ui_maintenance_window.h"

class QHelpEvent;

namespace qzlink {
struct TReply;
}

class TForm38 : public ui::Form, public Ui::TForm38 {
  Q_OBJECT

 public:
  // Also installs the application's hint handler (DoShowHint), as the window's creation
  // at start-up does.
  explicit TForm38(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button4Click();
  void Button3Click();
  void Button1Click();
  void Button2Click();

  // Before any hint of the program is shown: the memo's hint gets its aqua look and is
  // shown afresh every 10 s while the pointer rests on the memo; true when it took the
  // hint. Every other hint is left as it is.
  bool DoShowHint(QObject* target, QHelpEvent* help);

  // The event mask of the five check boxes, and the boxes set from a mask.
  int EventMask() const;
  void SetEventMask(int mask);

  // Shows the memo's hint again while the pointer is still on the memo (10 s after it
  // was shown, by HintReshowTimer).
  void ReshowMemoHint();
  QTimer HintReshowTimer;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Take(qzlink::TReply* reply, int err, const QString& heading);
  bool CheckMemoLines(const QStringList& lines);
  void CloseReceipt();
};

extern TForm38* Form38;
