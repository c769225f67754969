/*
 * Builds the main window, registers it with the link and the session, and answers their questions
 * from its widgets and fields. The constructor prepares the widgets, and FormCreate then probes
 * the USB library and installs the exception handler if it is found. A showing by the program, or
 * the focus coming back from the variables window, queues FormActivate on the event loop instead
 * of calling it directly. The destructor withdraws the registrations and the handler.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>
#include <QTcpSocket>

#include "app/application.h"
#include "app/usb_probe.h"
#include "console/variables_window.h"
#include "link/link.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/session_state.h"
#include "session/version.h"
#include "ui/edit_start.h"
#include "ui/lamp.h"
#include "ui/presenter.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ClientSocket1(new QTcpSocket(this)), StatusPanel0(new QLabel) {
  setupUi(this);
  // The bar's one text sits in a permanent panel, which a menu's hover text never clears.
  StatusBar1->addPermanentWidget(StatusPanel0, 1);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(session::ProgramCaption());
  ModelName.clear();
  GroupBox2->hide();
  Button5->hide();
  Button9->hide();
  Label6->hide();
  Edit6->hide();
  Edit6->setText(session::DefaultAccessPassword());
  Edit6->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
  ui::ShowTextFromStart(Edit1);  // the relay address kept in the configuration
  // A fixed border: the window takes the size its content needs and keeps it, at least
  // the width its six menus need side by side (no overflow button hiding one).
  centralWidget()->setMinimumWidth(menuBar()->sizeHint().width());
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ConnectHandlers();
  // Registered after setupUi, since the host methods read widgets that must exist by then.
  qzlink::TheLink().SetHost(this);
  session::SetMain(this);
}

TForm1::~TForm1() {
  // Each registration is withdrawn only if it still points here, so destroying this window does
  // not unhook another one registered since.
  if (qzlink::TheLink().Host() == this) qzlink::TheLink().SetHost(nullptr);
  if (session::Main() == this) session::SetMain(nullptr);
  // The handler captures this window and would otherwise be called after its destruction.
  if (UsbLibHandle) app::SetExceptionHandler(nullptr);
}

void TForm1::ConnectHandlers() {
  connect(ComboBox1, &app::DropDownComboBox::dropDown, this, &TForm1::ComboBox1DropDown);
  connect(ComboBox3, &app::DropDownComboBox::dropDown, this, &TForm1::ComboBox3DropDown);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  ConnectConnectionHandlers();
}

void TForm1::FormCreate() {
  UsbLibHandle = app::ProbeUsbLibrary();
  // Without the library no handler is installed, so an escaped exception is shown and the program
  // goes on.
  if (UsbLibHandle) {
    SetControls();
    app::SetExceptionHandler([this](const QString& message) { AppException(message); });
  } else {
    Label5->setText(QStringLiteral("Библиотека USB ") + QString::fromLatin1(app::kUsbLibraryName) +
                    QStringLiteral(" не установлена!"));
  }
}

void TForm1::AppException(const QString& message) {
  // Shown before Terminate, which cancels modal windows and stops the event loop.
  ui::ShowMessage(message);
  app::Terminate();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored, and do not count as a new showing.
  if (event->spontaneous()) return;
  QueueActivate();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isVisible()) return;
  if (!isActiveWindow()) {
    // Only the variables window is shown without a modal run; modal windows and
    // message boxes give the focus back without a new activation.
    focusOnNonModal_ = Form40 != nullptr && QApplication::activeWindow() == Form40;
  } else if (focusOnNonModal_) {
    // Cleared before queueing, so one return from the variables window gives one activation.
    focusOnNonModal_ = false;
    QueueActivate();
  }
}

void TForm1::QueueActivate() {
  // Several triggers that arrive before the event loop runs collapse into one activation.
  if (activationQueued_) return;
  activationQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before the call, so a trigger during FormActivate can queue again. Visibility is
        // tested here because the window may have been hidden since the call was queued.
        activationQueued_ = false;
        if (isVisible()) FormActivate();
      },
      Qt::QueuedConnection);
}

QString TForm1::StatusText() const { return StatusPanel0->text(); }

void TForm1::SetStatusText(const QString& text) { StatusPanel0->setText(text); }

QString TForm1::SerialPortName() const { return ComboBox1->currentText(); }

void TForm1::SelectSerialSpeed(int baud) {
  const int index = ComboBox2->findText(QString::number(baud), Qt::MatchExactly);
  // A speed that is not in the list changes neither the selection nor SerialBaud, so the two stay
  // in step.
  if (index < 0) return;
  ComboBox2->setCurrentIndex(index);
  session::State().SerialBaud = baud;
}

QString TForm1::RelayHostText() const { return Edit1->text(); }

QString TForm1::RelayIdDevText() const { return Edit2->text(); }

// The state is read from the button's caption, so whatever sets that caption must use exactly this
// text.
bool TForm1::UsbConnected() const { return Button7->text() == QStringLiteral("Отключить"); }

qzlink::LampColor TForm1::UsbLampColor() const {
  const QColor color = Shape3->brushColor();
  if (color == ui::clLime) return qzlink::LampColor::Lime;
  if (color == ui::clGreen) return qzlink::LampColor::Green;
  if (color == ui::clYellow) return qzlink::LampColor::Yellow;
  // Any colour other than the three above counts as red.
  return qzlink::LampColor::Red;
}

std::string TForm1::DefaultAccessPassword() const { return session::DefaultAccessPasswordCp1251(); }
bool TForm1::AccessPasswordLost() const { return session::AccessPasswordLost(); }

void TForm1::ShowMessage(const QString& text) { ui::ShowMessage(text); }

#include "moc_main_window.cpp"
