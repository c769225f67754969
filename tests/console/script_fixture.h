// A script run without any window: a host that records what the interpreter reports
// and sends its commands over a pseudo-terminal to the register simulator.
#pragma once

#include "console/script_interpreter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
#include "link/reply.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"
#include "support/settling_clock.h"

namespace scripttest {

// The window as the interpreter sees it; texts are kept as UTF-8.
class TraceHost : public console::ScriptHost {
 public:
  qzlink::Link* link = nullptr;
  qzlink::TReply* last = nullptr;

  std::vector<std::string> messages;
  std::vector<std::string> monitor;
  std::vector<int> lineNumbers;
  std::vector<std::string> commandLines;  // "code|password|data"
  std::vector<std::string> results;       // "code|status"
  std::vector<std::pair<int, std::string>> declared;
  std::vector<std::pair<int, std::string>> assigned;
  std::vector<int> pauses;
  std::vector<std::pair<std::string, int>> reopens;
  std::vector<int> speedIndexes;
  int disconnects = 0;
  int resets = 0;
  int repaints = 0;
  int pumps = 0;

  bool noRepaint = false;
  bool noOutput = false;
  int kind = 1;
  bool reopenOk = true;
  QString port = QStringLiteral("ttyS0");
  QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
  std::function<void()> onPump;  // runs at every pump (a test may press "Стоп" there)

  qzlink::TReply* SendCommand(int code, std::string_view data) override;
  const qzlink::TReply* LastReply() const override { return last; }
  void ShowMessage(const QString& text) override { messages.push_back(text.toStdString()); }
  void AddMonitorLine(const QString& line) override { monitor.push_back(line.toStdString()); }
  void ShowLineNumber(int number) override { lineNumbers.push_back(number); }
  void ShowCommandLine(const QString& code, const QString& password, const QString& data) override {
    commandLines.push_back((code + "|" + password + "|" + data).toStdString());
  }
  void ShowResult(const QString& code, const QString& status) override {
    results.push_back((code + "|" + status).toStdString());
  }
  void VariablesReset() override { ++resets; }
  void VariableDeclared(int index, const QString& name) override { declared.emplace_back(index, name.toStdString()); }
  void VariableAssigned(int index, const QString& value) override { assigned.emplace_back(index, value.toStdString()); }
  bool NoRepaint() const override { return noRepaint; }
  bool NoOutput() const override { return noOutput; }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump();
  }
  void Repaint() override { ++repaints; }
  void Pause(int ms) override { pauses.push_back(ms); }
  int ConnectionKind() const override { return kind; }
  QString SerialPortName() const override { return port; }
  bool ReopenSerialPort(const QString& name, int baud) override {
    reopens.emplace_back(name.toStdString(), baud);
    return reopenOk;
  }
  void SelectSpeedIndex(int index) override { speedIndexes.push_back(index); }
  void DisconnectSerial() override { ++disconnects; }
  QDateTime Now() const override { return now; }
};

// One request the simulator saw: its code and data text (UTF-8).
struct Sent {
  int code;
  std::string data;
  bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& s, std::ostream* os);

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the script (UTF-8 source text, stored as Windows-1251) and returns its path.
  QString WriteScript(const std::string& utf8, const char* name = "script.txt");
  QString WriteBytes(const std::string& bytes, const char* name = "script.txt");
  console::ScriptEnd Run(const std::string& utf8) { return interp.Run(WriteScript(utf8)); }
  // The requests the simulator has seen, and forgets them.
  std::vector<Sent> TakeSent();
  // name=value of every variable, in declaration order (UTF-8).
  std::vector<std::string> Vars() const;

  testsupport::SettlingClock clock{10};
  platform::ScopedClock scopedClock{&clock};
  QTemporaryDir dir;
  sim::Register reg;
  std::unique_ptr<sim::PtyServer> server;
  testsupport::FakeLinkHost linkHost;
  qzlink::Link link{&linkHost};
  TraceHost host;
  console::ScriptInterpreter interp{host};
};

// Windows-1251 bytes of a UTF-8 literal, and back.
std::string Cp(const std::string& utf8);
std::string Utf(const std::string& cp1251);

}  // namespace scripttest
