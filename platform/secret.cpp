/*
 * Seals texts with a per-user key through libsodium's secretbox and opens them again, so that a
 * setting can be stored as one printable profile value. The key is not cached: sealing and opening
 * both fetch it from its file through LoadKey, and only sealing may create that file. While in use
 * the key sits in a KeyHolder, which wipes it on whichever return path is taken. The two profile
 * functions at the end join this to profile reading and writing, and do not pass on the reason for
 * a failure.
 */
#include "platform/secret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace platform {
namespace {

constexpr char kPrefix[] = "enc1:";
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
  Key key{};
  ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

// XDG_CONFIG_HOME counts only when it is an absolute path; a relative one is ignored in favour of
// HOME. An empty result means neither variable helps, and LoadKey turns that into a failure.
QByteArray ConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return QByteArray(xdg) + "/quorza";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return QByteArray();
  return QByteArray(home) + "/.config/quorza";
}

QByteArray KeyPath(const QByteArray& dir) { return dir + "/secret.key"; }

// A key file others could read is narrowed to its owner and the exposure is reported;
// one that cannot be narrowed is not used.
FileResult KeepPrivate(InputFile& file, const QByteArray& path) {
  bool narrowed = false;
  // Runs between opening and reading in ReadKeyFile, so a key file whose mode cannot be narrowed
  // is never read.
  if (FileResult narrow = file.NarrowTo(0600, &narrowed); !narrow) {
    qWarning("Key file %s is open to other users and cannot be narrowed: not used.", path.constData());
    return narrow;
  }
  if (narrowed)
    qWarning("Key file %s was open to other users: narrowed to its owner. Secrets sealed with it may be known to "
             "others; enter them again.",
             path.constData());
  return {};
}

// The key file, never through a symbolic link; exactly the key's bytes.
FileResult ReadKeyFile(const QByteArray& path, Key& key) {
  InputFile file;
  if (FileResult opened = file.Open(QFile::decodeName(path), Links::Refuse); !opened) return opened;
  if (FileResult kept = KeepPrivate(file, path); !kept) return kept;
  std::string bytes;
  // Asks for one byte more than the key's 32, so a longer file comes back as 33 bytes and fails
  // the length test instead of passing with its first 32.
  FileResult read = file.Read(static_cast<qint64>(key.size()) + 1, &bytes);
  const bool exact = read && bytes.size() == key.size();
  if (exact) std::copy(bytes.begin(), bytes.end(), key.begin());
  // Done before the returns below, because the buffer may hold key bytes whether or not the length
  // was right.
  sodium_memzero(bytes.data(), bytes.size());
  if (!read) return read;
  return exact ? FileResult{} : FileResult::Failed(QStringLiteral("файл ключа повреждён (неверная длина)"));
}

// Makes a new key file without ever showing a half-written one and without replacing
// a key that appeared meanwhile.
FileResult CreateKeyFile(const QByteArray& path) {
  KeyHolder fresh;
  randombytes_buf(fresh.key.data(), fresh.key.size());
  FileReplacement file(QFile::decodeName(path), 0600, Links::Refuse);
  if (FileResult opened = file.Open(); !opened) return opened;
  const std::string_view bytes(reinterpret_cast<const char*>(fresh.key.data()), fresh.key.size());
  if (FileResult written = file.Write(bytes); !written) return written;
  FileResult made = file.CommitNew();
  // When two processes make a key at once, the loser's commit fails but the file exists, which
  // counts as success. The loser's fresh key is dropped, and LoadKey reads the winner's from the
  // file.
  if (!made && ::access(path.constData(), F_OK) == 0) return {};  // another one made it first
  return made;
}

// The folder of the key, private to its owner.
FileResult MakeKeyFolder(const QByteArray& dir) {
  const QByteArray parent = dir.left(dir.lastIndexOf('/'));
  if (!QDir().mkpath(QString::fromLocal8Bit(parent)))
    return FileResult::Failed(QStringLiteral("не удалось создать папку ") + QString::fromLocal8Bit(parent));
  // The parent gets default permissions from mkpath; only this last folder is made with 0700. A
  // folder that exists already is accepted with the mode it has.
  if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return FileResult::FromErrno(errno);
  return {};
}

