/*
 * Reads and writes the settings file through key descriptions that carry section, name, room and
 * default. Plain keys pass straight to the profile functions, while secrets are opened after
 * reading and sealed before writing. Failures with secrets are reported once per key, and the
 * lists that remember this are shared by all callers until ForgetReportedSecrets clears them.
 * EnsureConfigFile creates a missing file and gives it its first keys.
 */
#include "session/config_keys.h"

#include <QStringList>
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
  // The clamp must come before the cast: a parsed 3000000000 becomes 2147483647, where a bare cast
  // would give -1294967296.
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {

QString KeyName(const TextKey& key) {
  return QStringLiteral("[%1] %2").arg(QString::fromUtf8(key.section), QString::fromUtf8(key.key));
}

bool IsAccessPassword(const TextKey& key) {
  // Compares the text of both parts, because the key is recognised by its names and not by the
  // address of the constant.
  return qstrcmp(key.section, cfg::AccessPassword.section) == 0 && qstrcmp(key.key, cfg::AccessPassword.key) == 0;
}

// True the first time a key is asked of this list (since the last ForgetReportedSecrets).
bool FirstTime(QStringList& reported, const TextKey& key) {
  // The list holds section and key but not the file, so a key reported for one file is not
  // reported again for another. Each kind of notice has its own list, so one kind does not silence
  // another.
  if (reported.contains(KeyName(key))) return false;
  reported.append(KeyName(key));
  return true;
}

// The keys whose sealed value was reported as unopened.
QStringList& ReportedSecrets() {
  static QStringList reported;
  return reported;
}

// Said once per key: the sealed value cannot be opened and must be typed again.
void ReportUnopenedSecret(const QString& file, const TextKey& key, const QString& why) {
  if (!FirstTime(ReportedSecrets(), key)) return;
  QString text = QStringLiteral("Значение %1 в файле %2 не удалось расшифровать: %3.\nВведите его заново.")
                     .arg(KeyName(key), file, why);
  if (IsAccessPassword(key))
    text += QStringLiteral("\nКоманды с пустым паролем вместо него не отправляются.\n") + AccessPasswordEditsNote();
  ui::ShowMessage(text);
}

// The keys whose clear value was reported as not sealed.
QStringList& UnsealedSecrets() {
  static QStringList reported;
  return reported;
}

// The keys whose new value was reported as not saved for want of a key to seal it.
QStringList& UnsavedSecrets() {
  static QStringList reported;
  return reported;
}

// Said once per key: a clear value stays in the file as written, and is used.
void ReportKeptClear(const QString& file, const TextKey& key, const QString& why) {
  if (!FirstTime(UnsealedSecrets(), key)) return;
  platform::ReportProfileNotice(
      QStringLiteral("Значение %1 в файле %2 не удалось зашифровать: %3.\n"
                     "Оно остаётся в файле открытым текстом, как введено, и используется, пока его не удастся "
                     "зашифровать.")
          .arg(KeyName(key), file, why));
}

}  // namespace

void ForgetReportedSecrets() {
  ReportedSecrets().clear();
  UnsealedSecrets().clear();
  UnsavedSecrets().clear();
}

std::optional<QString> OpenSecretKey(const QString& file, const TextKey& key, QString* why) {
  const std::optional<QString> stored =
      platform::ReadProfileValue(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key));
  // A missing key is not a failure: the default is returned, and nullopt is left to mean a sealed
  // value that would not open.
  if (!stored) return platform::CutToRoom(QString::fromUtf8(key.def), key.room);
  const std::optional<QString> clear = platform::RevealSecret(*stored, why);
  if (!clear) return std::nullopt;
  // The room applies to the opened text. Cutting the stored text first could shorten a sealed
  // value, which may be longer than its room, and spoil it.
  return platform::CutToRoom(*clear, key.room);
}

QString ReadSecretKey(const QString& file, const TextKey& key) {
  QString why;
  const std::optional<QString> clear = OpenSecretKey(file, key, &why);
  if (clear) return *clear;
  // The caller gets the default and cannot tell it from a real value; code that must know the
  // difference calls OpenSecretKey.
  ReportUnopenedSecret(file, key, why);
  return platform::CutToRoom(QString::fromUtf8(key.def), key.room);
}

bool WriteKey(const QString& file, const TextKey& key, const QString& value) {
  return platform::WriteProfileString(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                      value);
}

bool WriteKey(const QString& file, const IntKey& key, const QString& value) {
  return platform::WriteProfileString(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                      value);
}

