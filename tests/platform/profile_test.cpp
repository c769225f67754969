/*
 * Exercises reading and writing of ini-style profile files through the platform functions,
 * comparing results with exact file bytes. The fixture gives each test its own folder; a test puts
 * raw bytes there, calls the platform function, then reads the bytes back with plain QFile so that
 * the code under test does not check itself. The later tests also install a process-wide report
 * callback and lower the file size limit to make writes fail; the callback must be taken away
 * again before the list it fills goes out of scope.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <functional>

#include "platform/files.h"
#include "platform/profile.h"
#include "support/file_faults.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no file carries over from one test to
// the next. Tables of cases inside one test do share the folder and have to reset the file
// themselves.
class ProfileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("qzinit.ini")) const { return dir_.filePath(name); }
  // Replaces the whole file, as WriteOnly truncates. The bytes are sure to be on disk once f is
  // destroyed at the end of the function. A failed ASSERT here leaves this helper, not the calling
  // test.
  void Put(const QByteArray& bytes, const QString& name = QStringLiteral("qzinit.ini")) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Bytes(const QString& name = QStringLiteral("qzinit.ini")) const {
    QFile f(Path(name));
    // The marker keeps an absent file apart from an empty one, which would give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir_;
};

// Mixes CRLF, LF and lone CR line ends, blanks, quotes, an empty value, a blank line and an
// unended last line. The write tests compare against these exact bytes, so a change here also has
// to fit their search strings.
const QByteArray kMixed =
    "; kept as it is\r\n"
    "[Communication]\r\n"
    "Address = host.example\r\n"
    "  port=ttyS0  \r\n"
    "IDDEV=\"ab12\"\n"
    "Empty=\r\n"
    "\r\n"
    "[Fiscal Printer]\r"
    "smallform=1\r\n"
    "Reply=3\r\n"
    "[LogFile]\r\n"
    "Log=0\r\n"
    "LogName=\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB.log";  // cp1251, no line end at the close

TEST_F(ProfileTest, ReadsTextKeys) {
  Put(kMixed);
  // The room counts a closing terminator as a C buffer would, so at most room - 1 characters come
  // back, and rooms 1 and 0 both give an empty string.
  struct Case { const char* section; const char* key; const char* def; int room; QString want; };
  const Case cases[] = {
      {"Communication", "Address", "d", 30, "host.example"},
      {"COMMUNICATION", "address", "d", 30, "host.example"},   // names without regard to case
      {"communication", "PORT", "d", 10, "ttyS0"},             // blanks around key and value
      {"Communication", "IDDEV", "d", 10, "ab12"},             // double quotes removed
      {"Communication", "Empty", "d", 10, ""},                 // present and empty: not the default
      {"Communication", "Terminal", "dflt", 10, "dflt"},       // missing key
      {"Nowhere", "Address", "dflt", 10, "dflt"},              // missing section
      {"Fiscal Printer", "Address", "dflt", 10, "dflt"},       // key of another section
      {"fiscal printer", "smallform", "d", 10, "1"},           // lone CR line end
      {"LogFile", "LogName", "d", 300, QString::fromUtf8("Протокол.log")},   // Windows-1251, last line unended
      {"Communication", "Address", "d", 10, "host.exam"},      // room 10 holds 9
      {"Communication", "Address", "d", 1, ""},
      {"Communication", "Address", "d", 0, ""},
      {"Nowhere", "x", "default text", 5, "defa"},             // the default is cut too
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ReadProfileString(Path(), c.section, c.key, c.def, c.room), c.want)
        << c.section << "/" << c.key << " room " << c.room;
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_FALSE(platform::FileExists(Path()));
  EXPECT_EQ(platform::ReadProfileString(Path(), "LogFile", "LogName", "Quorza.log", 300), "Quorza.log");
  EXPECT_EQ(platform::ReadProfileInt(Path(), "UkrVer", "Version", -1), -1);
  // The optional form tells a missing key from an empty value, which a default cannot do when the
  // two are equal.
  EXPECT_FALSE(platform::ReadProfileValue(Path(), "LogFile", "LogName").has_value());
  EXPECT_FALSE(QFile::exists(Path()));  // reading creates nothing
}

TEST_F(ProfileTest, LongValueIsCutToRoomMinusOne) {
  const QByteArray forty(40, 'h');
  Put("[Communication]\r\nAddress=" + forty + "\r\n");
  // Room 30 keeps 29 of the 40 characters; room 300 below shows that the value is whole in the
  // file and the cut belongs to the read.
  EXPECT_EQ(platform::ReadProfileString(Path(), "Communication", "Address", "", 30), QString(29, u'h'));
  EXPECT_EQ(platform::ReadProfileString(Path(), "Communication", "Address", "", 300), QString(40, u'h'));
}

TEST_F(ProfileTest, ReadsIntegers) {
  struct Case { const char* value; int def; int want; };
  // The leading number counts and the rest is dropped, so "12abc" gives 12. Without a digit right
  // after the optional sign, as in "- 3", the default is returned. Numbers outside the int range
  // stop at its ends instead of wrapping.
  const Case cases[] = {
      {"01", 7, 1},       {"-1", 7, -1},     {"  +42", 7, 42},     {"12abc", 7, 12},
      {"\"5\"", 7, 5},    {"abc", 7, 7},     {"", 7, 7},           {"-", 7, 7},
      {"- 3", 7, 7},      {"99999999999", 0, INT_MAX},            {"-99999999999", 0, INT_MIN},
  };
  for (const Case& c : cases) {
    // Rewrites the file for each case, and the lookup below uses other letter case than the file
    // does.
    Put(QByteArray("[UkrVer]\r\nVersion=") + c.value + "\r\n");
    EXPECT_EQ(platform::ReadProfileInt(Path(), "ukrver", "VERSION", c.def), c.want) << "'" << c.value << "'";
  }
  EXPECT_EQ(platform::ReadProfileInt(Path(), "UkrVer", "Missing", -1), -1);
}

TEST_F(ProfileTest, FirstOfRepeatedKeysAndSectionsWins) {
  // [A] and [a] count as the same section. The first k, 1, hides both the 2 below it and the 4 in
  // the later block.
  Put("[A]\r\nk=1\r\nk=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\nonly=5\r\n");
  EXPECT_EQ(platform::ReadProfileInt(Path(), "A", "k", 0), 1);
  // The key stands in the second block alone, so the search must go on past the first matching
  // section when the key is not there.
  EXPECT_EQ(platform::ReadProfileInt(Path(), "A", "only", 0), 5);
}

TEST_F(ProfileTest, CommentsAndKeylessLinesAreNotKeys) {
  // In [S] one line is a comment and the other has no equals sign, so neither supplies k. The
  // blanks inside "[ T ]" are not part of the section name.
  Put("[S]\r\n;k=1\r\nk\r\n[ T ]\r\nk=2\r\n");
  EXPECT_EQ(platform::ReadProfileString(Path(), "S", "k", "none", 10), "none");
  EXPECT_EQ(platform::ReadProfileString(Path(), "S", ";k", "none", 10), "none");
  EXPECT_EQ(platform::ReadProfileString(Path(), "T", "k", "none", 10), "2");
}

TEST_F(ProfileTest, Utf8FilesAreRead) {
  struct Case { QByteArray bytes; };
  // The same text with and without a byte-order mark: UTF-8 has to be recognised from the bytes
  // alone in the second case, or the value would be decoded as Windows-1251.
  const Case cases[] = {{"\xEF\xBB\xBF[Priority]\r\nElJournal=КСЕФ\r\n"}, {"[Priority]\nElJournal=КСЕФ\n"}};
  for (const Case& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(platform::ReadProfileString(Path(), "Priority", "ElJournal", "", 20), QString::fromUtf8("КСЕФ"));
  }
}

TEST_F(ProfileTest, WriteCreatesFileSectionAndKey) {
  // The first-start defaults, written in order into a missing file.
  ASSERT_TRUE(platform::WriteProfileString(Path(), "CountryMode", "Country code", "0"));
  ASSERT_TRUE(platform::WriteProfileString(Path(), "Fiscal Printer", "ExtendedTax", "1"));
  ASSERT_TRUE(platform::WriteProfileString(Path(), "LogFile", "Log", "0"));
  ASSERT_TRUE(platform::WriteProfileString(Path(), "LogFile", "LogName", "quorza.log"));
  // Goes back to a section that is no longer the last one, so the key must be inserted before
  // [LogFile] rather than appended to the file.
  ASSERT_TRUE(platform::WriteProfileString(Path(), "Fiscal Printer", "smallform", "0"));
  EXPECT_EQ(Bytes(),
            "[CountryMode]\r\nCountry code=0\r\n"
            "[Fiscal Printer]\r\nExtendedTax=1\r\nsmallform=0\r\n"
            "[LogFile]\r\nLog=0\r\nLogName=quorza.log\r\n");
  EXPECT_TRUE(platform::FileExists(Path()));
  // Hidden files are listed too, so a temporary file left behind by a write would show up here.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"qzinit.ini"});
}

TEST_F(ProfileTest, WriteChangesOnlyThatLine) {
  Put(kMixed);
  // The from bytes are the old line and to is what replaces it; everything around them must
  // survive.
  struct Case { const char* section; const char* key; const char* value; QByteArray from; QByteArray to; };
  // The new line takes the caller's spelling of the key and drops old blanks and quotes, but keeps
  // the line's own ending: LF stays LF for IDDEV, and the last line stays unended for LogName.
  const Case cases[] = {
      {"communication", "PORT", "ttyUSB0", "  port=ttyS0  \r\n", "PORT=ttyUSB0\r\n"},
      {"Communication", "IDDEV", "", "IDDEV=\"ab12\"\n", "IDDEV=\n"},
      {"Fiscal Printer", "smallform", "0", "smallform=1\r\n", "smallform=0\r\n"},
      {"LogFile", "LogName", "x.log", "LogName=\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB.log", "LogName=x.log"},
  };
  for (const Case& c : cases) {
    Put(kMixed);
    ASSERT_TRUE(platform::WriteProfileString(Path(), c.section, c.key, c.value)) << c.key;
    QByteArray want = kMixed;
    // Makes sure the old line occurs in kMixed, since the replace below needs a valid position.
    ASSERT_GE(want.indexOf(c.from), 0);
    want.replace(want.indexOf(c.from), c.from.size(), c.to);
    EXPECT_EQ(Bytes(), want) << c.key;
    EXPECT_EQ(platform::ReadProfileString(Path(), c.section, c.key, "d", 300), c.value);
  }
}

TEST_F(ProfileTest, NewKeyGoesAtTheEndOfItsSection) {
  Put(kMixed);
  ASSERT_TRUE(platform::WriteProfileString(Path(), "Communication", "Speed", "9600"));
  QByteArray want = kMixed;
  want.replace("Empty=\r\n", "Empty=\r\nSpeed=9600\r\n");  // before the blank line
  EXPECT_EQ(Bytes(), want);

  // A new section follows the last line, which gets its line end first.
  ASSERT_TRUE(platform::WriteProfileString(Path(), "Commands", "Code1", "FC"));
  // kMixed has no line end at its close, so the first CRLF here finishes the LogName line and is
  // not a blank separator.
  EXPECT_EQ(Bytes(), want + "\r\n[Commands]\r\nCode1=FC\r\n");

  // A key added to a section that ends the file without a line end.
  Put("[LogFile]\r\nLog=0");
  ASSERT_TRUE(platform::WriteProfileString(Path(), "LogFile", "LogName", "q.log"));
  EXPECT_EQ(Bytes(), "[LogFile]\r\nLog=0\r\nLogName=q.log\r\n");
}

TEST_F(ProfileTest, WritesCyrillicAsWindows1251AndKeepsUtf8FilesUtf8) {
  ASSERT_TRUE(platform::WriteProfileString(Path(), "Priority", "ElJournal", QString::fromUtf8("КСЕФ")));
  // One byte per letter: a file made from nothing gets Windows-1251, not UTF-8.
  EXPECT_EQ(Bytes(), "[Priority]\r\nElJournal=\xCA\xD1\xC5\xD4\r\n");

  Put("\xEF\xBB\xBF[Priority]\r\nLevel=high\r\nName=Тест\r\n");
  ASSERT_TRUE(platform::WriteProfileString(Path(), "Priority", "ElJournal", QString::fromUtf8("КСЕФ")));
  // The added key follows the encoding already in the file; a Windows-1251 value here would leave
  // two encodings in one file.
  EXPECT_EQ(Bytes(), "\xEF\xBB\xBF[Priority]\r\nLevel=high\r\nName=Тест\r\nElJournal=КСЕФ\r\n");
  EXPECT_EQ(platform::ReadProfileString(Path(), "Priority", "Name", "", 20), QString::fromUtf8("Тест"));

  // The key on the first line of a file with a byte-order mark keeps the mark.
  Put("\xEF\xBB\xBFk=Тест\r\n[S]\r\nk=1\r\n", "bom.ini");
  ASSERT_TRUE(platform::WriteProfileString(Path("bom.ini"), "S", "k", QString::fromUtf8("Два")));
  // The k before any section header belongs to no section, so the write for [S] passes it by and
  // changes the second one.
  EXPECT_EQ(Bytes("bom.ini"), "\xEF\xBB\xBFk=Тест\r\n[S]\r\nk=Два\r\n");
}

TEST_F(ProfileTest, RefusesWritesThatWouldChangeTheFileLayout) {
  Put(kMixed);
  struct Case { const char* section; const char* key; const char* value; };
  // Each of these would read back as something else: a line break starts a new line, here even a
  // new section with its own key, a closing bracket ends the section name early, and an equals
  // sign ends the key early. Empty names are refused as well.
  const Case cases[] = {
      {"Communication", "Address", "evil\r\n[LogFile]\r\nLog=1"},
      {"Communication", "Address", "a\nb"},
      {"Comm]unication", "Address", "x"},
      {"Communication", "Add=ress", "x"},
      {"Communication", "", "x"},
      {"", "Address", "x"},
      {"Comm\nunication", "Address", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(platform::WriteProfileString(Path(), c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(Bytes(), kMixed);
  }
}

TEST_F(ProfileTest, WriteFailsWhereItCannotWrite) {
  EXPECT_FALSE(platform::WriteProfileString(Path("no/such/dir/qzinit.ini"), "S", "k", "v"));
  // A folder under the profile's name makes the write fail, and FileExists answers true for files,
  // not for folders.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
  EXPECT_FALSE(platform::WriteProfileString(Path("folder.ini"), "S", "k", "v"));
  EXPECT_FALSE(platform::FileExists(Path("folder.ini")));
}

// The failures of one action, gathered by a scope: one report when the outermost ends,
// naming the file, the reason and each key; "left as it was" only when it was so.
TEST_F(ProfileTest, AScopeReportsItsFailedWritesOnce) {
  const QByteArray earlier = "[S]\r\nk=1\r\n" + QByteArray("; padding line\r\n").repeated(8);  // 142 bytes
  // The value alone is longer than the 200-byte limit set below, while the earlier file fits under
  // it. So writing k=2 succeeds and writing this value fails with EFBIG in the same action.
  const QString big(250, QLatin1Char('v'));  // no file with it fits
  const QString reason = platform::SystemReason(EFBIG);
  struct Case {
    const char* name;
    bool earlierFile;
    // Runs inside the outer report scope with the size limit in force; the results of the writes
    // are ignored because the report and the final bytes are what is checked.
    std::function<void(const QString& ini)> writes;
    QString tail;  // what the report says after the file and the reason
    QByteArray after;
  };
  // Same length as the earlier file, as one digit changes, so it still fits under the limit.
  const QByteArray replaced = QByteArray(earlier).replace("k=1", "k=2");
  const Case cases[] = {
      {"two keys of a file that was there", true,
       [&](const QString& ini) {
         platform::WriteProfileString(ini, "S", "a", big);
         platform::WriteProfileString(ini, "T", "b", big);
       },
       "Значения [S] a, [T] b не сохранены, файл оставлен без изменений.", earlier},
      {"nested scopes fold into the outermost", true,
       [&](const QString& ini) {
         {
           // Ends before the second write, yet must not report by itself: its failure is handed to
           // the outer scope and listed there first.
           const platform::ProfileReportScope inner;
           platform::WriteProfileString(ini, "S", "a", big);
         }
         platform::WriteProfileString(ini, "S", "b", big);
       },
       "Значения [S] a, [S] b не сохранены, файл оставлен без изменений.", earlier},
      {"one write replaced the file, a later one did not", true,
       [&](const QString& ini) {
         // This write goes through, so the report may no longer claim that the file was left
         // unchanged, and it names a alone.
         platform::WriteProfileString(ini, "S", "k", "2");
         platform::WriteProfileString(ini, "S", "a", big);
       },
       "Значение [S] a не сохранено.", replaced},
      {"no earlier file", false,
       [&](const QString& ini) {
         // With no file beforehand there is nothing to call unchanged, so the report leaves that
         // phrase out, and the failed writes must not leave a partial file.
         platform::WriteProfileString(ini, "S", "a", big);
         platform::WriteProfileString(ini, "S", "b", big);
       },
       "Значения [S] a, [S] b не сохранены.", "<missing>"},
      {"a notice goes with the failures", true,
       [&](const QString& ini) {
         platform::WriteProfileString(ini, "S", "a", big);
         // Sent between two failures, but the report puts it after the full list of keys, set off
         // by a blank line.
         platform::ReportProfileNotice("notice");
         platform::WriteProfileString(ini, "S", "b", big);
       },
       "Значения [S] a, [S] b не сохранены, файл оставлен без изменений.\n\nnotice", earlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away what the previous case left, so the case without an earlier file really starts
    // without one.
    QFile::remove(Path());
    if (c.earlierFile) Put(earlier);
    QStringList reports;
    platform::SetProfileWriteReport([&](const QString& message) { reports << message; });
    {
      testsupport::FileSizeLimit limit(200);
      ASSERT_TRUE(limit.ok());
      // The closing brace ends this scope, which delivers the report while the callback is still
      // installed. The checks on the collected list therefore stand after the block.
      const platform::ProfileReportScope action;
      c.writes(Path());
      EXPECT_TRUE(reports.isEmpty());  // nothing before the action ends
    }
    // The callback holds a reference to the local list, so it has to be removed before this turn
    // of the loop ends.
    platform::SetProfileWriteReport(nullptr);
    // Comparing with a list of one entry checks the text and also that exactly one report came.
    EXPECT_EQ(reports, QStringList{QStringLiteral("Не удалось записать файл %1: %2.\n").arg(Path(), reason) + c.tail});
    EXPECT_EQ(Bytes(), c.after);
  }
}

// What changes nothing says nothing: a key written with the value the file holds is not
// written (so a full disk does not matter), and an empty notice is no report.
TEST_F(ProfileTest, WhatChangesNothingIsNeitherWrittenNorSaid) {
  // The blanks and quotes around the 1 matter: the stored value equals "1" once they are stripped,
  // so a write of the same value must not tidy up the line either.
  const QByteArray earlier = "[S]\r\n k = \"1\" \r\n" + QByteArray("; padding line\r\n").repeated(8);
  const struct {
    const char* name;
    std::function<bool()> action;
  } cases[] = {
      {"the value the file holds", [&] { return platform::WriteProfileString(Path(), "s", "K", "1"); }},
      {"an empty notice", [] {
         platform::ReportProfileNotice(QString());
         return true;
       }},
      {"an empty notice in a scope", [] {
         // Here the scope's end is what could produce a report, unlike the case above, where the
         // notice is sent with no scope open.
         const platform::ProfileReportScope action;
         platform::ReportProfileNotice(QString());
         return true;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(earlier);
    QStringList reports;
    platform::SetProfileWriteReport([&](const QString& message) { reports << message; });
    {
      // Smaller than the file itself, so any attempt to rewrite it would fail. A true result
      // therefore shows that no write was tried.
      testsupport::FileSizeLimit full(16);
      ASSERT_TRUE(full.ok());
      EXPECT_TRUE(c.action());
    }
    platform::SetProfileWriteReport(nullptr);
    EXPECT_EQ(reports, QStringList{});
    EXPECT_EQ(Bytes(), earlier);
  }
}

}  // namespace
