// Goods window: loads a goods file into the list and programs the list line by line (24h).
#include "sales/goods_window.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "link/reply.h"
#include "platform/cp1251.h"
#include "sales/goods_file.h"
#include "sales/goods_loading.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/session_state.h"
#include "ui/presenter.h"
#include "ui/progress.h"

TForm20* Form20 = nullptr;

namespace {

const QString kPasswordField = QStringLiteral("Пароль");
const QString kGoodsFilter = QStringLiteral("Product filse -  ART (*.ART *.art);;AllFiles (*)");
const QString kDefaultSuffix = QStringLiteral("ART");
const QString kTimeoutNotice = QStringLiteral("Ошибка! Таймаут устройства! ");

QString StartFolder() {
  // The working folder may be empty; the process's current folder then stands in.
  const QString dir = session::State().WorkDir;
  return dir.isEmpty() ? QDir::currentPath() : dir;
}

// A typed name without a suffix that names no file gets the default one.
QString WithDefaultSuffix(const QString& path) {
  const QFileInfo info(path);
  // "list" becomes "list.ART" unless a file named "list" exists; "list.txt" is kept as typed.
  if (!info.suffix().isEmpty() || info.exists()) return path;
  return path + QLatin1Char('.') + kDefaultSuffix;
}

}  // namespace

TForm20::TForm20(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form20"));
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button1, &QPushButton::clicked, this, &TForm20::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm20::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm20::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm20::Button4Click);
}

// Read from the memo on each call, so lines edited by hand are what gets programmed, not the file
// as it was loaded.
QStringList TForm20::GoodsList() const { return sales::GoodsListRecords(Memo1->toPlainText()); }

QString TForm20::GoodsFileName() const { return Label3->text(); }

bool TForm20::ChooseGoodsFile() {
  const QString chosen = ui::OpenFileName(QString(), kGoodsFilter, StartFolder());
  // Cancelling returns before the label or the list is touched.
  if (chosen.isEmpty()) return false;
  const QString path = WithDefaultSuffix(chosen);
  // Set before the file is read, so after a failed read the label names the new file while the
  // memo still holds the earlier list.
  Label3->setText(path);
  QString error;
  const std::optional<QStringList> records = sales::ReadGoodsFile(path, &error);
  if (!records) {
    ui::ShowMessage(QStringLiteral("Не удалось открыть файл \"%1\": %2.").arg(QDir::toNativeSeparators(path), error));
    return true;
  }
  // A copy, because DropOverlongRecords edits its argument in place and the result is const.
  QStringList list = *records;
  const std::vector<int> overlong = sales::DropOverlongRecords(list);
  // Replaces the whole memo, including any edits made by hand.
  Memo1->setPlainText(sales::GoodsListText(list));
  if (!overlong.empty()) ui::ShowMessage(sales::OverlongRecordsMessage(overlong));
  return true;
}

void TForm20::Button1Click() { ChooseGoodsFile(); }

void TForm20::Button2Click() {
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  // Taken once, so the bar's range and the lines sent come from the same list.
  const QStringList records = GoodsList();
  // An empty list keeps a range of one so that the bar shows empty, not busy.
  ui::SetProgressRange(ProgressBar1, 0, std::max(static_cast<int>(records.size()), 1));
  ui::SetProgressPosition(ProgressBar1, 0);
  const sales::GoodsLoadSummary summary =
      sales::LoadGoods(platform::ToCp1251(Edit1->text()), records, [this](const sales::GoodsLineResult& line) {
        // A record refused before sending leaves the earlier reply in place; one the link sent
        // nothing for stores null.
        if (line.sent) session::State().LastReply = line.reply;
        ui::AddProgress(ProgressBar1, 1);
        if (line.reply != nullptr && line.reply->Has(qzlink::StatusTimeout)) StatusBar1->showMessage(kTimeoutNotice);
        // Draws at once; update() would only queue the painting until events are processed.
        repaint();
      });
  ui::ShowMessage(sales::GoodsLoadMessage(summary));
}

// Empties the list only; the file name in Label3 stays.
void TForm20::Button3Click() { Memo1->clear(); }

void TForm20::Button4Click() { close(); }

#include "moc_goods_window.cpp"
