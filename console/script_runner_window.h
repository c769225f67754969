// The script runner: the monitor of the traffic with the register, a panel that sends
// single typed commands, and the run, Continue and Step of a script file chosen from a
// recent-file list. The interpreter does the script; this window is its host.
#pragma once

#include <QString>
#include <QStringList>

#include "console/script_interpreter.h"
#include "ui/form.h"
#include "ui_script_runner_window.h"

namespace qzlink {
struct TReply;
}

class TForm28 : public ui::Form, public Ui::TForm28, public console::ScriptHost {
  Q_OBJECT

 public:
  explicit TForm28(QWidget* parent = nullptr);

  // Script controls.
  void FormActivate() override;
  void Button1Click();
  void Button5Click();
  void ComboBox1Change(int index);
  void Button7Click();
  void D();
  void Button8Click();
  void Button11Click();
  void Button10Click();

  // The monitor panel.
  void Edit1Change();
  void Edit2Change();
  // A key pressed (a Qt key code); true when it was Enter.
  bool Edit1KeyDown(int key);
  bool Edit3KeyDown(int key);
  void Button2Click();
  void Button9Click();
  void Button3Click();
  void ListBox1DblClick();
  void SpeedButton1Click();
  void Button4Click();

  // The script file of the run, Continue and Step.
  const QString& ScriptFileName() const { return scriptFileName_; }
  // The length of the recent-file list the last activation read.
  int RecentCount() const { return recentCount_; }
  console::ScriptInterpreter& Interpreter() { return interp_; }

  // console::ScriptHost.
  qzlink::TReply* SendCommand(int code, std::string_view data) override;
  const qzlink::TReply* LastReply() const override;
  void ShowMessage(const QString& text) override;
  void AddMonitorLine(const QString& line) override;
  void ShowLineNumber(int number) override;
  void ShowCommandLine(const QString& code, const QString& password, const QString& data) override;
  void ShowResult(const QString& resultCode, const QString& statusBytes) override;
  void VariablesReset() override;
  void VariableDeclared(int index, const QString& name) override;
  void VariableAssigned(int index, const QString& value) override;
  bool NoRepaint() const override;
  bool NoOutput() const override;
  void ProcessMessages() override;
  void Repaint() override;
  void Pause(int ms) override;
  int ConnectionKind() const override;
  QString SerialPortName() const override;
  bool ReopenSerialPort(const QString& port, int baud) override;
  void SelectSpeedIndex(int index) override;
  void DisconnectSerial() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectHandlers();
  // Enables Button2 exactly when the code edit holds 2 characters and the password 6.
  bool ApplyEnableRule();
  // The box's entries, with the entry of the script file selected when it has one.
  void FillRecentBox(const QStringList& names);
  void SelectScriptEntry();
  void ScriptFileChosen(const QString& name);
  // Runs one of the run, Continue and Step with the start controls disabled.
  template <typename Fn>
  void RunScript(Fn fn);
  void SetStartControlsEnabled(bool enabled);
  // The panel's send: the bar-code rule and the short form for "Выполнить", the data as
  // typed and the whole form for Enter.
  void SendFromPanel(bool fromButton);
  // The time-out and checksum tests; false (message shown) when there is no sound reply.
  bool ReplyArrived(const qzlink::TReply* reply);
  void AddLines(const QStringList& lines);

  console::ScriptInterpreter interp_{*this};
  QString scriptFileName_;
  int recentCount_ = 5;
};

extern TForm28* Form28;
