// Saves at the edges of the system: a file system that cannot reserve room, a write, cut
// or sync that fails once the file has begun to change, a sync that fails when a
// transfer's bytes are to take the file's place, and a dump into a file the user may
// write but does not own or that has a second name. Nothing read is dropped, and no
// changed file is called unchanged.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "platform/profile.h"
#include "saving_fixture.h"
#include "support/file_calls.h"
#include "support/no_reservation.h"

namespace {

using namespace platform_test;

class WriteFaultsTest : public SavingTest {
 protected:
  void TearDown() override { platform::SetProfileWriteReport(nullptr); }
  // qzinit.ini with a second name: a rename would part them, so a save writes into it.
  void HardLinkedIni(const QByteArray& bytes) {
    PutFile(Path("qzinit.ini"), bytes);
    QFile::remove(Path("second.ini"));
    ASSERT_EQ(::link(QFile::encodeName(Path("qzinit.ini")).constData(), QFile::encodeName(Path("second.ini")).constData()),
              0);
  }
  // What a save of Port said it did, and what it reported.
  struct Saved {
    bool ok = false;
    QStringList said;
  };
  // Port written into `file` (qzinit.ini of the test's folder when none is given).
  Saved SavePort(const QString& port, const QString& file = QString()) {
    Saved saved;
    platform::SetProfileWriteReport([&](const QString& message) { saved.said << message; });
    saved.ok = platform::WriteProfileString(file.isEmpty() ? Path("qzinit.ini") : file, "Communication", "Port", port);
    platform::SetProfileWriteReport(nullptr);
    return saved;
  }
  // The sentence a failed save of Port says.
  static QString PortNotSaved(const QString& file, int error, platform::Left left) {
    return QStringLiteral("Не удалось записать файл %1: %2.\nЗначение [Communication] Port не сохранено, %3.")
        .arg(file, platform::SystemReason(error), platform::LeftClause(left));
  }
  // A modification time no save could give by chance.
  static constexpr timespec kOldTime = {1600000000, 123456789};
  static void SetOldTime(const QString& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, kOldTime};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  }
  static void ExpectOldTime(const struct stat& st) {
    EXPECT_EQ(st.st_mtim.tv_sec, kOldTime.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, kOldTime.tv_nsec);
  }
  static QByteArray Ini(const QByteArray& port, int padding = 0) {
    return "[Communication]\r\nPort=" + port + "\r\n" + QByteArray("; padding line\r\n").repeated(padding);
  }
};

// Where the file system cannot reserve room, the bytes go into the file as a plain write
// would put them, whatever their length and the file's; where it has no room, nothing
// changes and the reason is the system's.
TEST_F(WriteFaultsTest, WithoutARoomReservationTheFileIsStillWrittenInto) {
  const QString noRoom = QStringLiteral("Не удалось записать файл %1: на диске нет свободного места.\nЗначение "
                                        "[Communication] Port не сохранено, файл оставлен без изменений.")
                             .arg(Path("qzinit.ini"));
  const struct {
    const char* name;
    int fallocate;
    QByteArray earlier;
    const char* port;
    QByteArray after;
    QString said;
  } cases[] = {
      {"not supported, a value of the same length", EOPNOTSUPP, Ini("ttyS0"), "ttyS1", Ini("ttyS1"), ""},
      {"not supported, a shorter value", EOPNOTSUPP, Ini("ttyUSB0"), "ttyS0", Ini("ttyS0"), ""},
      {"not supported, a longer value", EOPNOTSUPP, Ini("ttyS0"), "ttyUSB0", Ini("ttyUSB0"), ""},
      {"not supported, a file over 4 KiB", EOPNOTSUPP, Ini("ttyS0", 400), "ttyS1", Ini("ttyS1", 400), ""},
      {"no room", ENOSPC, Ini("ttyS0"), "ttyUSB0", Ini("ttyS0"), noRoom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HardLinkedIni(c.earlier);
    const std::optional<QString> said = testsupport::InChildProcess(
        [&] { return testsupport::FailFallocate(c.fallocate); },
        [&] { return SavePort(QString::fromLatin1(c.port)).said.join(u'|'); });
    ASSERT_TRUE(said.has_value()) << "no seccomp filter here";
    EXPECT_EQ(*said, c.said);
    EXPECT_EQ(FileBytes(Path("qzinit.ini")), c.after);
    EXPECT_EQ(FileBytes(Path("second.ini")), c.after);
    EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"qzinit.ini", "second.ini"}));
  }
}

