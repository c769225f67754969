// Saves what a window shows under the build folder's screenshots/ for a person to see
// (the build folder ctest names, else the one above the test program).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace testsupport {

inline void SaveScreenshot(QWidget* widget, const QString& name) {
  const QByteArray dir = qgetenv("QZ_TEST_BINARY_DIR");
  const QString build = dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..")
                                      : QString::fromLocal8Bit(dir);
  const QString folder = QDir::cleanPath(build + QStringLiteral("/screenshots"));
  QDir().mkpath(folder);
  EXPECT_TRUE(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace testsupport
