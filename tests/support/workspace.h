// A temporary working folder (qzinit.ini and the protocol log land there) and a temporary
// configuration home (the secret key), both put back as they were afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class Workspace {
 public:
  Workspace() : oldCwd_(QDir::currentPath()), hadXdg_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
                oldXdg_(qgetenv("XDG_CONFIG_HOME")) {
    QDir::setCurrent(work_.path());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }
  ~Workspace() {
    QDir::setCurrent(oldCwd_);
    if (hadXdg_) {
      qputenv("XDG_CONFIG_HOME", oldXdg_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  bool ok() const { return work_.isValid() && config_.isValid(); }
  QString Path(const QString& name) const { return work_.path() + QLatin1Char('/') + name; }
  QString IniFile() const { return Path(QStringLiteral("qzinit.ini")); }

  // Replaces qzinit.ini with these bytes; false when it cannot be written.
  bool WriteIni(const QByteArray& content) const {
    QFile file(IniFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
  }
  // The bytes of qzinit.ini; empty when there is none.
  QByteArray ReadIni() const {
    QFile file(IniFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir work_;
  QTemporaryDir config_;
  QString oldCwd_;
  bool hadXdg_;
  QByteArray oldXdg_;
};

}  // namespace testsupport