// A write, cut or sync into the file that fails once the file has begun to change puts
// its earlier bytes back, the tail of a longer file included, and the message says so;
// where that fails too, or a cut has already shortened the file, it says the file may be
// partly written, never that it was left unchanged, also where the key itself went.
TEST_F(WriteFaultsTest, AWriteIntoTheFileThatFailsPartWayPutsTheEarlierBytesBack) {
  using platform::Left;
  const QByteArray ini = Ini("9600");
  const QByteArray longIni = Ini(QByteArray(300 << 10, 'x'));  // 300 KiB, saved as a few bytes
  const QByteArray withSpeed = "[Communication]\r\nPort=9600\r\nSpeed=9600\r\n";
  const struct {
    const char* name;
    QByteArray earlier;
    const char* port;
    testsupport::FileCallFaults faults;
    Left left;
    QByteArray after;
  } cases[] = {
      {"a write cut short, then an I/O error", ini, "ttyUSB0", {.write = EIO, .writeBytes = 25, .writeFailures = 1},
       Left::Restored, ini},
      {"the first write failing, nothing changed", ini, "ttyUSB0",
       {.write = EIO, .writeBytes = 0, .writeFailures = 1}, Left::Earlier, ini},
      {"a failed sync", ini, "ttyUSB0", {.fsync = EIO, .fsyncFailures = 1}, Left::Restored, ini},
      {"writes failing for good", ini, "ttyUSB0", {.write = EIO, .writeBytes = 25, .writeFailures = -1},
       Left::Unknown, "[Communication]\r\nPort=tty0\r\n"},
      {"syncs failing for good", ini, "ttyUSB0", {.fsync = EIO, .fsyncFailures = -1}, Left::Unknown, ini},
      {"writes failing for good once the key went, part-way through the next",
       withSpeed, "ttyUSB0", {.write = EIO, .writeBytes = 32, .writeFailures = -1}, Left::Unknown,
       "[Communication]\r\nPort=ttyUSB0\r\nSd=9600\r\n"},
      {"a shrinking save whose first sync fails", longIni, "ttyS0", {.fsync = EIO, .fsyncFailures = 1},
       Left::Restored, longIni},
      {"a shrinking save whose sync after the cut fails", longIni, "ttyS0",
       {.fsync = EIO, .fsyncPasses = 1, .fsyncFailures = 1}, Left::Unknown, Ini("ttyS0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HardLinkedIni(c.earlier);
    Saved saved;
    {
      testsupport::FailFileCalls faults(c.faults);
      saved = SavePort(QString::fromLatin1(c.port));
    }
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.said, QStringList{PortNotSaved(Path("qzinit.ini"), EIO, c.left)});
    EXPECT_EQ(FileBytes(Path("qzinit.ini")), c.after);
    EXPECT_EQ(FileBytes(Path("second.ini")), c.after);
  }
}

// A sync that fails when a transfer's bytes are to take the file's place keeps them: the
// earlier file stays, the reason is the failed sync, and the bytes are kept beside it.
TEST_F(WriteFaultsTest, AFailedSyncAtTheCommitKeepsTheBytes) {
  const QString dump = Path("dump.bin");
  PutFile(dump, "earlier dump");
  platform::FileReplacement file(dump);
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("the whole read"));
  platform::FileResult committed;
  QString kept;
  platform::FileResult keeping;
  {
    testsupport::FailFileCalls faults({.fsync = EIO, .fsyncFailures = -1});
    committed = file.Commit();
    keeping = file.KeepAs(dump + QStringLiteral(".part"), &kept);
  }
  EXPECT_EQ(committed.reason, QStringLiteral("не удалось синхронизировать файл с диском: ошибка ввода-вывода"));
  EXPECT_TRUE(keeping) << keeping.reason.toStdString();
  EXPECT_EQ(kept, dump + QStringLiteral(".part"));
  EXPECT_EQ(FileBytes(dump), "earlier dump");
  EXPECT_EQ(FileBytes(kept), "the whole read");
  EXPECT_EQ(file.Notice(), QString());  // the commit said it already
  EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"dump.bin", "dump.bin.part"}));
}

