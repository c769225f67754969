/*
 * Checks how secrets are sealed with a per-user key file and how sealed values are kept in a
 * profile. The fixture redirects XDG_CONFIG_HOME, so the key is created under a temporary folder
 * and the real user's key is never touched. Tests seal a value, then alter the value, the key file
 * or the config home and see whether it still opens. A sealed value is text starting with "enc1:";
 * failure shows as an empty string from sealing and as no value from opening.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/profile.h"
#include "platform/secret.h"

namespace {

// Points the key's home at a temporary directory for the life of a test.
class SecretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // qgetenv gives an empty array both for an unset variable and for an empty one, so the flag
    // below is needed to restore the right state.
    saved_ = qgetenv("XDG_CONFIG_HOME");
    hadSaved_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    UseConfig(config_.path());
  }
  void TearDown() override {
    if (hadSaved_) qputenv("XDG_CONFIG_HOME", saved_);
    else qunsetenv("XDG_CONFIG_HOME");
  }
  // Takes effect at the next platform call, so a test may also switch to another config home
  // halfway through.
  static void UseConfig(const QString& dir) { qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit()); }
  QString KeyPath() const { return config_.filePath("quorza/secret.key"); }
  QString Ini() const { return files_.filePath("qzinit.ini"); }
  QByteArray IniBytes() const {
    QFile f(Ini());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir config_;
  // Separate from the key's folder, so listing that folder shows the key's files alone.
  QTemporaryDir files_;
  QByteArray saved_;
  bool hadSaved_ = false;
};

TEST_F(SecretTest, ProtectedValuesRoundTrip) {
  // The empty string is sealed too and gets the prefix, which leaves an empty result free to mean
  // failure.
  const QString cases[] = {"", "x", "p@ss word 123", QString::fromUtf8("Пароль-Їжак"), QString(254, u'z')};
  for (const QString& clear : cases) {
    const QString sealed = platform::ProtectSecret(clear);
    ASSERT_TRUE(sealed.startsWith("enc1:")) << sealed.toStdString();
    // Very short text such as "x" may turn up by chance among the base64 characters, so the check
    // would fail at random for it.
    if (clear.size() > 2) {
      EXPECT_FALSE(sealed.contains(clear));
    }
    EXPECT_EQ(platform::RevealSecret(sealed), clear);
  }
  // A fresh nonce each time: the same secret never looks the same twice.
  EXPECT_NE(platform::ProtectSecret("same"), platform::ProtectSecret("same"));
}

TEST_F(SecretTest, KeyIsMadeOnFirstNeedAndPrivate) {
  ASSERT_FALSE(QFile::exists(KeyPath()));
  const QString sealed = platform::ProtectSecret("pin");
  ASSERT_FALSE(sealed.isEmpty());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(KeyPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(::stat(QFile::encodeName(config_.filePath("quorza")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The key stays: a value sealed earlier still opens, and no stray files are left.
  EXPECT_EQ(platform::RevealSecret(sealed), "pin");
  EXPECT_EQ(QDir(config_.filePath("quorza")).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"});
}

TEST_F(SecretTest, ClearTextIsReadAsIs) {
  // Near misses of the prefix: it must stand at the very start, in lower case and with its colon,
  // otherwise the value counts as clear text and comes back unchanged.
  const QString cases[] = {"", "1234", "enc", "ENC1:abc", " enc1:x"};
  for (const QString& clear : cases) EXPECT_EQ(platform::RevealSecret(clear), clear);
}

TEST_F(SecretTest, ValuesThatCannotBeOpenedAreRefused) {
  const QString sealed = platform::ProtectSecret("secret");
  // Skips the five characters of "enc1:" to reach the base64 part.
  QByteArray box = QByteArray::fromBase64(sealed.mid(5).toLatin1());
  // Flips one bit of the last byte. The value is still well-formed base64 of the same length, so
  // it is the integrity check that must refuse it.
  box[box.size() - 1] = static_cast<char>(box[box.size() - 1] ^ 1);
  const QString tampered = "enc1:" + QString::fromLatin1(box.toBase64());
  const QString cases[] = {"enc1:", "enc1:!!!not base64!!!", "enc1:AAAA", tampered};
  for (const QString& stored : cases) EXPECT_FALSE(platform::RevealSecret(stored).has_value()) << stored.toStdString();

  // Another user's key (another config home) cannot open it either.
  QTemporaryDir other;
  UseConfig(other.path());
  EXPECT_FALSE(platform::RevealSecret(sealed).has_value());
}

// At namespace scope because a Qt message handler is a plain function pointer, so the lambda below
// cannot capture a local list.
QStringList g_warnings;

TEST_F(SecretTest, KeyFileOpenToOthersIsNarrowedAndReported) {
  const QString sealed = platform::ProtectSecret("pin");
  ASSERT_FALSE(sealed.isEmpty());
  const QByteArray path = QFile::encodeName(KeyPath());
  // Each mode lets the group, others or both read the key; opening a value must still work and
  // bring the file back to 0600.
  for (mode_t wide : {0644, 0660, 0604}) {
    ASSERT_EQ(::chmod(path.constData(), wide), 0);
    g_warnings.clear();
    QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings << text; });
    const auto clear = platform::RevealSecret(sealed);
    // Put back before the checks, so messages from later code do not land in the list.
    qInstallMessageHandler(old);
    EXPECT_EQ(clear, "pin");
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings[0].contains("secret.key"));
  }
}

TEST_F(SecretTest, DamagedKeyFileIsLeftAloneAndNothingIsSealed) {
  ASSERT_TRUE(QDir().mkpath(config_.filePath("quorza")));
  QFile key(KeyPath());
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  key.write("short");
  // Closing flushes the five bytes to disk before the platform code looks at the file.
  key.close();
  EXPECT_TRUE(platform::ProtectSecret("x").isEmpty());
  // Without a usable key the write is refused as a whole: the secret is not stored in clear
  // instead, and the ini file is not even created.
  EXPECT_FALSE(platform::WriteProfileSecret(Ini(), "Wi-Fi Settings", "Password", "x"));
  EXPECT_FALSE(QFile::exists(Ini()));
  ASSERT_TRUE(key.open(QIODevice::ReadOnly));
  // The damaged file must not be replaced by a new key, since values sealed with the old one could
  // then never be opened, even if the file were restored by hand.
  EXPECT_EQ(key.readAll(), "short");
}

TEST_F(SecretTest, ProfileSecretsAreStoredSealedAndReadBack) {
  ASSERT_TRUE(platform::WriteProfileSecret(Ini(), "Wi-Fi Settings", "Password", "hunter2-long"));
  EXPECT_FALSE(IniBytes().contains("hunter2"));
  EXPECT_TRUE(IniBytes().startsWith("[Wi-Fi Settings]\r\nPassword=enc1:"));
  EXPECT_EQ(platform::ReadProfileSecret(Ini(), "wi-fi settings", "password", "d", 255), "hunter2-long");
  // Room 8 leaves seven characters, "hunter2". The cut comes after opening; cutting the sealed
  // text would make it impossible to open.
  EXPECT_EQ(platform::ReadProfileSecret(Ini(), "Wi-Fi Settings", "Password", "d", 8), "hunter2");  // room on the clear value
}

TEST_F(SecretTest, ProfileSecretReadsClearMissingAndUnopenableValues) {
  QFile f(Ini());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Written directly, as WriteProfileSecret would seal the PIN and could not produce a value that
  // fails to open.
  f.write("[BXR-30L]\r\nPinCode=1234\r\n[Wi-Fi Settings]\r\nPassword=enc1:AAAAAAAA\r\n");
  f.close();
  // The room limits a clear value in the same way, so 3 turns "1234" into "12", and a value that
  // cannot be opened gives the default, just like a missing key.
  struct Case { const char* section; const char* key; int room; const char* want; };
  const Case cases[] = {
      {"BXR-30L", "PinCode", 10, "1234"},      // an older file's clear value
      {"BXR-30L", "PinCode", 3, "12"},
      {"BXR-30L", "Missing", 10, "dflt"},
      {"Wi-Fi Settings", "Password", 255, "dflt"},  // sealed with a key we do not have
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ReadProfileSecret(Ini(), c.section, c.key, "dflt", c.room), c.want) << c.key;
}

}  // namespace
