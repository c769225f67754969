// Saves that must keep what a plain write into the file keeps: a shared file reached
// through a link, a second name, a mode set while a transfer runs; links that another
// user put in a shared sticky folder, which are never followed; and the bytes of a
// transfer, which are never dropped. Through the real system calls, with an ordinary
// user in a child process where the case needs one.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "support/file_calls.h"
#include "saving_fixture.h"

namespace {

using namespace platform_test;

class SharedFilesTest : public SavingTest {
 protected:
  // The ordinary user of a child process may pass through the test's folder.
  void SetUp() override { ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0); }
  void MakeFolder(const QString& name, mode_t mode, uid_t uid = ::getuid(), gid_t gid = ::getgid()) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(name));
    ASSERT_EQ(::chown(QFile::encodeName(Path(name)).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path(name)).constData(), mode), 0);
  }
  static void Link(const QString& pointsTo, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(link).constData()), 0);
  }
  static ino_t Inode(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
  }
};

// In a folder that is sticky and open to all, a link is followed only when it is the
// running user's or the folder owner's, as the kernel follows links there: root never
// writes through a link another user put there, nor creates the file a dangling one names.
TEST_F(SharedFilesTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "only root can plant a link as another user";
  MakeFolder("tmp", 01777, 0, 0);
  MakeFolder("etc", 0755, 0, 0);
  const QString precious = Path("etc/precious");
  const struct {
    const char* name;
    const char* pointsTo;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"dump.bin", "etc/precious", testsupport::kOrdinaryUser, false},
      {"dangling.bin", "etc/made-by-root", testsupport::kOrdinaryUser, false},
      {"roots.bin", "etc/precious", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString link = Path(QStringLiteral("tmp/") + c.name);
    Link(Path(c.pointsTo), link);
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, c.linkOwner), 0);
    for (const bool dump : {false, true}) {
      SCOPED_TRACE(dump ? "a dump" : "a whole-file save");
      PutFile(precious, kIni);
      platform::FileResult saved;
      if (dump) {
        platform::FileReplacement file(link);
        saved = file.Open();
        if (saved) saved = file.Write(kSavedIni);
        if (saved) saved = file.Commit();
      } else {
        saved = platform::ReplaceFile(link, kSavedIni);
      }
      if (c.followed) {
        EXPECT_TRUE(saved) << saved.reason.toStdString();
        EXPECT_EQ(FileBytes(precious), kSavedIni);
      } else {
        EXPECT_EQ(saved.reason, QStringLiteral("символическая ссылка %1 лежит в общей папке и принадлежит другому "
                                               "пользователю; по такой ссылке файл не записывается")
                                    .arg(link));
        EXPECT_EQ(FileBytes(precious), kIni);
      }
      EXPECT_EQ(LinkText(link), Path(c.pointsTo));
    }
  }
  EXPECT_EQ(FolderNames(Path("etc")), QStringList{"precious"});
}

// A qzinit.ini that links to a shared file of another owner, which the user's group may
// write: with no temporary file possible in its folder, or with an owner the user may
// not give, the bytes go into the file itself. Owner, group, mode and the link stay. On
// a full disk the save is refused before any byte changes.
TEST_F(SharedFilesTest, ASharedFileThroughALinkIsWrittenInPlace) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "a file of another owner needs root to make";
  MakeFolder("user", 0755, testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup);
  MakeFolder("shared", 0755, 0, 0);
  MakeFolder("groupwide", 0775, 0, testsupport::kOrdinaryGroup);
  const struct {
    const char* folder;
    bool diskFull;
  } cases[] = {{"shared", false}, {"groupwide", false}, {"shared", true}, {"groupwide", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.diskFull ? ", disk full" : ""));
    const QString shared = Path(QStringLiteral("%1/qzinit.ini").arg(c.folder));
    const QString link = Path("user/qzinit.ini");
    QFile::remove(link);
    Link(shared, link);
    PutFile(shared, kIni);
    SetOwner(shared, 0, testsupport::kOrdinaryGroup);
    SetMode(shared, 0664);
    const ino_t inode = Inode(shared);
    const std::optional<QString> saved = testsupport::AsOrdinaryUser([&] {
      std::optional<testsupport::FileSizeLimit> full;
      if (c.diskFull) full.emplace(sizeof kIni - 1);
      return SaveIni(link) ? QStringLiteral("saved") : QStringLiteral("refused");
    });
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, c.diskFull ? "refused" : "saved");
    EXPECT_EQ(FileBytes(shared), c.diskFull ? kIni : kSavedIni);
    EXPECT_EQ(FileOwner(shared), (Owner{0, testsupport::kOrdinaryGroup}));
    EXPECT_EQ(FileMode(shared), 0664u);
    EXPECT_EQ(Inode(shared), inode);
    EXPECT_EQ(LinkText(link), shared);
    EXPECT_EQ(FolderNames(Path(c.folder)), QStringList{"qzinit.ini"});
  }
}