// A transfer stopped where its bytes cannot be synced still keeps them, and says so.
TEST_F(WriteFaultsTest, BytesKeptThatCannotBeSyncedAreKeptAndSaid) {
  const QString dump = Path("dump.bin");
  platform::FileReplacement file(dump);
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("read so far"));
  QString kept;
  {
    testsupport::FailFileCalls faults({.fsync = EIO, .fsyncFailures = -1});
    ASSERT_TRUE(file.KeepAs(dump + QStringLiteral(".part"), &kept));
  }
  EXPECT_EQ(FileBytes(kept), "read so far");
  EXPECT_EQ(file.Notice(), QStringLiteral("Файл %1 не удалось синхронизировать с диском (ошибка ввода-вывода): часть "
                                          "его байтов может быть потеряна.")
                               .arg(kept));
}

// A dump goes into any file the user may write: one of another owner that the user may
// not give, or one with a second name, gets the read copied into it; owner, group, mode
// and both names stay, and no temporary file is left.
TEST_F(WriteFaultsTest, ADumpGoesIntoAFileTheUserMayWriteButNotRename) {
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
  const bool root = testsupport::RunningAsRoot();
  const auto folder = [&](const char* name, mode_t mode, uid_t uid, gid_t gid) {
    EXPECT_TRUE(QDir(dir_.path()).mkpath(name));
    SetOwner(Path(name), uid, gid);
    SetMode(Path(name), mode);
  };
  const uid_t user = testsupport::OrdinaryUid();
  const gid_t group = testsupport::OrdinaryGid();
  folder("user", 0755, user, group);
  folder("groupwide", 0775, 0, group);
  const struct {
    const char* name;
    const char* file;
    Owner owner;
    mode_t mode;
    const char* second;  // a second name, or none
  } cases[] = {
      {"root's 0666 file in the user's folder", "user/dump.bin", Owner{0, 0}, 0666, nullptr},
      {"a root:group 0664 file in a group-writable folder", "groupwide/dump.bin", Owner{0, group}, 0664, nullptr},
      {"the user's file with a second name", "user/linked.bin", Owner{user, group}, 0640, "user/second.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!root && c.owner.uid == 0) continue;  // only root can make another owner's file
    const QString dump = Path(c.file);
    PutFile(dump, "an earlier, longer dump");
    SetOwner(dump, static_cast<uid_t>(c.owner.uid), static_cast<gid_t>(c.owner.gid));
    SetMode(dump, c.mode);
    if (c.second != nullptr) {
      ASSERT_EQ(::link(QFile::encodeName(dump).constData(), QFile::encodeName(Path(c.second)).constData()), 0);
    }
    const std::optional<QString> verdict = testsupport::AsOrdinaryUser([&] {
      platform::FileReplacement file(dump);
      platform::FileResult result = file.Open();
      if (result) result = file.Write("the read");
      if (result) result = file.Commit();
      return result ? QStringLiteral("ok") : result.reason;
    });
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, "ok");
    EXPECT_EQ(FileBytes(dump), "the read");
    if (c.second != nullptr) {
      EXPECT_EQ(FileBytes(Path(c.second)), "the read");
    }
    EXPECT_EQ(FileOwner(dump), c.owner);
    EXPECT_EQ(FileMode(dump), c.mode);
    EXPECT_EQ(FolderNames(QFileInfo(dump).path()).filter(QStringLiteral(".dump")), QStringList{});
    EXPECT_EQ(FolderNames(QFileInfo(dump).path()).filter(QStringLiteral(".linked")), QStringList{});
  }
}

