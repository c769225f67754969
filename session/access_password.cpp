/*
 * Finds the configuration file and reads, seals and checks the access password in it through the
 * secret-key functions. A missing password opens as an empty string, while a sealed one that
 * cannot be opened gives nullopt; the checks here rest on that difference.
 */
#include "session/session_state.h"
#include "session/access_password.h"

#include <QDir>

#include "session/config_keys.h"
#include "platform/cp1251.h"
#include "ui/presenter.h"

namespace session {

QString ConfigPath() {
  // Form2 may not exist yet, or may not have its path yet; both cases fall back to the current
  // directory.
  if (Form2 != nullptr && !Form2->IniPath.isEmpty()) return Form2->IniPath;
  return QDir::currentPath() + QLatin1Char('/') + QString::fromUtf8(kConfigFileName);
}

QString DefaultAccessPassword() { return ReadSecretKey(ConfigPath(), cfg::AccessPassword); }

std::string DefaultAccessPasswordCp1251() { return platform::ToCp1251(DefaultAccessPassword()); }

bool AccessPasswordLost() {
  const QString path = ConfigPath();
  if (OpenSecretKey(path, cfg::AccessPassword)) return false;
  // Called for its message alone; the returned text is dropped.
  ReadSecretKey(path, cfg::AccessPassword);  // says so, once
  return true;
}

void SealAccessPassword(const QString& path) { SealKeptSecret(path, cfg::AccessPassword); }

void ReportUnsetAccessPassword(const QString& path) {
  const std::optional<QString> clear = OpenSecretKey(path, cfg::AccessPassword);
  // Only an engaged but empty value goes on to the message.
  if (!clear || !clear->isEmpty()) return;  // set, or sealed and unopened (said on its own)
  const QString section = QString::fromUtf8(cfg::AccessPassword.section);
  const QString key = QString::fromUtf8(cfg::AccessPassword.key);
  ui::ShowMessage(QStringLiteral("Пароль доступа не задан: в файле %1 нет значения [%2] %3.\n"
                                 "Команды отправляются с пустым паролем.\n"
                                 "Впишите в этот файл пароль доступа регистратора:\n[%2]\n%3=<пароль>\n")
                      .arg(path, section, key) +
                  AccessPasswordEditsNote());
}

}  // namespace session
