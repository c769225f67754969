#include "session/config_keys.h"

#include <QFile>
#include <algorithm>
#include <limits>

#include "platform/format.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "ui/presenter.h"

namespace session {

namespace cfg {

QString FileKeyName(int n) { return QStringLiteral("File") + QString::number(n); }

}  // namespace cfg

QString ReadKey(const QString& file, const TextKey& key) {
  return platform::ReadProfileString(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                     QString::fromUtf8(key.def), key.room);
}

int ReadKey(const QString& file, const IntKey& key) {
  return platform::ReadProfileInt(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                  key.def);
}

int ReadIntText(const QString& file, const TextKey& key) {
  const long long value = platform::ParseIntLenient(ReadKey(file, key));
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString ReadSecretKey(const QString& file, const TextKey& key) {
  return platform::ReadProfileSecret(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                     QString::fromUtf8(key.def), key.room);
}

bool WriteKey(const QString& file, const TextKey& key, const QString& value) {
  return platform::WriteProfileString(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                      value);
}

bool WriteKey(const QString& file, const IntKey& key, const QString& value) {
  return platform::WriteProfileString(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                      value);
}

bool WriteSecretKey(const QString& file, const TextKey& key, const QString& clear) {
  return platform::WriteProfileSecret(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                      clear);
}

QString ConfigMissingMessage() {
  return QStringLiteral("Файл qzinit.ini отсутствует.\n Создание файла!");
}

bool EnsureConfigFile(const QString& path) {
  if (platform::FileExists(path)) return false;
  ui::ShowMessage(ConfigMissingMessage());
  QFile created(path);
  if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) created.close();
  WriteKey(path, cfg::CountryCode, QStringLiteral("0"));
  WriteKey(path, cfg::ExtendedTax, QStringLiteral("1"));
  WriteKey(path, cfg::Log, QStringLiteral("0"));
  WriteKey(path, cfg::LogName, QStringLiteral("quorza.log"));
  WriteKey(path, cfg::SmallForm, QStringLiteral("0"));
  return true;
}

}  // namespace session