// A copy into the file that fails keeps the read in the temporary file for KeepAs and
// says what the file holds. A file whose earlier bytes cannot be read is not written into.
TEST_F(WriteFaultsTest, ACopyIntoTheFileThatFailsKeepsTheReadAndSaysWhatTheFileHolds) {
  const QString dump = Path("dump.bin");
  PutFile(dump, "an earlier dump");
  ASSERT_EQ(::link(QFile::encodeName(dump).constData(), QFile::encodeName(Path("second.bin")).constData()), 0);
  const struct {
    const char* name;
    testsupport::FileCallFaults faults;  // the temporary file's bytes are written and synced before them
    platform::Left left;
  } cases[] = {
      {"the earlier bytes put back", {.write = EIO, .writeBytes = 4, .writeFailures = 1}, platform::Left::Restored},
      {"the earlier bytes lost too", {.write = EIO, .writeBytes = 4, .writeFailures = -1}, platform::Left::Unknown},
      {"the earlier bytes cannot be read", {.pread = EIO, .preadFailures = 1}, platform::Left::Earlier},
      // The read is a byte shorter: the file is cut once the copy is synced.
      {"the file's first sync failing", {.fsync = EIO, .fsyncPasses = 1, .fsyncFailures = 1},
       platform::Left::Restored},
      {"the sync after the cut failing", {.fsync = EIO, .fsyncPasses = 2, .fsyncFailures = 1},
       platform::Left::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(dump, "an earlier dump");
    platform::FileReplacement file(dump);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("the whole read"));
    platform::FileResult committed;
    {
      testsupport::FailFileCalls faults(c.faults);
      committed = file.Commit();
    }
    EXPECT_EQ(committed.reason, platform::SystemReason(EIO));
    EXPECT_EQ(committed.left, c.left);
    if (c.left != platform::Left::Unknown) {
      EXPECT_EQ(FileBytes(dump), "an earlier dump");
    }
    QString kept;
    ASSERT_TRUE(file.KeepAs(dump + QStringLiteral(".part"), &kept));
    EXPECT_EQ(FileBytes(kept), "the whole read");
    EXPECT_EQ(FileBytes(Path("second.bin")), FileBytes(dump));
    QFile::remove(kept);
  }
}

