// What the saving tests share: a folder of their own, a small qzinit.ini before and after
// a save, and the calls that set a file's mode and owner or read what a link says.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/profile.h"
#include "support/file_faults.h"
#include "support/ordinary_user.h"

namespace platform_test {

using testsupport::FileBytes;
using testsupport::FileMode;
using testsupport::FileOwner;
using testsupport::FolderNames;
using testsupport::Owner;
using testsupport::PutFile;

inline constexpr char kIni[] = "[Communication]\r\nPort=ttyS0\r\n";
inline constexpr char kSavedIni[] = "[Communication]\r\nPort=ttyUSB0\r\n";

class SavingTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  static void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  }
  static void SetOwner(const QString& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
  }
  // What a symbolic link says, as written; empty when the name is no link.
  static QString LinkText(const QString& path) {
    char text[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(text, static_cast<qsizetype>(n)));
  }
  // Writes kSavedIni's Port into a file that holds kIni.
  static bool SaveIni(const QString& path) {
    return platform::WriteProfileString(path, "Communication", "Port", "ttyUSB0");
  }
  QTemporaryDir dir_;
};

}  // namespace platform_test