// The user's key; made on first need when `create` is set. The reason names the file.
FileResult LoadKey(Key& key, bool create) {
  // sodium_init returns 1 when the library is already initialised, so calling it for every load is
  // fine and only a negative value is a failure.
  if (sodium_init() < 0) return FileResult::Failed(QStringLiteral("библиотека шифрования не запускается"));
  const QByteArray dir = ConfigDir();
  if (dir.isEmpty()) return FileResult::Failed(QStringLiteral("не задана домашняя папка (HOME)"));
  const QByteArray path = KeyPath(dir);
  const QString name = QString::fromLocal8Bit(path);
  FileResult read = ReadKeyFile(path, key);
  if (read) return read;
  struct stat st {};
  // lstat sees a dangling symbolic link as present. Only ENOENT allows a new key: after any other
  // failure the old key may still exist, and values sealed with it could not be opened with a new
  // one.
  const bool missing = ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
  if (!missing) return FileResult::Failed(QStringLiteral("файл ключа %1 не читается: %2").arg(name, read.reason));
  if (!create) return FileResult::Failed(QStringLiteral("файла ключа %1 нет").arg(name));
  FileResult made = MakeKeyFolder(dir);
  if (made) made = CreateKeyFile(path);
  // The key is read back from the file, not taken from CreateKeyFile, since the file may hold
  // another process's key.
  if (made) made = ReadKeyFile(path, key);
  if (!made) return FileResult::Failed(QStringLiteral("файл ключа %1 не создаётся: %2").arg(name, made.reason));
  return made;
}

void SetWhy(QString* why, const QString& text) {
  if (why != nullptr) *why = text;
}

}  // namespace

QString ProtectSecret(const QString& clear, QString* why) {
  KeyHolder k;
  if (FileResult loaded = LoadKey(k.key, true); !loaded) {
    SetWhy(why, loaded.reason);
    return QString();
  }
  const std::string plain = ToCp1251(clear);
  // The layout is a 24-byte nonce, a 16-byte tag and the ciphertext, which is as long as the text.
  // Five Windows-1251 bytes give a 45-byte box, 60 base64 characters after the prefix.
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + static_cast<qsizetype>(plain.size()), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  // Each sealing needs its own nonce, as reuse under one key breaks secretbox. Sealing the same
  // text twice therefore gives different values.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, k.key.data());
  return QString::fromLatin1(kPrefix) + QString::fromLatin1(box.toBase64());
}

bool IsSealedSecret(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

std::optional<QString> RevealSecret(const QString& stored, QString* why) {
  if (!IsSealedSecret(stored)) return stored;
  // sizeof counts the terminating zero, so 6 - 1 skips the five prefix characters. The strict
  // option makes a stray character an error instead of being skipped.
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(sizeof kPrefix) - 1).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  const qsizetype header = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Exactly 40 bytes is valid and opens to an empty text. Anything shorter would make the size of
  // plain below negative before its cast to size_t.
  if (!decoded || (*decoded).size() < header) {
    SetWhy(why, QStringLiteral("значение повреждено"));
    return std::nullopt;
  }
  const QByteArray& box = *decoded;
  KeyHolder k;
  if (FileResult loaded = LoadKey(k.key, false); !loaded) {
    SetWhy(why, loaded.reason);
    return std::nullopt;
  }
  std::string plain(static_cast<size_t>(box.size() - header), '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  // The tag is checked before anything is decrypted, so a value that does not fit the key yields
  // no text at all.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 k.key.data()) != 0) {
    SetWhy(why, QStringLiteral("оно зашифровано другим ключом, чем ключ в файле ") +
                    QString::fromLocal8Bit(KeyPath(ConfigDir())));
    return std::nullopt;
  }
  QString clear = FromCp1251(plain);
  sodium_memzero(plain.data(), plain.size());
  return clear;
}

QString ReadProfileSecret(const QString& file, const QString& section, const QString& key,
                          const QString& def, int room) {
  const std::optional<QString> stored = ReadProfileValue(file, section, key);
  // A missing value and one that cannot be opened both end in def, which is cut to room as well.
  const std::optional<QString> clear = stored ? RevealSecret(*stored) : std::nullopt;
  return CutToRoom(clear.value_or(def), room);
}

bool WriteProfileSecret(const QString& file, const QString& section, const QString& key,
                        const QString& clear) {
  const QString sealed = ProtectSecret(clear);
  // An empty result can only mean failure, because even an empty text seals to the prefix and 56
  // characters. The stored value is then left untouched.
  if (sealed.isEmpty()) return false;
  return WriteProfileString(file, section, key, sealed);
}

}  // namespace platform
