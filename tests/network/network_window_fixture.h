// What the server-parameter window suites share: the program-wide activation flags put
// back, the requests as readable texts, the register's network settings and files in the
// working folder.
#pragma once

#include "support/window_fixture.h"

#include <gmock/gmock.h>

#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "network/acquirer_server_window.h"
#include "network/remote_service_server_window.h"

namespace windowtest {

class NetworkWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    network::RemoteServiceAutoReadDone = false;
    network::AcquirerFirstActivationDone = false;
    WindowTest::SetUp();
  }

  // The requests seen since the last call as "BF 135790;1;0;;0;" (UTF-8), then forgotten.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const sim::Request& r : TakeRequests()) {
      char code[8];
      std::snprintf(code, sizeof code, "%02X ", r.cmd);
      out.push_back(code + platform::FromCp1251(r.data).toStdString());
    }
    return out;
  }

  // The register's network settings, changed under its lock.
  template <typename F>
  void WithNetwork(F change) {
    auto lock = reg_.Lock();
    change(reg_.State().network);
  }

  QString File(const char* name) const { return ws_.Path(QString::fromLatin1(name)); }
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  static QByteArray Cp1251(const char* utf8) { return QByteArray::fromStdString(platform::Utf8ToCp1251(utf8)); }

  // The messages shown since the last call, then forgotten.
  QStringList Messages() {
    const QStringList out = presenter_.messages();
    presenter_.clear();
    return out;
  }
};

// The messages of the network values, written out.
inline constexpr const char* kBadAddress = "Некорректный IP-адрес. Ошибка!";
inline constexpr const char* kBadPort = "Некорректный номер порта. Ошибка!";
inline constexpr const char* kBadField = "Информация переданная регистратором неверна. Чтение данных остановлено.";

// A message that begins with `heading` and goes on with a reason.
MATCHER_P(Headed, heading, "") {
  const QString h = QString::fromUtf8(heading);
  return arg.startsWith(h) && arg.size() > h.size();
}

}  // namespace windowtest
