// Replacing a file whole or not at all, and opening only regular files without blocking,
// through the real system calls: a disk that fills up part-way, FIFOs, devices, folders
// and symbolic links where a file is expected.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/profile.h"
#include "support/file_faults.h"

namespace {

using testsupport::FileBytes;
using testsupport::FileMode;
using testsupport::FolderNames;
using testsupport::PutFile;

// Gives each test a fresh temporary folder that is removed with the fixture. A test can therefore
// compare the complete result of FolderNames, and a file left behind shows up as an extra name.
class FilesTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// Far longer than the size limits set below, so a target rewritten in place under such a limit
// could not come out whole.
const QByteArray kEarlier = QByteArray("earlier\r\n").repeated(200);  // 1800 bytes

TEST_F(FilesTest, AReplacementReplacesWholeAndKeepsTheTargetsMode) {
  const QString target = Path("kept.ini");
  PutFile(target, kEarlier);
  // 0640 differs from the 0644 a new file gets further down, so finding it afterwards shows that
  // the mode came from the target and not from the default.
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  ASSERT_TRUE(platform::ReplaceFile(target, "new"));
  EXPECT_EQ(FileBytes(target), "new");
  EXPECT_EQ(FileMode(target), 0640u);

  // A new file takes the mode asked for, less the umask.
  const mode_t mask = ::umask(022);
  // With mask 022 the expected modes are exact: the default comes out as 0644, while 0600 has no
  // bits that the mask could clear.
  ASSERT_TRUE(platform::ReplaceFile(Path("fresh"), "x"));
  ASSERT_TRUE(platform::ReplaceFile(Path("private"), "x", 0600));
  ::umask(mask);
  EXPECT_EQ(FileMode(Path("fresh")), 0644u);
  EXPECT_EQ(FileMode(Path("private")), 0600u);
  EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"fresh", "kept.ini", "private"}));
}