// A file with a second name keeps both, sharing the new bytes; the same save through a
// plain file replaces it as before.
TEST_F(SharedFilesTest, AFileWithASecondNameKeepsBothNames) {
  const QString first = Path("qzinit.ini");
  const QString second = Path("backup.ini");
  PutFile(first, kIni);
  SetMode(first, 0640);
  ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
  for (const bool profile : {true, false}) {
    SCOPED_TRACE(profile ? "WriteProfileString" : "ReplaceFile");
    PutFile(first, kIni);
    EXPECT_TRUE(profile ? SaveIni(first) : platform::ReplaceFile(first, kSavedIni).ok());
    EXPECT_EQ(FileBytes(first), kSavedIni);
    EXPECT_EQ(FileBytes(second), kSavedIni);
    EXPECT_EQ(Inode(first), Inode(second));
    EXPECT_EQ(FileMode(second), 0640u);
  }
  // Shorter bytes cut the file to their length.
  EXPECT_TRUE(platform::ReplaceFile(second, "x"));
  EXPECT_EQ(FileBytes(first), "x");
  EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"backup.ini", "qzinit.ini"}));
}

// The write check and the mode are taken again when the bytes are committed: a target
// made read-only during a long transfer is refused and keeps its mode and bytes, while
// the transfer's bytes are kept beside it; a mode changed meanwhile is the one the new
// file gets.
TEST_F(SharedFilesTest, ATargetChangedDuringATransferIsTakenAsItIsAtTheCommit) {
  MakeFolder("user", 0755, testsupport::OrdinaryUid(), testsupport::OrdinaryGid());
  const struct {
    const char* name;
    mode_t meanwhile;
    const char* verdict;
  } cases[] = {
      {"made read-only", 0444, "нет прав доступа"},
      {"narrowed", 0600, "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dump = Path("user/dump.bin");
    const std::optional<QString> verdict = testsupport::AsOrdinaryUser([&] {
      PutFile(dump, "earlier dump");
      SetMode(dump, 0644);
      platform::FileReplacement file(dump);
      if (platform::FileResult opened = file.Open(); !opened) return opened.reason;
      file.Write("the whole read");
      SetMode(dump, c.meanwhile);
      const platform::FileResult committed = file.Commit();
      if (committed) return QStringLiteral("ok");
      QString kept;
      file.KeepAs(dump + QStringLiteral(".part"), &kept);
      return committed.reason + QStringLiteral(" | ") + kept;
    });
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(FileMode(dump), c.meanwhile);
    if (QString::fromUtf8(c.verdict) == "ok") {
      EXPECT_EQ(*verdict, "ok");
      EXPECT_EQ(FileBytes(dump), "the whole read");
      EXPECT_EQ(FolderNames(Path("user")), QStringList{"dump.bin"});
    } else {
      EXPECT_EQ(*verdict, QString::fromUtf8(c.verdict) + QStringLiteral(" | ") + dump + QStringLiteral(".part"));
      EXPECT_EQ(FileBytes(dump), "earlier dump");
      EXPECT_EQ(FileBytes(dump + QStringLiteral(".part")), "the whole read");
    }
    QFile::remove(dump);
    QFile::remove(dump + QStringLiteral(".part"));
  }
}

// How a transfer's bytes take the file's place is decided again on the file as it is at
// the commit: a second name made meanwhile gets the bytes copied into the file, one
// removed meanwhile lets the rename do, and a link put in its place is refused, the bytes
// kept beside it and the file the link names left as it was.
TEST_F(SharedFilesTest, NamesChangedDuringATransferAreTakenAsTheyAreAtTheCommit) {
  const QString dump = Path("dump.bin");
  const QString second = Path("second.bin");
  const QString moved = Path("moved.bin");
  const auto hardLink = [](const QString& from, const QString& to) {
    ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
  };
  const struct {
    const char* name;
    bool secondBefore;
    std::function<void()> meanwhile;
    platform::Placement placed;
    bool sameInode;  // the file itself took the bytes
  } cases[] = {
      {"a second name made", false, [&] { hardLink(dump, second); }, platform::Placement::IntoFile, true},
      {"the second name removed", true, [&] { ASSERT_TRUE(QFile::remove(second)); }, platform::Placement::Rename,
       false},
      {"a link put in its place", false,
       [&] {
         ASSERT_EQ(::rename(QFile::encodeName(dump).constData(), QFile::encodeName(moved).constData()), 0);
         Link(QStringLiteral("moved.bin"), dump);
       },
       platform::Placement::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(dump, "an earlier dump");
    if (c.secondBefore) hardLink(dump, second);
    const ino_t before = Inode(dump);
    platform::FileReplacement file(dump);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("the whole read"));
    c.meanwhile();
    const platform::FileResult committed = file.Commit();
    EXPECT_EQ(file.Placing(), c.placed);
    if (c.placed == platform::Placement::None) {
      EXPECT_EQ(committed.reason, QStringLiteral("это символическая ссылка, а не обычный файл"));
      QString kept;
      ASSERT_TRUE(file.KeepAs(dump + QStringLiteral(".part"), &kept));
      EXPECT_EQ(FileBytes(kept), "the whole read");
      EXPECT_EQ(FileBytes(moved), "an earlier dump");
      EXPECT_EQ(LinkText(dump), QStringLiteral("moved.bin"));
    } else {
      EXPECT_TRUE(committed) << committed.reason.toStdString();
      EXPECT_EQ(FileBytes(dump), "the whole read");
      EXPECT_EQ(Inode(dump) == before, c.sameInode);
      if (c.sameInode) {
        EXPECT_EQ(FileBytes(second), "the whole read");
      }
    }
    for (const QString& name : FolderNames(dir_.path())) QFile::remove(Path(name));
  }
}

// A folder that takes no new file of the user's: a whole-file save goes into the file
// itself, a dump (a long transfer) is refused naming the folder, and so is a file not
// made yet.
TEST_F(SharedFilesTest, AFolderThatTakesNoFileIsNamed) {
  MakeFolder("closed", 0755, testsupport::OrdinaryUid(), testsupport::OrdinaryGid());
  const QString folder = Path("closed");
  PutFile(folder + "/params.TX1", kIni);
  SetMode(folder + "/params.TX1", 0666);
  SetMode(folder, 0555);
  const QString refused = QStringLiteral("в папке %1 нельзя создать файл (нет прав доступа)").arg(folder);
  // The folder reached through a link to it is named as the system finds it.
  Link(folder, Path("via"));
  const struct {
    const char* name;
    bool dump;
    QString verdict;
  } cases[] = {
      {"closed/params.TX1", false, QStringLiteral("ok")},
      {"closed/params.TX1", true, refused},
      {"closed/new.TX1", false, refused},
      {"via/new.TX1", false, refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.dump ? ", dump" : ""));
    const QString path = Path(QString::fromUtf8(c.name));
    const std::optional<QString> verdict = testsupport::AsOrdinaryUser([&] {
      platform::FileResult result;
      if (c.dump) {
        platform::FileReplacement file(path);
        result = file.Open();
      } else {
        result = platform::ReplaceFile(path, kSavedIni);
      }
      return result ? QStringLiteral("ok") : result.reason;
    });
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, c.verdict);
  }
  EXPECT_EQ(FileBytes(folder + "/params.TX1"), kSavedIni);
  SetMode(folder, 0755);
  EXPECT_EQ(FolderNames(folder), QStringList{"params.TX1"});
}

