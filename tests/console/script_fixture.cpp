/*
 * Connects the interpreter under test to the register simulator. A command goes from TraceHost
 * through the link and the pseudo-terminal to the simulator, and its reply is kept for LastReply.
 * Scripts are stored as Windows-1251, while recorded data is turned back into UTF-8 for
 * comparison.
 */
#include "script_fixture.h"

#include <QFile>
#include <ostream>

#include "platform/cp1251.h"

namespace scripttest {

qzlink::TReply* TraceHost::SendCommand(int code, std::string_view data) {
  last = link ? link->SendCommand(code, data) : nullptr;
  return last;
}

void PrintTo(const Sent& s, std::ostream* os) { *os << std::hex << s.code << std::dec << " \"" << s.data << "\""; }

// The server must run before the port opens, as it supplies the path. No retries, so a failed
// command appears once.
void ScriptTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  server = std::make_unique<sim::PtyServer>(reg);
  ASSERT_TRUE(server->ok());
  ASSERT_GE(link.OpenPort(server->SlavePath(), 115200), 0);
  link.SetRetryCount(0);
  host.link = &link;
}

void ScriptTest::TearDown() {
  link.ClosePort();
  // SetUp may have failed before the server was made.
  if (server) server->Stop();
}

QString ScriptTest::WriteBytes(const std::string& bytes, const char* name) {
  const QString path = dir.path() + "/" + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

QString ScriptTest::WriteScript(const std::string& utf8, const char* name) { return WriteBytes(Cp(utf8), name); }

// Clearing makes each call return only requests sent since the previous one.
std::vector<Sent> ScriptTest::TakeSent() {
  std::vector<Sent> sent;
  for (const sim::Request& r : reg.Requests()) sent.push_back({r.cmd, Utf(r.data)});
  reg.ClearRequests();
  return sent;
}

std::vector<std::string> ScriptTest::Vars() const {
  std::vector<std::string> out;
  for (const console::ScriptVariable& v : interp.Variables()) out.push_back(Utf(v.Name) + "=" + Utf(v.Value));
  return out;
}

std::string Cp(const std::string& utf8) { return platform::Utf8ToCp1251(utf8); }
std::string Utf(const std::string& cp1251) { return platform::Cp1251ToUtf8(cp1251); }

}  // namespace scripttest