bool WriteKeyKeepingLonger(const QString& file, const TextKey& key, const QString& text, const ShownCut& shown) {
  const std::optional<QString> stored =
      platform::ReadProfileValue(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key));
  if (stored) {
    const QString cut = platform::CutToRoom(*stored, key.room);
    // Example with room 10: the file holds ABCDEFGHIJKL and the window shows ABCDEFGHI. If that
    // text comes back unchanged, nothing is written and the twelve characters survive; any other
    // text replaces them. When the window alters what it shows, such as by upper-casing, the
    // comparison needs the same alteration through shown. A stored value that fits its room is
    // simply written again.
    if (cut != *stored && text == (shown ? shown(cut) : cut)) return true;
  }
  return WriteKey(file, key, text);
}

bool WriteSecretKey(const QString& file, const TextKey& key, const QString& clear) {
  QString why;
  const QString sealed = platform::ProtectSecret(clear, &why);
  // An empty result is the sign that sealing failed, so it must be told apart from an empty input,
  // which is handled next.
  if (!sealed.isEmpty()) return WriteKey(file, key, sealed);
  // An empty value hides nothing: written as it is.
  if (clear.isEmpty()) return WriteKey(file, key, clear);
  if (FirstTime(UnsavedSecrets(), key)) {
    platform::ReportProfileNotice(
        QStringLiteral("Значение %1 не сохранено в файле %2: его не удалось зашифровать (%3).\n"
                       "Открытым текстом оно не записывается.")
            .arg(KeyName(key), file, why));
  }
  // Returned on every failed attempt, even when the message was held back because this key had
  // already been reported.
  return false;
}

void SealKeptSecret(const QString& file, const TextKey& key) {
  const std::optional<QString> stored =
      platform::ReadProfileValue(file, QString::fromUtf8(key.section), QString::fromUtf8(key.key));
  // The test for an already sealed value makes repeated calls harmless: without it each call would
  // seal the sealed text once more.
  if (!stored || stored->isEmpty() || platform::IsSealedSecret(*stored)) return;
  QString why;
  // Seals what readers have been getting, the value cut to its room. Characters beyond the room
  // are gone from the file once the sealed text is written.
  const QString sealed = platform::ProtectSecret(platform::CutToRoom(*stored, key.room), &why);
  if (sealed.isEmpty()) return ReportKeptClear(file, key, why);
  const QString section = QString::fromUtf8(key.section), name = QString::fromUtf8(key.key);
  platform::SavedFile saved;
  // The quiet form leaves the choice of message to the code below, which depends on what state the
  // file was left in.
  const platform::FileResult written = platform::WriteProfileStringQuietly(file, section, name, sealed, &saved);
  if (written) return;
  // A file that still holds the value as written: it stays clear, and is used.
  if (written.left != platform::Left::Unknown)
    return ReportKeptClear(platform::FileForMessage(file, saved.file), key,
                           QStringLiteral("файл не записывается (%1)").arg(written.reason));
  // Reached when it is not known what the file now holds, so the notice that the clear value
  // remains would be unfounded.
  platform::ReportProfileWriteFailure(file, section, name, written, saved);
}

QString AccessPasswordEditsNote() {
  return QStringLiteral("Окна программы получат новый пароль при следующем запуске, а до тех пор используется "
                        "пароль, введённый в поле пароля самого окна.");
}

QString ConfigMissingMessage() {
  return QStringLiteral("Файл qzinit.ini отсутствует.\n Создание файла!");
}

bool EnsureConfigFile(const QString& path) {
  if (platform::FileExists(path)) return false;
  ui::ShowMessage(ConfigMissingMessage());
  // Declared before the creation and the key writes so that it spans them all; it needs its name,
  // since an unnamed temporary would end on this very line.
  const platform::ProfileReportScope oneMessage;
  if (!platform::CreateProfile(path)) return true;  // said; the keys would fail the same way
  // These starting values need not match the readers' defaults: ExtendedTax is written as 1 but
  // reads as 0 when its key is missing.
  WriteKey(path, cfg::CountryCode, QStringLiteral("0"));
  WriteKey(path, cfg::ExtendedTax, QStringLiteral("1"));
  WriteKey(path, cfg::Log, QStringLiteral("0"));
  WriteKey(path, cfg::LogName, QStringLiteral("quorza.log"));
  WriteKey(path, cfg::SmallForm, QStringLiteral("0"));
  return true;
}

}  // namespace session