// The bytes of a transfer are never dropped: where no part name can be given (no
// rename without replacing and no hard links, or a name too long), they stay in the
// temporary file, which is named; a temporary name left behind is said.
TEST_F(SharedFilesTest, TheBytesOfATransferAreKeptWhereNoPartNameCanBeGiven) {
  const struct {
    const char* name;
    QString dump;
    testsupport::FileCallFaults faults;
    bool partName;  // kept under <dump>.part
    const char* notice;
  } cases[] = {
      {"neither a no-replace rename nor a hard link", Path("dump.bin"), {EINVAL, EPERM, 0}, false, ""},
      {"a part name too long", Path(QString(252, u'd')), {}, false, ""},
      {"the temporary name cannot be removed", Path("dump.bin"), {EINVAL, 0, EPERM}, true,
       "не удалён: операция не разрешена."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(c.dump, "earlier dump");
    platform::FileReplacement file(c.dump);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("read so far"));
    QString kept;
    {
      testsupport::FailFileCalls faults(c.faults);
      ASSERT_TRUE(file.KeepAs(c.dump + QStringLiteral(".part"), &kept));
    }
    EXPECT_EQ(FileBytes(c.dump), "earlier dump");
    EXPECT_EQ(FileBytes(kept), "read so far");
    if (c.partName) {
      EXPECT_EQ(kept, c.dump + QStringLiteral(".part"));
    } else {
      EXPECT_EQ(QFileInfo(kept).path(), dir_.path());
      EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(u'.'));
    }
    if (*c.notice == '\0') {
      EXPECT_EQ(file.Notice(), QString());
    } else {
      EXPECT_TRUE(file.Notice().endsWith(QString::fromUtf8(c.notice))) << file.Notice().toStdString();
    }
    for (const QString& name : FolderNames(dir_.path())) QFile::remove(Path(name));
  }
}

// A path in a message is clean: the file a link names is given without "." or "..".
TEST_F(SharedFilesTest, TheFileALinkNamesHasACleanPath) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("dumps/deeper"));
  ASSERT_TRUE(QDir(dir_.path()).mkpath("dumptarget"));
  PutFile(Path("dumptarget/real.bin"), "earlier dump");
  Link("../dumptarget/real.bin", Path("dumps/dump.bin"));
  Link("./../../dumps/dump.bin", Path("dumps/deeper/chain.bin"));
  const QString real = QDir(dir_.path()).canonicalPath() + QStringLiteral("/dumptarget/real.bin");
  for (const char* name : {"dumps/dump.bin", "dumps/deeper/chain.bin"}) {
    SCOPED_TRACE(name);
    platform::FileReplacement file(Path(name));
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.File(), real);
    ASSERT_TRUE(file.Write("read"));
    QString kept;
    ASSERT_TRUE(file.KeepAs(file.File() + QStringLiteral(".part"), &kept));
    EXPECT_EQ(kept, real + QStringLiteral(".part"));
    QFile::remove(kept);
  }
}

}  // namespace
