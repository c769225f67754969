// The connection panel's two shapes: not connected, and connected by one transport.
#include "session/session_state.h"
#include "app/main_window.h"

#include <QTcpSocket>

#include "ui/lamp.h"

namespace {

const QString kConnect = QStringLiteral("Подключить");
const QString kDisconnect = QStringLiteral("Отключить");

}  // namespace

// The panel is redrawn from isConnected_ and connKind_ alone, so a caller has to update those
// fields before calling this. Changing a flag without the call leaves the old shape on screen.
void TForm1::SetControls() {
  if (isConnected_) {
    SetControlsConnected();
  } else {
    SetControlsDisconnected();
  }
}

void TForm1::SetControlsDisconnected() {
  SetMenusEnabled(false);
  Button2->setEnabled(false);
  Button8->setEnabled(false);
  // isHidden() reads the button's own hidden state, so the test still works while the window
  // itself is not yet on screen.
  if (!Button9->isHidden()) Button9->setEnabled(false);
  SetStatusText(QString());
  Shape1->setBrushColor(ui::clRed);
  Button3->setText(kConnect);
  Button3->setEnabled(true);
  ComboBox1->setEnabled(true);
  ComboBox2->setEnabled(true);
  // Yellow marks a USB library handle that is present without a connection; lime is set only when
  // a connection of kind 2 exists.
  Shape3->setBrushColor(UsbLibHandle ? ui::clYellow : ui::clRed);
  Button7->setText(kConnect);
  Button7->setEnabled(true);
  Edit1->setEnabled(true);
  Edit2->setEnabled(true);
  Shape21->setBrushColor(ui::clRed);
  Shape22->setBrushColor(ui::clRed);
  Button23->setText(kConnect);
  Button23->setEnabled(true);
  // A relay socket left open (a failed handshake) can still be closed.
  Button24->setEnabled(ClientSocket1->state() != QAbstractSocket::UnconnectedState);
  Button25->setEnabled(false);
}

void TForm1::SetControlsConnected() {
  // All three connect buttons go off first, and the branch for the active kind turns its own back
  // on as the disconnect button. A second transport therefore cannot be opened over the first.
  Button3->setEnabled(false);
  Button7->setEnabled(false);
  Button23->setEnabled(false);
  if (connKind_ >= 1 && connKind_ <= 3) {
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
  }
  if (connKind_ == 1) {
    if (!Button9->isHidden()) Button9->setEnabled(true);
    Shape1->setBrushColor(ui::clLime);
    Button3->setText(kDisconnect);
    Button3->setEnabled(true);
    // Button5 is offered only when the chosen port is the one its last search stored.
    // SetControlsDisconnected does not touch the button's visibility, so it survives a disconnect.
    onUsbVcp_ = ComboBox1->currentText() == session::State().UsbVcpName;
    Button5->setVisible(onUsbVcp_);
  } else if (connKind_ == 2) {
    Shape3->setBrushColor(ui::clLime);
    Button7->setText(kDisconnect);
    Button7->setEnabled(true);
  } else if (connKind_ == 3) {
    Shape21->setBrushColor(ui::clLime);
    Shape22->setBrushColor(ui::clLime);
    Button23->setText(kDisconnect);
    Button23->setEnabled(true);
    Button24->setEnabled(true);
    Button25->setEnabled(true);
  }
  Button2->setEnabled(true);
  Button8->setEnabled(true);
  SetMenusEnabled(true);
}
