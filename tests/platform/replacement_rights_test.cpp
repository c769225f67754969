// A replacement as the user sees the file: saved through symbolic links, keeping the
// owner, group and mode of the file it replaces, and refusing a file the user may not
// write. Through the real system calls, with an ordinary user in a child process when
// the tests run as root.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "saving_fixture.h"

namespace {

using namespace platform_test;

using ReplacementRightsTest = SavingTest;

// The file the links finally name gets the bytes, keeping its mode (and, as root, its
// owner); every link stays as it was. A relative link counts from its own folder.
TEST_F(ReplacementRightsTest, ASymbolicLinkIsSavedThrough) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("real"));
  ASSERT_TRUE(QDir(dir_.path()).mkpath("links/deeper"));
  const QString real = Path("real/qzinit.ini");
  const struct {
    const char* link;
    const char* pointsTo;  // as written in the link
    bool absolute;
  } cases[] = {
      {"links/absolute.ini", "real/qzinit.ini", true},
      {"links/relative.ini", "../real/qzinit.ini", false},
      {"links/deeper/chain.ini", "../relative.ini", false},  // a link to a link
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const QString pointsTo = c.absolute ? Path(c.pointsTo) : QString::fromUtf8(c.pointsTo);
    ASSERT_EQ(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(Path(c.link)).constData()), 0);
    for (const bool profile : {false, true}) {
      SCOPED_TRACE(profile ? "WriteProfileString" : "ReplaceFile");
      PutFile(real, kIni);
      SetMode(real, 0640);
      if (testsupport::RunningAsRoot()) SetOwner(real, testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup);
      const Owner owner = FileOwner(real);
      if (profile) {
        EXPECT_TRUE(SaveIni(Path(c.link)));
      } else {
        EXPECT_TRUE(platform::ReplaceFile(Path(c.link), kSavedIni));
      }
      EXPECT_EQ(FileBytes(real), kSavedIni);
      EXPECT_EQ(FileMode(real), 0640u);
      EXPECT_EQ(FileOwner(real), owner);
      EXPECT_EQ(LinkText(Path(c.link)), pointsTo);
      EXPECT_EQ(FolderNames(Path("real")), QStringList{"qzinit.ini"});  // no temporary file left
    }
  }
  EXPECT_EQ(FolderNames(Path("links")), (QStringList{"absolute.ini", "relative.ini"}));
}

// A link to nothing creates the file it names, as an open for writing would; a loop or a
// folder that is not there fails with the system's reason (naming that folder) and creates nothing.
TEST_F(ReplacementRightsTest, ALinkToNothingCreatesItsFileAndALoopFails) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("real"));
  const struct {
    const char* link;
    const char* pointsTo;
    const char* reason;  // empty: saved
  } cases[] = {
      {"dangling", "real/new.bin", ""},
      {"loop-a", "loop-b", "слишком много символических ссылок"},
      {"nowhere", "missing/new.bin", "в папке %1 нельзя создать файл (нет такого файла или папки)"},
  };
  ASSERT_EQ(::symlink("loop-a", QFile::encodeName(Path("loop-b")).constData()), 0);
  const mode_t mask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(::symlink(c.pointsTo, QFile::encodeName(Path(c.link)).constData()), 0);
    const platform::FileResult result = platform::ReplaceFile(Path(c.link), "bytes");
    EXPECT_EQ(result.reason, QString::fromUtf8(c.reason).replace(QStringLiteral("%1"), Path("missing")));
    EXPECT_EQ(LinkText(Path(c.link)), QString::fromUtf8(c.pointsTo));
  }
  // A qzinit.ini linked to a file not made yet gets its first key there.
  ASSERT_EQ(::symlink("real/shared.ini", QFile::encodeName(Path("qzinit.ini")).constData()), 0);
  EXPECT_TRUE(platform::WriteProfileString(Path("qzinit.ini"), "Communication", "Port", "ttyS0"));
  ::umask(mask);
  EXPECT_EQ(FileBytes(Path("real/new.bin")), "bytes");
  EXPECT_EQ(FileMode(Path("real/new.bin")), 0644u);
  EXPECT_EQ(FileBytes(Path("real/shared.ini")), "[Communication]\r\nPort=ttyS0\r\n");
  EXPECT_EQ(LinkText(Path("qzinit.ini")), QStringLiteral("real/shared.ini"));
  EXPECT_EQ(FolderNames(Path("real")), (QStringList{"new.bin", "shared.ini"}));
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));
}