// A failed save through a link names the file the bytes were to go to, and the link:
// on a full disk, and where the file cannot even be read.
TEST_F(WriteFaultsTest, AFailedSaveThroughALinkNamesItsFileAndTheLink) {
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
  const uid_t user = testsupport::OrdinaryUid();
  const gid_t group = testsupport::OrdinaryGid();
  for (const char* folder : {"shared", "wd"}) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(folder));
    SetOwner(Path(folder), user, group);
  }
  ASSERT_EQ(::symlink("../shared/qzinit.ini", QFile::encodeName(Path("wd/qzinit.ini")).constData()), 0);
  const QString real = QDir(dir_.path()).canonicalPath() + QStringLiteral("/shared/qzinit.ini");
  const struct {
    const char* name;
    mode_t mode;
    rlim_t limit;  // bytes a file may hold while the save runs; 0: no limit
    int reason;
  } cases[] = {
      {"a full disk", 0644, 32, EFBIG},
      {"a file that cannot be read", 0200, 0, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(Path("shared/qzinit.ini"), Ini("ttyS0", 10));
    SetOwner(Path("shared/qzinit.ini"), user, group);
    SetMode(Path("shared/qzinit.ini"), c.mode);
    const std::optional<QString> said = testsupport::AsOrdinaryUser([&] {
      std::optional<testsupport::FileSizeLimit> full;
      if (c.limit != 0) full.emplace(c.limit);
      QStringList reports;
      platform::SetProfileWriteReport([&](const QString& message) { reports << message; });
      platform::WriteProfileString(Path("wd/qzinit.ini"), "Communication", "Port", "ttyUSB0");
      return reports.join(u'|');
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, QStringLiteral("Не удалось записать файл %1 (ссылка %2): %3.\nЗначение [Communication] Port не "
                                    "сохранено, файл оставлен без изменений.")
                         .arg(real, Path("wd/qzinit.ini"), platform::SystemReason(c.reason)));
    SetMode(Path("shared/qzinit.ini"), 0644);
    EXPECT_EQ(FileBytes(Path("shared/qzinit.ini")), Ini("ttyS0", 10));
  }
}

// A write that fails where the file still gives the value saved loses nothing, and says
// nothing: a key the file does not hold gives the empty value. Any other value is said,
// and so is every value for a file that cannot be read, which gives none.
TEST_F(WriteFaultsTest, AFailedWriteIsSaidOnlyWhereTheFileGivesAnotherValue) {
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
  const uid_t user = testsupport::OrdinaryUid();
  const gid_t group = testsupport::OrdinaryGid();
  const QByteArray withAddress = Ini("ttyS0") + "Address=old.host\r\n";
  const struct {
    const char* name;
    mode_t mode;
    QByteArray earlier;
    const char* value;
    bool said;
  } cases[] = {
      {"an empty value, a read-only file without the key", 0444, Ini("ttyS0"), "", false},
      {"a typed value, a read-only file without the key", 0444, Ini("ttyS0"), "10.0.0.7", true},
      {"an emptied value, a read-only file that holds another", 0444, withAddress, "", true},
      {"an emptied value, a file that cannot be read", 0200, withAddress, "", true},
      {"a typed value, a file that cannot be read", 0200, withAddress, "10.0.0.7", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(Path("qzinit.ini"), c.earlier);
    SetOwner(Path("qzinit.ini"), user, group);
    SetMode(Path("qzinit.ini"), c.mode);
    const std::optional<QString> said = testsupport::AsOrdinaryUser([&] {
      QStringList reports;
      platform::SetProfileWriteReport([&](const QString& message) { reports << message; });
      const bool saved = platform::WriteProfileString(Path("qzinit.ini"), "Communication", "Address", c.value);
      return QString::number(saved) + u'|' + reports.join(u'|');
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, c.said ? QStringLiteral("0|Не удалось записать файл %1: нет прав доступа.\nЗначение "
                                             "[Communication] Address не сохранено, файл оставлен без изменений.")
                                  .arg(Path("qzinit.ini"))
                            : QStringLiteral("1|"));
    SetMode(Path("qzinit.ini"), 0644);
    EXPECT_EQ(FileBytes(Path("qzinit.ini")), c.earlier);
  }
}

// What a save into the file holds in memory grows with what it writes, not with the file
// it writes into: a few bytes saved, or a read copied, over a large file with a second
// name land in both names while the process stays far smaller than that file.
TEST_F(WriteFaultsTest, ASaveIntoALargeFileHoldsOnlyWhatItWrites) {
  constexpr off_t kLarge = off_t{512} << 20;  // sparse: no room on the disk
  const QString big = Path("big.bin");
  const struct {
    const char* name;
    std::function<platform::FileResult()> save;
  } cases[] = {
      {"a whole-file save", [&] { return platform::ReplaceFile(big, "twelve bytes"); }},
      {"a read copied into the file",
       [&] {
         platform::FileReplacement file(big);
         platform::FileResult result = file.Open();
         if (result) result = file.Write("twelve bytes");
         if (result) result = file.Commit();
         return result;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(big, "an earlier start");
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), kLarge), 0);
    QFile::remove(Path("second.bin"));
    ASSERT_EQ(::link(QFile::encodeName(big).constData(), QFile::encodeName(Path("second.bin")).constData()), 0);
    long peakKiB = 0;
    const std::optional<QString> said = testsupport::InChildProcess(
        [] { return true; },
        [&] {
          rusage start {};
          ::getrusage(RUSAGE_SELF, &start);
          const platform::FileResult saved = c.save();
          return QString::number(start.ru_maxrss) + u'|' + (saved ? QStringLiteral("ok") : saved.reason);
        },
        &peakKiB);
    ASSERT_TRUE(said.has_value());
    const QStringList parts = said->split(u'|');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1], "ok");
    EXPECT_EQ(FileBytes(big), "twelve bytes");
    EXPECT_EQ(FileBytes(Path("second.bin")), "twelve bytes");
    const long grewKiB = peakKiB - parts[0].toLong();
    EXPECT_LT(grewKiB, kLarge / 1024 / 16) << "the save grew the process by " << grewKiB << " KiB";
  }
}

