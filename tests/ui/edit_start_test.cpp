// An edit narrower than its texts: what the program sets shows from its first character
// and whole as the tool tip; what the engineer types goes where typed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/edit_start.h"

namespace {

void Press(QLineEdit* edit, Qt::Key key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(edit, &press);
}

TEST(ShowTextFromStart, TheProgramsTextsFromTheStartTypingWhereTyped) {
  QLineEdit edit(QStringLiteral("0000"));
  edit.resize(60, edit.sizeHint().height());
  ui::ShowTextFromStart(&edit);
  EXPECT_EQ(edit.toolTip(), QStringLiteral("0000"));  // the designer's text, too

  const QString reason = QStringLiteral("Ошибка приема данных! Неверная контрольная сумма!");
  edit.setText(reason);
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(edit.toolTip(), reason);
  edit.setText(QStringLiteral("0006"));
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(edit.toolTip(), QStringLiteral("0006"));

  Press(&edit, Qt::Key_End);
  Press(&edit, Qt::Key_1, QStringLiteral("1"));
  Press(&edit, Qt::Key_2, QStringLiteral("2"));
  EXPECT_EQ(edit.text(), QStringLiteral("000612"));
  EXPECT_EQ(edit.cursorPosition(), 6);
  EXPECT_EQ(edit.toolTip(), QStringLiteral("000612"));

  edit.setText(reason);  // the program's next text: from the start again
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(edit.toolTip(), reason);
  edit.clear();
  EXPECT_EQ(edit.toolTip(), QString());
}

TEST(ShowTextFromStart, ATextSetAgainUnchangedShowsFromTheStartTooWhereTheEngineerMovesStay) {
  QLineEdit edit;
  edit.resize(60, edit.sizeHint().height());
  ui::ShowTextFromStart(&edit);
  const QString reason = QStringLiteral("Таймаут устройства! Ошибка!");
  edit.setText(reason);
  ASSERT_EQ(edit.cursorPosition(), 0);
  edit.setText(reason);  // a second failed exchange: no change of text, the cursor sent to the end
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(edit.toolTip(), reason);

  Press(&edit, Qt::Key_End);  // the engineer reads the end
  EXPECT_EQ(edit.cursorPosition(), reason.size());
  QCoreApplication::processEvents();
  EXPECT_EQ(edit.cursorPosition(), reason.size());
  Press(&edit, Qt::Key_Home);
  QCoreApplication::processEvents();
  edit.setText(reason);
  EXPECT_EQ(edit.cursorPosition(), 0);
}

TEST(ShowTextFromStart, AToolTipTheEditHadStaysAboveTheText) {
  QLineEdit edit;
  const QString hint = QStringLiteral("Формат - доменное имя");
  edit.setToolTip(hint);
  ui::ShowTextFromStart(&edit);
  EXPECT_EQ(edit.toolTip(), hint);
  const QString name = QStringLiteral("SERVICE-01.KYIV-CENTRAL.EXAMPLE-CORP.UA");
  edit.setText(name);
  EXPECT_EQ(edit.toolTip(), hint + QLatin1Char('\n') + name);
  edit.clear();
  EXPECT_EQ(edit.toolTip(), hint);
}

}  // namespace
