#include "platform/secret.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/cp1251.h"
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

QByteArray ConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return QByteArray(xdg) + "/quorza";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return QByteArray();
  return QByteArray(home) + "/.config/quorza";
}

// A key file others could read is narrowed to its owner and the exposure is reported;
// one that cannot be narrowed is not used.
bool KeepPrivate(int fd, const QByteArray& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 077) == 0) return true;
  if (::fchmod(fd, 0600) != 0) {
    qWarning("Key file %s is open to other users and cannot be narrowed: not used.", path.constData());
    return false;
  }
  qWarning("Key file %s was open to other users: narrowed to its owner. Secrets sealed with it may be known to "
           "others; enter them again.",
           path.constData());
  return true;
}

bool ReadKeyFile(const QByteArray& path, Key& key) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (!KeepPrivate(fd, path)) {
    ::close(fd);
    return false;
  }
  size_t got = 0;
  unsigned char extra;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  const bool exact = got == key.size() && ::read(fd, &extra, 1) == 0;
  ::close(fd);
  return exact;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0;
}

// Makes a new key file without ever showing a half-written one: the key is written to
// a private temporary file that is then linked under the final name.
bool CreateKeyFile(const QByteArray& dir, const QByteArray& path) {
  QByteArray temp = dir + "/.secret.key.XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) return false;
  KeyHolder fresh;
  randombytes_buf(fresh.key.data(), fresh.key.size());
  const bool written = WriteAll(fd, fresh.key.data(), fresh.key.size());
  ::close(fd);
  const bool linked = written && ::link(temp.constData(), path.constData()) == 0;
  const bool raced = written && !linked && errno == EEXIST;
  ::unlink(temp.constData());
  return linked || raced;
}

// The user's key, made on first need.
bool LoadKey(Key& key) {
  if (sodium_init() < 0) return false;
  const QByteArray dir = ConfigDir();
  if (dir.isEmpty()) return false;
  const QByteArray path = dir + "/secret.key";
  if (ReadKeyFile(path, key)) return true;
  if (::access(path.constData(), F_OK) == 0) return false;  // there but unusable: keep it
  const QByteArray parent = dir.left(dir.lastIndexOf('/'));
  if (!QDir().mkpath(QString::fromLocal8Bit(parent))) return false;
  if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return false;
  if (!CreateKeyFile(dir, path)) return false;
  return ReadKeyFile(path, key);
}

}  // namespace

QString ProtectSecret(const QString& clear) {
  KeyHolder k;
  if (!LoadKey(k.key)) return QString();
  const std::string plain = ToCp1251(clear);
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + static_cast<qsizetype>(plain.size()), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, k.key.data());
  return QString::fromLatin1(kPrefix) + QString::fromLatin1(box.toBase64());
}

std::optional<QString> RevealSecret(const QString& stored) {
  if (!stored.startsWith(QLatin1String(kPrefix))) return stored;
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(sizeof kPrefix) - 1).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QByteArray& box = *decoded;
  const qsizetype header = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (box.size() < header) return std::nullopt;
  KeyHolder k;
  if (!LoadKey(k.key)) return std::nullopt;
  std::string plain(static_cast<size_t>(box.size() - header), '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 k.key.data()) != 0)
    return std::nullopt;
  QString clear = FromCp1251(plain);
  sodium_memzero(plain.data(), plain.size());
  return clear;
}

QString ReadProfileSecret(const QString& file, const QString& section, const QString& key,
                          const QString& def, int room) {
  const std::optional<QString> stored = ReadProfileValue(file, section, key);
  const std::optional<QString> clear = stored ? RevealSecret(*stored) : std::nullopt;
  return CutToRoom(clear.value_or(def), room);
}

bool WriteProfileSecret(const QString& file, const QString& section, const QString& key,
                        const QString& clear) {
  const QString sealed = ProtectSecret(clear);
  if (sealed.isEmpty()) return false;
  return WriteProfileString(file, section, key, sealed);
}

}  // namespace platform
