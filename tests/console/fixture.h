// The window fixture with the command test window's configuration.
#pragma once

#include "console/command_test_window.h"

#include <string>

#include "support/window_fixture.h"

namespace consoletest {

class CommandWindowTest : public windowtest::WindowTest {
 protected:
  QByteArray InitialIni() const override { return "[Communication]\r\nAccessPassword=123456\r\n"; }
  void SetUp() override {
    windowtest::WindowTest::SetUp();
    ASSERT_NE(Form14, nullptr);
  }
};

// Windows-1251 bytes of a UTF-8 literal.
inline std::string Cp(const char* utf8) { return platform::Utf8ToCp1251(utf8); }

}  // namespace consoletest
