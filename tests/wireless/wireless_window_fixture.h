// What the wireless window suites share: requests as readable texts, the register's
// wireless state, and the messages shown.
#pragma once

#include "support/window_fixture.h"
#include "sim/commands.h"

#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

namespace windowtest {

class WirelessWindowTest : public WindowTest {
 protected:
  // The requests seen since the last call as "BA 135790;office;3;4;pw;" (UTF-8), then forgotten.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const sim::Request& r : TakeRequests()) {
      char code[8];
      std::snprintf(code, sizeof code, "%02X ", r.cmd);
      out.push_back(code + platform::FromCp1251(r.data).toStdString());
    }
    return out;
  }

  template <typename F>
  void WithWireless(F change) {
    auto lock = reg_.Lock();
    change(reg_.State().wireless);
  }

  // The messages shown since the last call, then forgotten.
  QStringList Messages() {
    const QStringList out = presenter_.messages();
    presenter_.clear();
    return out;
  }

  QByteArray ReadFile(const QString& name) const {
    QFile f(ws_.Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace windowtest