// Every way a replacement can fail leaves the earlier file byte for byte, gives the
// system's reason and leaves no temporary file.
TEST_F(FilesTest, AFailedReplacementLeavesTheEarlierFileAsItWas) {
  const QString target = Path("target.ini");
  const struct {
    const char* name;
    std::function<platform::FileResult()> replace;
    const char* reason;
  } cases[] = {
      {"disk full at the first write",
       [&] {
         // The limit lives until the lambda returns. The whole replacement of 1804 bytes runs
         // under it, and the PutFile that prepares the next case does not.
         testsupport::FileSizeLimit limit(200);
         return platform::ReplaceFile(target, kEarlier + "more");
       },
       "файл слишком велик (превышен предельный размер файла)"},
      {"disk full at a later write",
       [&] {
         testsupport::FileSizeLimit limit(200);
         platform::FileReplacement file(target);
         if (auto opened = file.Open(); !opened) return opened;
         // Forty pieces of 10 bytes make 400. The first 20 fit the limit of 200 exactly and the
         // 21st is the first beyond it. Wherever the failure surfaces, in a Write or in the
         // Commit, it is returned as the result of the case.
         for (int i = 0; i < 40; ++i)
           if (auto written = file.Write("ten bytes."); !written) return written;
         return file.Commit();
       },
       "файл слишком велик (превышен предельный размер файла)"},
      {"a write failed before the commit",
       [&] {
         platform::FileReplacement file(target);
         file.Open();
         {
           // The limit covers only this write, 8 bytes against 4, and is gone again before Commit.
           // Commit could succeed by itself at that point, so it must fail because the object
           // remembers the earlier failed write, whose result is dropped here.
           testsupport::FileSizeLimit limit(4);
           file.Write("too long");
         }
         return file.Commit();
       },
       ""},
      {"abandoned", [&] {
         platform::FileReplacement file(target);
         file.Open();
         file.Write("half");
         // Nothing is committed, so the destructor alone has to clear away the half-written data.
         // The failure is made by the test itself, to let this case pass through the same checks
         // as the others.
         return platform::FileResult::Failed("abandoned");
       },
       "abandoned"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(target, kEarlier);
    // The FileReplacement objects are local to the lambdas and already destroyed when this
    // returns, so the folder listing below also covers what their destructors clean up.
    const platform::FileResult result = c.replace();
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.reason.isEmpty());
    // An empty reason in the table means that the wording is left open; the result must still
    // carry some text.
    if (c.reason[0] != '\0') {
      EXPECT_EQ(result.reason, QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(FileBytes(target), kEarlier);
    EXPECT_EQ(FolderNames(dir_.path()), QStringList{"target.ini"});
  }
}

// The usual reasons are given in Russian; any other keeps the system's text and number.
TEST(SystemReasonTest, UsualFaultsAreSaidInRussian) {
  const struct {
    int error;
    const char* reason;
  } cases[] = {
      {ENOSPC, "на диске нет свободного места"},
      {EFBIG, "файл слишком велик (превышен предельный размер файла)"},
      {EROFS, "файловая система доступна только для чтения"},
      {EACCES, "нет прав доступа"},
      {ENOENT, "нет такого файла или папки"},
      {EISDIR, "это папка, а не файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(platform::SystemReason(c.error), QString::fromUtf8(c.reason));
    EXPECT_EQ(platform::FileResult::FromErrno(c.error).reason, QString::fromUtf8(c.reason));
  }
  // EPROTO stands for the errors without a Russian sentence. Only the beginning with the number is
  // compared, because the text after the bracket is the system's own.
  EXPECT_TRUE(platform::SystemReason(EPROTO).startsWith(QStringLiteral("системная ошибка %1 (").arg(EPROTO)));
}

// A FIFO or a folder, under the name or behind a link, is never replaced.
TEST_F(FilesTest, ReplacementRefusesATargetThatIsNoRegularFile) {
  ASSERT_TRUE(testsupport::MakeFifo(Path("fifo")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
  ASSERT_TRUE(QFile::link(Path("fifo"), Path("link-to-fifo")));
  ASSERT_TRUE(QFile::link(Path("folder"), Path("link-to-folder")));
  for (const char* name : {"fifo", "folder", "link-to-fifo", "link-to-folder"}) {
    SCOPED_TRACE(name);
    const platform::FileResult result = platform::ReplaceFile(Path(name), "replaced");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.reason.isEmpty());
  }
  // A replacement that renamed its file over the link would leave a regular file here and the FIFO
  // untouched, so the link itself has to be checked.
  EXPECT_TRUE(QFileInfo(Path("link-to-fifo")).isSymLink());
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
  // A temporary file created inside the folder, directly or through the link, would make it
  // non-empty.
  EXPECT_TRUE(QDir(Path("folder")).isEmpty());
  // FolderNames lists neither the folder nor the link to it, which is why the folder is checked
  // separately above.
  EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"fifo", "link-to-fifo"}));
}

// KeepAs stores what has been written so far under another name, and CommitNew succeeds only while
// its target name is free. Neither may touch the dump.bin that is already there.
TEST_F(FilesTest, PartialBytesAreKeptBesideAndANewFileNeverReplacesOne) {
  PutFile(Path("dump.bin"), "earlier dump");
  platform::FileReplacement read(Path("dump.bin"));
  ASSERT_TRUE(read.Open());
  ASSERT_TRUE(read.Write("first "));
  ASSERT_TRUE(read.Write("block"));
  // Written counts the bytes of all writes together: 6 for the first and 5 for the second.
  EXPECT_EQ(read.Written(), 11);
  QString kept;
  ASSERT_TRUE(read.KeepAs(Path("dump.bin.part"), &kept));
  EXPECT_EQ(kept, Path("dump.bin.part"));
  EXPECT_EQ(FileBytes(Path("dump.bin")), "earlier dump");
  EXPECT_EQ(FileBytes(Path("dump.bin.part")), "first block");

  platform::FileReplacement once(Path("dump.bin"));
  ASSERT_TRUE(once.Open());
  ASSERT_TRUE(once.Write("other"));
  EXPECT_FALSE(once.CommitNew());
  EXPECT_EQ(FileBytes(Path("dump.bin")), "earlier dump");
  platform::FileReplacement made(Path("new.key"), 0600);
  ASSERT_TRUE(made.Open());
  ASSERT_TRUE(made.Write("key"));
  ASSERT_TRUE(made.CommitNew());
  EXPECT_EQ(FileBytes(Path("new.key")), "key");
  // The three replacement objects are still in scope, so their destructors have not run. The
  // folder must be free of temporary names as soon as KeepAs and CommitNew have returned,
  // including the CommitNew that was refused.
  EXPECT_EQ(FolderNames(dir_.path()), (QStringList{"dump.bin", "dump.bin.part", "new.key"}));
}

// What stands where a file is expected is refused at once: nothing blocks, nothing is
// read from or written to what a link points at.
TEST_F(FilesTest, OnlyRegularFilesAreReadOrAppended) {
  // A plain open of a FIFO waits until the other end is opened, which no one does here, so a
  // mistake would hang the test instead of failing it.
  testsupport::Watchdog watchdog;
  PutFile(Path("real"), "real bytes");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("real")).constData(), 0644), 0);
  ASSERT_TRUE(QFile::link(Path("real"), Path("link")));
  ASSERT_TRUE(testsupport::MakeFifo(Path("fifo")));
  ASSERT_TRUE(QFile::link(Path("fifo"), Path("link-to-fifo")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
  const struct {
    const char* name;
    bool read;         // read through a link it follows
    bool readNoLinks;  // read refusing links
  } cases[] = {
      {"real", true, true},       {"link", true, false},      {"fifo", false, false},
      {"link-to-fifo", false, false}, {"folder", false, false}, {"/dev/null", false, false},
      {"missing", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A name with a leading slash is used as it stands, so /dev/null is the real device; the
    // others lie in the temporary folder.
    const QString path = c.name[0] == '/' ? QString::fromUtf8(c.name) : Path(c.name);
    QByteArray bytes;
    EXPECT_EQ(platform::ReadWholeFile(path, &bytes).ok(), c.read);
    // A refused read must leave the buffer empty. It is declared anew in each pass, so nothing
    // from the case before can be seen in it.
    EXPECT_EQ(bytes, c.read ? QByteArray("real bytes") : QByteArray());
    const platform::FileResult noLinks = platform::ReadWholeFile(path, &bytes, platform::Links::Refuse);
    EXPECT_EQ(noLinks.ok(), c.readNoLinks);
    EXPECT_EQ(noLinks.reason.isEmpty(), c.readNoLinks);
    // Opening for append creates an absent file, which would break the check after the loop that
    // reading alone did not create it.
    if (c.name == std::string("missing")) continue;
    int fd = -1;
    const platform::FileResult append = platform::OpenForAppend(path, 0600, &fd);
    // Appending is stricter than reading by default: "link" may be read through, yet it is refused
    // here although it leads to a regular file.
    EXPECT_EQ(append.ok(), c.name == std::string("real"));
    if (fd >= 0) ::close(fd);
    // The descriptor is set exactly when the call succeeds; after a refusal it keeps the -1 from
    // above, so there is nothing to close.
    EXPECT_EQ(fd >= 0, append.ok());
  }
  EXPECT_EQ(FileBytes(Path("real")), "real bytes");
  EXPECT_FALSE(QFile::exists(Path("missing")));
}

TEST_F(FilesTest, AppendingCreatesPrivatelyAndNarrowsTheUsersOwnFile) {
  const QString log = Path("quorza.log");
  int fd = -1;
  ASSERT_TRUE(platform::OpenForAppend(log, 0600, &fd));
  ASSERT_TRUE(platform::WriteAll(fd, "one\r\n"));
  ::close(fd);
  EXPECT_EQ(FileMode(log), 0600u);
  ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0664), 0);
  // The mode also applies to a file that already exists: 0664 loses its group and other bits and
  // becomes 0600. The descriptor belongs to the caller, who closes it after each use.
  ASSERT_TRUE(platform::OpenForAppend(log, 0600, &fd));
  ASSERT_TRUE(platform::WriteAll(fd, "two\r\n"));
  ::close(fd);
  EXPECT_EQ(FileMode(log), 0600u);
  // Both lines are present in order, so the second open neither truncated the file nor wrote from
  // its start.
  EXPECT_EQ(FileBytes(log), "one\r\ntwo\r\n");
}