// Files the program makes for itself (the key file) refuse a link, also one to nothing:
// nothing is written where it points.
TEST_F(ReplacementRightsTest, ALinkIsRefusedWhereTheCallerSaysSo) {
  PutFile(Path("real.key"), "earlier");
  ASSERT_TRUE(QFile::link(Path("real.key"), Path("linked.key")));
  ASSERT_TRUE(QFile::link(Path("nothing.key"), Path("dangling.key")));
  for (const char* name : {"linked.key", "dangling.key"}) {
    SCOPED_TRACE(name);
    platform::FileReplacement key(Path(name), 0600, platform::Links::Refuse);
    const platform::FileResult opened = key.Open();
    EXPECT_EQ(opened.reason, QStringLiteral("это символическая ссылка, а не обычный файл"));
    EXPECT_FALSE(key.Write("new key"));
    EXPECT_FALSE(key.CommitNew());
  }
  EXPECT_EQ(FileBytes(Path("real.key")), "earlier");
  EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"dangling.key", "linked.key", "real.key"}));
}

// Root replaces another user's file as that user's: owner, group and mode (set-id bits
// too, which a change of owner would clear) stay as they were.
TEST_F(ReplacementRightsTest, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "only root may replace another user's file";
  const struct {
    const char* name;
    mode_t mode;
    bool profile;
  } cases[] = {
      {"private qzinit.ini", 0600, true},
      {"shared file", 0664, false},
      {"set-id bits", 06750, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("theirs");
    PutFile(path, kIni);
    SetOwner(path, testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup);
    SetMode(path, c.mode);
    EXPECT_TRUE(c.profile ? SaveIni(path) : platform::ReplaceFile(path, kSavedIni).ok());
    EXPECT_EQ(FileBytes(path), kSavedIni);
    EXPECT_EQ(FileOwner(path), (Owner{testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup}));
    EXPECT_EQ(FileMode(path), c.mode);
    EXPECT_EQ(FolderNames(dir_.path()), QStringList{"theirs"});
  }
}

// An ordinary user saving into a folder of its own: a file it may not write is refused
// with the system's reason, and nothing is replaced. One of another owner that others may
// write is written into, staying that owner's rather than becoming the user's. No
// temporary file stays.
TEST_F(ReplacementRightsTest, AnOrdinaryUserMayNotReplaceAFileItMayNotWrite) {
  const QString folder = Path("user");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("user"));
  ASSERT_TRUE(testsupport::GiveToOrdinaryUser(dir_.path(), folder));
  const struct {
    const char* name;
    mode_t mode;
    bool othersFile;  // owned by root (only when the tests run as root)
    bool profile;
    const char* verdict;
  } cases[] = {
      {"own.TX1", 0644, false, false, "ok"},
      {"readonly.TX1", 0444, false, false, "нет прав доступа"},
      {"qzinit.ini", 0444, false, true, "false"},
      {"others.TX1", 0666, true, false, "ok"},
      {"others.ini", 0666, true, true, "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.othersFile && !testsupport::RunningAsRoot()) continue;
    const QString path = folder + "/" + c.name;
    PutFile(path, kIni);
    if (!c.othersFile) SetOwner(path, testsupport::OrdinaryUid(), testsupport::OrdinaryGid());
    SetMode(path, c.mode);
    const Owner owner = FileOwner(path);
    const std::optional<QString> verdict = testsupport::AsOrdinaryUser([&] {
      if (c.profile) return SaveIni(path) ? QStringLiteral("true") : QStringLiteral("false");
      const platform::FileResult result = platform::ReplaceFile(path, kSavedIni);
      return result ? QStringLiteral("ok") : result.reason;
    });
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, QString::fromUtf8(c.verdict));
    EXPECT_EQ(FileBytes(path), *verdict == "ok" || *verdict == "true" ? QByteArray(kSavedIni) : QByteArray(kIni));
    EXPECT_EQ(FileOwner(path), owner);
    EXPECT_EQ(FileMode(path), c.mode);
    QFile::remove(path);
    EXPECT_EQ(FolderNames(folder), QStringList{});
  }
}

}  // namespace
