// The command slots kept in qzinit.ini, and the window height for the number of slots.
#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

#include "platform/cp1251.h"
#include "platform/profile.h"

namespace consoletest {
namespace {

// The input half of one slot as the tests type it. The reply edits are left out because only code
// and line have keys in [Commands].
struct SlotText {
  QString code;
  QString line;
};

// Index i fills the slot saved as Code(i+1) and Params(i+1). The array always holds four entries,
// so kSlotCount must not grow past 4 without it, or the loop would read beyond the end.
void FillSlots(const std::array<SlotText, 4>& texts) {
  for (int i = 0; i < TForm14::kSlotCount; ++i) {
    Form14->SlotAt(i).code->setText(texts[i].code);
    Form14->SlotAt(i).line->setText(texts[i].line);
  }
}

TEST_F(CommandWindowTest, SaveAndRestoreRoundTripThroughTheConfiguration) {
  // 300 characters, one more than a restore puts back. The single b at the end is exactly what
  // gets cut, so the restored text must be 299 times a.
  const QString line300 = QString(299, QLatin1Char('a')) + QLatin1Char('b');
  const std::array<SlotText, 4> texts = {{{"21", "1;2;"}, {"0a", "Привет, мир;"}, {"71", line300}, {"", ""}}};
  FillSlots(texts);
  Form14->Button7Click();
  const QByteArray ini = ReadIni();
  EXPECT_TRUE(ini.contains("[Commands]\r\n"));
  EXPECT_TRUE(ini.contains(QByteArray::fromStdString(Cp("Params2=Привет, мир;\r\n"))));
  EXPECT_TRUE(ini.contains("Params3=" + line300.toLatin1() + "\r\n"));  // saved whole
  EXPECT_TRUE(ini.contains("AccessPassword=123456"));                  // the rest stays
  // The eight keys in the order the window writes them.
  qsizetype at = 0;
  // Each search starts where the previous key was found, so a key written too early is not found
  // again and gives -1. That fails even for the first key, where at - 1 is -1.
  for (const char* key : {"Code1=", "Params1=", "Code2=", "Params2=", "Code3=", "Params3=", "Code4=", "Params4="}) {
    const qsizetype found = ini.indexOf(key, at);
    EXPECT_GT(found, at - 1) << key;
    at = found;
  }

  // A reply on slot 1 and a password the restore must not touch.
  Form14->Button1Click();
  Form14->Edit5->setText("777777");
  const QString reply = Form14->Edit3->text();
  // A code and a command line are changed after the save, so a restore that did nothing would be
  // noticed.
  Form14->Edit6->setText("ff");
  Form14->Edit13->setText("changed;");
  Form14->Button8Click();
  EXPECT_EQ(Form14->Edit6->text(), "21");
  EXPECT_EQ(Form14->Edit1->text(), "1;2;");
  EXPECT_EQ(Form14->Edit12->text(), "0a");
  EXPECT_EQ(Form14->Edit7->text(), "Привет, мир;");
  EXPECT_EQ(Form14->Edit18->text(), "71");
  EXPECT_EQ(Form14->Edit13->text(), line300.left(299));  // restored as its first 299
  EXPECT_EQ(Form14->Edit24->text(), "");
  EXPECT_EQ(Form14->Edit19->text(), "");
  EXPECT_EQ(Form14->Edit3->text(), reply);
  // The restore leaves the reply of slot 1 usable: its result stays and so does its query button.
  EXPECT_TRUE(Form14->SpeedButton2->isEnabled());
  EXPECT_EQ(Form14->Edit5->text(), "777777");
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

// The starting file has only [Communication]. A missing key must empty its edit, not leave the
// typed text standing.
TEST_F(CommandWindowTest, RestoreWithoutTheSectionEmptiesTheSlots) {
  FillSlots({{{"21", "a;"}, {"22", "b;"}, {"23", "c;"}, {"24", "d;"}}});
  Form14->Button8Click();
  for (int i = 0; i < TForm14::kSlotCount; ++i) {
    EXPECT_TRUE(Form14->SlotAt(i).code->text().isEmpty());
    EXPECT_TRUE(Form14->SlotAt(i).line->text().isEmpty());
  }
  // Only two of the eight keys are present: the 14-digit code comes back as its first nine, and
  // the edits of the six absent keys stay empty.
  WriteIni("[Commands]\r\nCode1=12345678901234\r\nParams4=x;\r\n");
  Form14->Button8Click();
  EXPECT_EQ(Form14->Edit6->text(), "123456789");  // a code key holds at most nine
  EXPECT_EQ(Form14->Edit19->text(), "x;");
  EXPECT_TRUE(Form14->Edit1->text().isEmpty());
}

// Slots restored from a file written by hand (Windows-1251, CR LF) and saved again: a
// code or command line longer than its room is restored cut, and saved as restored it
// stays whole in the file.
TEST_F(CommandWindowTest, SavingKeepsALongerValueLeftAsRestored) {
  const QString code = QStringLiteral("12345678901234");
  // Seven characters 50 times make 350, so the restored 299 end inside a word, at "Строк", with no
  // separator.
  const QString line = QStringLiteral("Строка;").repeated(50);
  const QString cutLine = line.left(299);
  // All eight keys are present, some with no value, and a comment line leads the file. A save that
  // changes nothing can therefore be compared with these bytes one for one.
  const QByteArray file = QByteArray::fromStdString(platform::ToCp1251(
      QStringLiteral("; команды кассы\r\n[Communication]\r\nAccessPassword=123456\r\n[Commands]\r\nCode1=") + code +
      QStringLiteral("\r\nParams1=") + line +
      QStringLiteral("\r\nCode2=21\r\nParams2=1;2;\r\nCode3=\r\nParams3=\r\nCode4=\r\nParams4=\r\n")));
  const struct Case {
    const char* name;
    // Runs between restore and save. The two X edits keep the length of the restored text (9 and
    // 299 characters), so a save that compared lengths alone would wrongly keep the long value.
    std::function<void()> edit;
    QString code1, params1, code2;  // the keys' values after the save
  } cases[] = {
      {"left as restored", [] {}, code, line, "21"},
      {"code's last character changed", [] { Form14->Edit6->setText("12345678X"); }, "12345678X", line, "21"},
      {"command line's last character changed", [&] { Form14->Edit1->setText(cutLine.left(298) + 'X'); }, code,
       cutLine.left(298) + 'X', "21"},
      {"both emptied",
       [] {
         Form14->Edit6->clear();
         Form14->Edit1->clear();
       },
       "", "", "21"},
      {"a code that fits, changed", [] { Form14->Edit12->setText("22"); }, code, line, "22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(file);
    Form14->Button8Click();
    // Without this cut the case would prove nothing about keeping the longer value, so the test
    // stops here.
    ASSERT_EQ(Form14->Edit6->text(), code.left(9));
    ASSERT_EQ(Form14->Edit1->text(), cutLine);
    c.edit();
    Form14->Button7Click();
    const QString ini = IniFile();
    const auto stored = [&](const char* key) {
      // An absent key reads as <missing>, which keeps it apart from the empty value expected after
      // both edits are emptied.
      return platform::ReadProfileValue(ini, "Commands", key).value_or("<missing>").toStdString();
    };
    EXPECT_EQ(stored("Code1"), c.code1.toStdString());
    EXPECT_EQ(stored("Params1"), c.params1.toStdString());
    EXPECT_EQ(stored("Code2"), c.code2.toStdString());
    EXPECT_EQ(stored("Params2"), "1;2;");
    // True only for the first case. There the whole file must be unchanged, comment line and key
    // order included.
    if (c.code1 == code && c.params1 == line && c.code2 == "21") {
      EXPECT_EQ(ReadIni().toStdString(), file.toStdString());
    }
    EXPECT_TRUE(presenter_.messages().isEmpty());
  }
}

TEST_F(CommandWindowTest, ASaveThatCannotBeWrittenIsReportedOnceWithEveryKey) {
  // The configuration file's name taken by a folder: nothing can be written there.
  const QString elsewhere = ws_.Path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/qzinit.ini")));
  // The window looks for qzinit.ini in the current directory, so moving there is what makes the
  // save meet the folder.
  QDir::setCurrent(elsewhere);
  FillSlots({{{"21", "a;"}, {"22", "b;"}, {"23", "c;"}, {"24", "d;"}}});
  Form14->Button7Click();
  const QStringList shown = presenter_.messages();
  // Eight keys fail but the user sees one message, which lists them all.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Не удалось записать файл ") + elsewhere + QStringLiteral("/qzinit.ini")))
      << shown[0].toStdString();
  EXPECT_TRUE(shown[0].endsWith(QStringLiteral(
      "Значения [Commands] Code1, [Commands] Params1, [Commands] Code2, [Commands] Params2, [Commands] Code3, "
      "[Commands] Params3, [Commands] Code4, [Commands] Params4 не сохранены.")))
      << shown[0].toStdString();
  EXPECT_TRUE(QFileInfo(elsewhere + QStringLiteral("/qzinit.ini")).isDir());
  // The current directory belongs to the whole process, so it goes back to the workspace.
  QDir::setCurrent(ws_.Path(QString()));
}

TEST_F(CommandWindowTest, TheConnectionLoadsTheHeightAndTheSlots) {
  const int designed = Form14->frameGeometry().height();
  EXPECT_EQ(Form14->height(), 599);
  EXPECT_EQ(Form14->width(), 837);
  // Counts 1 to 3 give frame heights 144 apart: 182, 326, 470. Anything else keeps the designed
  // height. 4294967297 is 2^32 + 1 and would pass for 1 if it were cut to 32 bits.
  const struct {
    const char* numCmd;  // nullptr: no key
    int height;          // 0: the designed height
  } cases[] = {{"1", 182}, {"2", 326}, {"3", 470}, {"4", 0},          {"7", 0},
               {"0", 0},   {"-2", 0},  {"abc", 0}, {"4294967297", 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numCmd ? c.numCmd : "missing");
    // The previous case may have shrunk the window, and cases that expect the designed height need
    // it back first.
    Form14->resize(837, 599);
    QByteArray ini = "[Commands]\r\nCode2=80\r\nParams2=p;\r\n";
    if (c.numCmd) ini += QByteArray("NumCmd=") + c.numCmd + "\r\n";
    WriteIni(ini);
    Form14->LoadFromConfig(IniFile());
    EXPECT_EQ(Form14->frameGeometry().height(), c.height ? c.height : designed);
    // The slots load whatever the count is: slot 2 is filled even with NumCmd=1.
    EXPECT_EQ(Form14->Edit12->text(), "80");
    EXPECT_EQ(Form14->Edit7->text(), "p;");
    EXPECT_TRUE(Form14->Edit6->text().isEmpty());
  }
}

TEST_F(CommandWindowTest, AShortWindowShowsOnlyTheFirstSlotsAndEveryButton) {
  // Listed in slot order: the third slot sits in GroupBox4 and the fourth in GroupBox3.
  const std::array<QGroupBox*, 4> boxes = {Form14->GroupBox1, Form14->GroupBox2, Form14->GroupBox4, Form14->GroupBox3};
  for (int count : {1, 2, 3, 4}) {
    SCOPED_TRACE(count);
    Form14->resize(837, 599);
    Form14->ApplySlotCount(count);
    // The checks run while the window is shown, because a hidden widget has an empty visible
    // region.
    presenter_.onModal = [&](QDialog* form) {
      for (int i = 0; i < TForm14::kSlotCount; ++i) {
        SCOPED_TRACE(i);
        if (i < count) {
          // The visible part equals the whole box, so the window's edge clips nothing.
          EXPECT_EQ(boxes[i]->visibleRegion().boundingRect(), boxes[i]->rect());
        } else {
          EXPECT_TRUE(Form14->SlotAt(i).code->visibleRegion().isEmpty());
        }
      }
      for (QWidget* b : {static_cast<QWidget*>(Form14->Button6), static_cast<QWidget*>(Form14->Button7),
                         static_cast<QWidget*>(Form14->Button8), static_cast<QWidget*>(Form14->Button2)}) {
        EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << b->objectName().toStdString();
      }
      const QByteArray dir = qgetenv("QZ_TEST_BINARY_DIR");
      // Pictures are saved only when the variable is set, and they have no say in whether the test
      // passes.
      if (!dir.isEmpty()) {
        const QString shots = QString::fromLocal8Bit(dir) + QStringLiteral("/screenshots");
        QDir().mkpath(shots);
        form->grab().save(shots + QStringLiteral("/Form14-%1.png").arg(count));
      }
      return QDialog::Rejected;
    };
    ui::ShowModal(Form14);
  }
}

}  // namespace
}  // namespace consoletest