// A save refused for want of room, or failing after its room was reserved, gives the disk
// back: the file holds the blocks it held before, its bytes are as the message says, and
// a file none of whose bytes changed keeps its modification time, whether the save would
// have grown it, kept its length or shortened it.
TEST_F(WriteFaultsTest, ARefusedSaveGivesBackTheRoomItReserved) {
  const QString ini = Path("qzinit.ini");
  const QByteArray earlier = Ini("ttyS0", 65536);  // 1 MiB
  const QString longer(4 << 20, u'x');             // 4 MiB more
  const testsupport::FileCallFaults firstWriteFails = {.write = EIO, .writeBytes = 0, .writeFailures = 1};
  const struct {
    const char* name;
    QByteArray earlier;
    QString port;
    testsupport::FileCallFaults faults;
    int reason;
    platform::Left left;
  } cases[] = {
      {"a reservation that runs out part-way", earlier, longer, {.fallocate = ENOSPC, .fallocateBytes = 3 << 20},
       ENOSPC, platform::Left::Earlier},
      {"a write failing after the reservation", earlier, longer,
       {.write = EIO, .writeBytes = 2 << 20, .writeFailures = 1}, EIO, platform::Left::Restored},
      {"the first write failing after the reservation, no byte gone", earlier, longer, firstWriteFails, EIO,
       platform::Left::Earlier},
      {"a save of the same length whose first write fails", earlier, "ttyS1", firstWriteFails, EIO,
       platform::Left::Earlier},
      {"a shorter save whose first write fails", Ini("ttyUSB0", 65536), "ttyS0", firstWriteFails, EIO,
       platform::Left::Earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HardLinkedIni(c.earlier);
    SetOldTime(ini);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &before), 0);
    Saved saved;
    {
      testsupport::FailFileCalls faults(c.faults);
      saved = SavePort(c.port);
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &after), 0);
    EXPECT_EQ(saved.said, QStringList{PortNotSaved(ini, c.reason, c.left)});
    EXPECT_EQ(FileBytes(ini), c.earlier);
    EXPECT_EQ(FileBytes(Path("second.ini")), c.earlier);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
    if (c.left == platform::Left::Earlier) ExpectOldTime(after);
  }
}

// Where the cut that gives back the room fails, the hole punched past the file's end
// still frees it (on a file system that frees it that way), and the file keeps its time.
TEST_F(WriteFaultsTest, ARefusedSaveWhoseCutFailsStillGivesBackItsRoomAndTime) {
  struct statfs fs {};
  if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC) GTEST_SKIP() << "no tmpfs at /dev/shm";
  QTemporaryDir shm(QStringLiteral("/dev/shm/qz-write-faults-XXXXXX"));
  ASSERT_TRUE(shm.isValid());
  const QString ini = shm.filePath("qzinit.ini");
  const QByteArray earlier = Ini("ttyS0", 65536);
  PutFile(ini, earlier);
  ASSERT_EQ(::link(QFile::encodeName(ini).constData(), QFile::encodeName(shm.filePath("second.ini")).constData()), 0);
  SetOldTime(ini);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &before), 0);
  Saved saved;
  {
    testsupport::FailFileCalls faults({.ftruncate = EIO, .fallocate = ENOSPC, .fallocateBytes = 3 << 20});
    saved = SavePort(QString(4 << 20, u'x'), ini);
  }
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &after), 0);
  EXPECT_EQ(saved.said, QStringList{PortNotSaved(ini, ENOSPC, platform::Left::Earlier)});
  EXPECT_EQ(FileBytes(ini), earlier);
  EXPECT_EQ(FileBytes(shm.filePath("second.ini")), earlier);
  EXPECT_EQ(after.st_blocks, before.st_blocks);
  ExpectOldTime(after);
}

}  // namespace