TEST_F(FilesTest, AnInputFileReadsInPiecesToItsEnd) {
  PutFile(Path("d"), "abcdefg");
  platform::InputFile file;
  ASSERT_TRUE(file.Open(Path("d")));
  std::string piece;
  // The count is an upper bound: of 7 bytes the first call takes 3, the second asks for 10 and
  // gets the remaining 4. Each call replaces the piece. At the end Read still succeeds, and the
  // empty piece is what tells the caller to stop.
  ASSERT_TRUE(file.Read(3, &piece));
  EXPECT_EQ(piece, "abc");
  ASSERT_TRUE(file.Read(10, &piece));
  EXPECT_EQ(piece, "defg");
  ASSERT_TRUE(file.Read(10, &piece));
  EXPECT_EQ(piece, "");
}

// qzinit.ini: a write that fails leaves the file as it was, says so on standard error and
// to the installed report, naming the file and the reason, once per failing write.
TEST_F(FilesTest, AFailedProfileWriteIsReportedOnceAndChangesNothing) {
  const QString ini = Path("qzinit.ini");
  // The padding brings the file to 1949 bytes. Changing one short value means writing all of it
  // again, which cannot fit into the 200 bytes allowed below.
  const QByteArray earlier = "[Communication]\r\nPort=ttyS0\r\n" + QByteArray("; padding line\r\n").repeated(120);
  PutFile(ini, earlier);
  QStringList reports;
  platform::SetProfileWriteReport([&](const QString& message) { reports << message; });
  bool written = true;
  {
    testsupport::FileSizeLimit limit(200);
    // Without a working limit the write would simply succeed and the test would prove nothing.
    ASSERT_TRUE(limit.ok());
    written = platform::WriteProfileString(ini, "Communication", "Port", "ttyUSB0");
  }
  // The installed function refers to the local list, so it is taken off before the list goes away.
  // The refused FIFO write further down is not collected either.
  platform::SetProfileWriteReport(nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(FileBytes(ini), earlier);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(ini));
  EXPECT_TRUE(reports[0].contains("[Communication] Port"));
  EXPECT_EQ(FolderNames(dir_.path()), QStringList{"qzinit.ini"});
  // A FIFO under the name is neither read (nothing blocks) nor replaced.
  testsupport::Watchdog watchdog;
  ASSERT_TRUE(testsupport::MakeFifo(Path("fifo.ini")));
  EXPECT_EQ(platform::ReadProfileString(Path("fifo.ini"), "S", "k", "default", 20), "default");
  EXPECT_FALSE(platform::WriteProfileString(Path("fifo.ini"), "S", "k", "v"));
  EXPECT_TRUE(QFileInfo(Path("fifo.ini")).exists());
}

}  // namespace
