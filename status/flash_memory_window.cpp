// Flash memory window: F0h clears the flash; F1h reads it block by block into a dump file,
// repeating a refused block up to the typed limit; F2h writes a dump file back in blocks
// of 50 bytes. Between blocks the window pumps its messages once so that "Остановить"
// (or Esc, or closing the window) can stop the transfer. A read replaces the dump file
// only when it is complete; one that ends early, or cannot take the file's place, keeps its
// bytes in "<name>.part" (or the first free "<name>.part.N").
#include "link/reply.h"

#include "status/flash_memory_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "link/link.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/flash_dump.h"
#include "status/window_flags.h"
#include "ui/presenter.h"
#include "ui/progress.h"

// Runs the transfers between the register's flash and a dump file, and the clearing of the flash.
// Button3Click and Button4Click check the inputs, ask for confirmation, reset the display with
// StartTransfer and hand their block loop to RunTransfer. After each good block that does not end
// the loop early, BlockDone updates the display and pumps messages; that is how a click, Esc or a
// close request can set StopRequested while the loop is running. Reads end in FinishRead, which
// either puts the dump in place or keeps the partial bytes, and reports the outcome.
TForm7* Form7 = nullptr;

namespace {

constexpr int kClearFlash = 0xF0;
constexpr int kReadBlock = 0xF1;
constexpr int kWriteBlock = 0xF2;

// The typed bounds: the start edit holds at most 10 digits, the count edit 9.
constexpr long long kMaxStart = 9999999999LL;
// The sum of both limits is 10999999998, so start + count cannot overflow in 64-bit arithmetic.
constexpr long long kMaxCount = 999999999LL;

const QString kPasswordField = QStringLiteral("Пароль");
const QString kStartField = QStringLiteral("Адрес начала данных (номер байта)");
const QString kCountField = QStringLiteral("Количество байтов для чтения.записи");
const QString kRepeatField = QStringLiteral("Количество повторов при ошибке");
const QString kFilter = QStringLiteral("Бинарные файлы (*.bin *.BIN);;Все файлы (*)");
const QString kConfirmCaption = QStringLiteral("Подтверждение");
const QString kReadDone = QStringLiteral("Успешно. Чтение данных завершено.");
const QString kWriteDone = QStringLiteral("Успешно. Запись данных завершена.");
const QString kReadStopped = QStringLiteral("Чтение данных остановлено пользователем.");
const QString kBadBlock = QStringLiteral("Информация переданная регистратором неверна. Чтение данных остановлено.");

QString Number(long long value) { return QString::number(value); }

// Turns the transfer and close buttons off while a transfer runs (it pumps messages
// between blocks) and back to what they were when it ends.
class TransferButtons {
 public:
  explicit TransferButtons(std::initializer_list<QWidget*> buttons) {
    for (QWidget* b : buttons) {
      // The state has to be recorded before the button is turned off, or the destructor would
      // restore every button as disabled.
      kept_.push_back({b, b->isEnabled()});
      b->setEnabled(false);
    }
  }
  ~TransferButtons() {
    for (const auto& [button, enabled] : kept_) button->setEnabled(enabled);
  }
  // A copy would restore the buttons a second time, when it is destroyed.
  TransferButtons(const TransferButtons&) = delete;
  TransferButtons& operator=(const TransferButtons&) = delete;

 private:
  std::vector<std::pair<QWidget*, bool>> kept_;
};

}  // namespace

TForm7::TForm7(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit1);
  setObjectName(QStringLiteral("Form7"));
  setWindowFlags(status::kNoCloseBoxFlags);
  Edit3->setText(session::DefaultAccessPassword());
  connect(Edit4, &QLineEdit::textChanged, this, &TForm7::Edit4Change);
  connect(Edit5, &QLineEdit::textChanged, this, &TForm7::Edit5Change);
  connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm7::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm7::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm7::Button5Click);
  connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
}

// Reading needs both bounds, so its button waits until EditChange has seen them. Writing is
// offered at once, because Button4Click can take the bounds from the file's name. Clearing
// StopRequested drops a stop pressed while nothing was running.
void TForm7::FormActivate() {
  Button3->setEnabled(false);
  Button4->setEnabled(true);
  StopRequested = false;
}

void TForm7::keyPressEvent(QKeyEvent* event) {
  // Plain Esc is consumed here and does not reach the base class; Esc with a modifier does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Button5Click();
    event->accept();
    return;
  }
  ui::Form::keyPressEvent(event);
}

void TForm7::closeEvent(QCloseEvent* event) {
  // The block loop is still on the stack below this event, so the close is refused for now. The
  // stop flag ends the loop after the current block, and RunTransfer then closes the window.
  if (transferring_) {
    Button5Click();
    closeAfterTransfer_ = true;
    event->ignore();
    return;
  }
  ui::Form::closeEvent(event);
}

void TForm7::Edit4Change() { EditChange(true); }
void TForm7::Edit5Change() { EditChange(false); }

// The start is checked as a 64-bit number, the count as a 32-bit one.
void TForm7::EditChange(bool startEdit) {
  // An empty edit is not reported as an error, since it occurs normally while a bound is being
  // retyped; it only turns the buttons off.
  if (Edit4->text().isEmpty() || Edit5->text().isEmpty()) {
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    return;
  }
  // Only the edit that changed is parsed. The other one, and the allowed ranges, are checked by
  // ReadRange when a transfer is asked for.
  const std::optional<long long> value = platform::ParseIntStrict(startEdit ? Edit4->text() : Edit5->text());
  if (!value || (!startEdit && (*value < INT_MIN || *value > INT_MAX))) {
    ui::ShowMessage(QStringLiteral("Ошибка! Только десятичные цифры!"));
    return;
  }
  Button3->setEnabled(true);
  Button4->setEnabled(true);
}

// The start is checked first, and a bad start returns before the count is looked at, so one click
// complains about one field at most.
std::optional<TForm7::FlashRange> TForm7::ReadRange() const {
  const std::optional<long long> start = session::CheckInteger(Edit4->text(), 0, kMaxStart, kStartField);
  if (!start) return std::nullopt;
  const std::optional<long long> count = session::CheckInteger(Edit5->text(), 0, kMaxCount, kCountField);
  if (!count) return std::nullopt;
  return FlashRange{*start, *count};
}

void TForm7::StartTransfer(long long start) {
  StopRequested = false;
  ui::SetProgressRange(CGauge1, 0, 100);
  ui::SetProgressPosition(CGauge1, 0);
  Edit6->setText(Number(start));
}

// Expects blocks to return normally when the transfer is over, whether finished, stopped or
// failed. The closing messages are shown from inside blocks, so a close asked for while one of
// them is open is deferred as well.
void TForm7::RunTransfer(const std::function<void()>& blocks) {
  {
    // The inner scope ends before the close below, so the buttons already have their earlier
    // states back when the window closes.
    TransferButtons busy{Button1, Button2, Button3, Button4};
    transferring_ = true;
    blocks();
    // This must be false before close() is called, or closeEvent would refuse the close again.
    transferring_ = false;
  }
  // The exchange also resets the request, so a later transfer does not close the window by itself.
  if (std::exchange(closeAfterTransfer_, false)) close();
}

bool TForm7::BlockDone(int64_t address, int64_t start, int64_t count) {
  // The new address and gauge are set before the pump, which gives them a chance to be painted
  // between blocks.
  ShowProgress(address, start, count);
  ui::ProcessMessages();
  return !StopRequested;
}

void TForm7::ShowReply(const qzlink::TReply& reply) {
  Edit1->setText(session::ResultCodeText(reply));
  Edit2->setText(status::StatusBytesText(reply.StatusBytes));
}

void TForm7::ShowProgress(int64_t address, int64_t start, int64_t count) {
  Edit6->setText(Number(address));
  ui::SetProgressPosition(CGauge1, status::FlashGauge(address - start, count));
}

void TForm7::Button2Click() {
  // The password is checked before the question is asked, and nothing is sent unless the answer is
  // Yes.
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  if (ui::MessageBox(QStringLiteral("Обнулить флеш-память регистратора? Все данные флеш-памяти будут стерты."),
                     QStringLiteral("Обнуление флеш-памяти"), ui::Buttons::YesNo) != ui::Reply::Yes) {
    return;
  }
  qzlink::TReply* reply = qzlink::SendCommand(kClearFlash, platform::ToCp1251(Edit3->text()) + ";");
  if (!session::KeepReply(reply)) return;
  Edit1->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Ошибка обнуления флеш-памяти:\n  "))) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
  ShowReply(*reply);
}

void TForm7::Button3Click() {
  // Taken before any exchange, so that Edit8 can show the waits of this read alone, as the
  // difference from this base.
  const int waitBase = qzlink::GetWaitCount();
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  const std::optional<long long> limit = session::CheckInteger(Edit7->text(), 0, INT_MAX, kRepeatField);
  if (!limit) return;
  const std::optional<FlashRange> range = ReadRange();
  if (!range) return;
  const long long start = range->start;
  const long long count = range->count;

  QString path = ui::SaveFileName(QStringLiteral("Запись данных в регистратор"), kFilter, QDir::currentPath());
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bin");
  if (ui::MessageBox(QStringLiteral("Данные будут записаны в выбранный файл. Продолжать?"), kConfirmCaption,
                     ui::Buttons::OkCancel) != ui::Reply::Ok) {
    ui::ShowMessage(QStringLiteral("Чтение данных из флеш-памяти отменено!"));
    return;
  }

  StartTransfer(start);
  status::DumpTarget target;
  // Begin comes before the first command, so a folder or name that cannot be used is reported
  // without reading anything from the register.
  if (const platform::FileResult begun = target.Begin(path); !begun) {
    ui::ShowMessage(QStringLiteral("Не удалось создать файл ") + target.Shown() + QStringLiteral(": ") + begun.reason +
                    QStringLiteral("! Чтение данных отменено."));
    return;
  }
  // A count of 0 sends no command. The read is finished as complete at once, with no bytes
  // appended to the target.
  if (count <= 0) return FinishRead(target, {true, kReadDone});
  // FinishRead runs inside the transfer too, so the file is settled before a deferred close can
  // happen. The limit fits an int because CheckInteger was given INT_MAX as its upper bound.
  RunTransfer([&] { FinishRead(target, ReadBlocks(target, start, count, static_cast<int>(*limit), waitBase)); });
}

namespace {

// A read that covered what it could: success, or how many bytes it got when the register
// ended it early.
QString ReadCompleteMessage(int64_t received, int64_t count) {
  if (received >= count) return kReadDone;
  return QStringLiteral("Чтение данных завершено не полностью! Прочитано байтов: ") + Number(received) +
         QStringLiteral(" из ") + Number(count) + QStringLiteral(".");
}

}  // namespace

// One F1h block after another until the count is covered, a block comes back short, or
// something stops the read.
TForm7::ReadEnd TForm7::ReadBlocks(status::DumpTarget& target, int64_t start, int64_t count, int limit,
                                   int waitBase) {
  // The password is taken once, so editing the field during the transfer does not affect later
  // blocks.
  const std::string password = platform::ToCp1251(Edit3->text());
  const int64_t end = start + count;
  int64_t address = start;
  int64_t received = 0;
  int repeatTotal = 0;
  for (;;) {
    QString failure;
    const qzlink::TReply* reply =
        ExchangeReadBlock(status::FlashReadData(password, address), limit, waitBase, repeatTotal, &failure);
    // The failure text may be empty here; FinishRead then adds no line for it.
    if (reply == nullptr) return {false, failure};
    const int64_t announced = status::AnnouncedByteCount(reply->Field(0));
    // The last block may bring more than is still wanted. With a count of 120 and blocks of 50,
    // the third call takes min(20, 50) = 20 bytes, so the dump never grows past the count.
    if (std::optional<QString> bad = AppendBlock(*reply, std::min(count - received, announced), target, received))
      return {false, *bad};
    // A block announcing fewer than 50 bytes marks the end of what the register gives. This ends
    // the read as complete, so the dump replaces the target even if it holds less than the count,
    // and the message tells how much was read. An announced count of 0 or below ends here as well,
    // with nothing appended.
    if (announced < status::kFlashBlockBytes) return {true, ReadCompleteMessage(received, count)};
    // The address moves by the announced count, not by the bytes kept, and is held at INT64_MAX
    // instead of overflowing on an absurd announcement.
    address = announced > INT64_MAX - address ? INT64_MAX : address + announced;
    if (!BlockDone(address, start, count)) return {false, kReadStopped};
    if (address >= end) return {true, ReadCompleteMessage(received, count)};
  }
}

// Sends the same request again while the reply is refused. A limit of 0 means one attempt, and a
// limit of 2 means three at most. A missing reply or a timeout ends the read at once and is not
// repeated. The retries of a block are added to repeatTotal only when the block finally succeeds.
qzlink::TReply* TForm7::ExchangeReadBlock(const std::string& data, int limit, int waitBase, int& repeatTotal,
                                          QString* failure) {
  for (int r = 0;; ++r) {
    qzlink::TReply* reply = qzlink::SendCommand(kReadBlock, data);
    if (!session::KeepReply(reply)) return nullptr;
    Edit8->setText(Number(qzlink::GetWaitCount() - waitBase));
    // Tested before ShowReply, so after a timeout Edit1 and Edit2 still show the reply before it.
    if (reply->Has(qzlink::StatusTimeout)) {
      *failure = QStringLiteral("Ошибка! Таймаут устройства! Чтение данных остановлено.");
      return nullptr;
    }
    ShowReply(*reply);
    if (session::ReplyIsGood(*reply)) {
      repeatTotal += r;
      return reply;
    }
    if (r >= limit) {
      *failure = QStringLiteral("Ошибка чтения данных из флеш-памяти. \nЧтение данных остановлено. ErrCode=") +
                 session::ResultCodeText(*reply);
      return nullptr;
    }
    Edit8->setText(Number(repeatTotal + r + 1));
  }
}

// Writes the good bytes first and judges the field afterwards, so the bytes in front of a bad pair
// still reach the file and can be kept. A file error is reported in preference to a bad field.
std::optional<QString> TForm7::AppendBlock(const qzlink::TReply& reply, int64_t wanted, status::DumpTarget& target,
                                           int64_t& received) {
  const status::HexBlock block = status::DecodeHexBlock(reply.Field(1), wanted);
  const int64_t before = target.Written();
  const platform::FileResult appended = target.Append(block.bytes);
  // The growth of the file is counted, not the size of the block, because a failed write may have
  // stored part of it.
  received += target.Written() - before;
  if (!appended)
    return QStringLiteral("Ошибка записи в файл ") + target.Shown() + QStringLiteral(": ") + appended.reason +
           QStringLiteral("! Чтение данных остановлено.");
  if (!block.complete) return kBadBlock;
  return std::nullopt;
}

// A complete read takes the dump file's place; any other end, and a complete read whose
// bytes cannot take it, keeps the bytes read in a file beside it, named in the message,
// which says what the dump file holds.
void TForm7::FinishRead(status::DumpTarget& target, const ReadEnd& end) {
  QStringList lines;
  // Until Complete has been tried the target is untouched, so the messages say it holds its
  // earlier content. A failed Complete replaces this with what it actually left there.
  platform::Left left = platform::Left::Earlier;
  if (end.complete) {
    const platform::FileResult done = target.Complete();
    if (done) {
      lines << end.message;
      if (!target.Notice().isEmpty()) lines << target.Notice();
      ui::ShowMessage(lines.join(QLatin1Char('\n')));
      return;
    }
    // A failed Complete falls through to the part-file branch below, so a fully read dump is not
    // lost when it cannot take its place.
    left = done.left;
    lines << QStringLiteral("Не удалось записать файл %1: %2.").arg(target.Shown(), done.reason);
  } else if (!end.message.isEmpty()) {
    lines << end.message;
  }
  // Read before KeepPart, which discards the temporary file or gives it another name.
  const qint64 read = target.Written();
  QString kept;
  const platform::FileResult keeping = target.KeepPart(&kept);
  // Reached with no lines when the link gave no reply to keep. If no byte was read either and
  // nothing failed, no message is shown.
  if (lines.isEmpty() && kept.isEmpty() && keeping) return;  // nothing to say
  if (!kept.isEmpty()) {
    lines << QStringLiteral("Прочитанные байты (%1) сохранены в файле %2; %3.")
                 .arg(Number(read), kept, platform::LeftClause(left, target.Shown()));
  } else if (!keeping) {
    lines << QStringLiteral("Прочитанные байты не сохранены в файле %1: %2. %3")
                 .arg(status::PartPath(target.File()), keeping.reason, platform::LeftSentence(left, target.Shown()));
  } else {
    // No byte was read, so there is no part file to name and only the state of the target is
    // reported.
    lines << platform::LeftSentence(left, target.Shown());
  }
  if (!target.Notice().isEmpty()) lines << target.Notice();
  ui::ShowMessage(lines.join(QLatin1Char('\n')));
}

void TForm7::Button4Click() {
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  const QString path = ui::OpenFileName(QString(), kFilter, QDir::currentPath());
  if (path.isEmpty()) return;

  // The bounds a file name carries come first, so the question can name them.
  if (const std::optional<status::DumpBounds> bounds = status::DumpBoundsFromName(path)) {
    // A line edit cuts a text longer than its maxLength. Without this test an overlong start would
    // become a different, shorter number, and the data would go to the wrong address.
    if (bounds->start.size() > Edit4->maxLength() || bounds->count.size() > Edit5->maxLength()) {
      ui::ShowMessage(QStringLiteral("Границы в имени файла слишком длинные! Запись данных в флеш-память отменена!"));
      return;
    }
    // Setting the edits fires textChanged, so EditChange runs on the new texts as it does on typed
    // ones.
    Edit4->setText(bounds->start);
    Edit5->setText(bounds->count);
  }
  // Covers a name without bounds while the edits are empty, and a name whose start or count text
  // is itself empty.
  if (Edit4->text().isEmpty() || Edit5->text().isEmpty()) {
    ui::ShowMessage(QStringLiteral("Не установлены границы для записи. Чтение остановлено!"));
    return;
  }
  const std::optional<FlashRange> range = ReadRange();
  if (!range) return;
  const long long start = range->start;
  const long long count = range->count;

  QString question = QStringLiteral("Данные будут записаны в флеш-память регистратора. Продолжать?");
  if (count > 0) {
    // The last address is inclusive: start 0 and count 2048 are shown as 0 to 2047.
    question += QStringLiteral("\nАдреса: с ") + Number(start) + QStringLiteral(" по ") +
                Number(start + count - 1) + QStringLiteral(" (") + Number(count) + QStringLiteral(" байт).");
  }
  if (ui::MessageBox(question, kConfirmCaption, ui::Buttons::OkCancel) != ui::Reply::Ok) {
    ui::ShowMessage(QStringLiteral("Запись данных в флеш-память отменена!"));
    return;
  }

  StartTransfer(start);
  status::DumpFile file;
  if (const platform::FileResult opened = file.Open(path); !opened) {
    ui::ShowMessage(QStringLiteral("Не удалось открыть файл ") + path + QStringLiteral(": ") + opened.reason +
                    QStringLiteral("! Запись данных в флеш-память отменена!"));
    return;
  }
  // Nothing to write: the file has been opened, which proves it can be read, but no command is
  // sent.
  if (count <= 0) {
    file.Close();
    ui::ShowMessage(kWriteDone);
    return;
  }
  RunTransfer([&] { WriteBlocks(file, start, count); });
}

// Sends the file in order, its first byte going to start. A count of 120 gives blocks of 50, 50
// and 20 bytes. Any failure or stop ends the loop where it is: blocks already accepted stay in the
// flash, and bytes of the file beyond the count are not used.
void TForm7::WriteBlocks(status::DumpFile& file, int64_t start, int64_t count) {
  const std::string password = platform::ToCp1251(Edit3->text());
  const int64_t end = start + count;
  for (int64_t address = start; address < end;) {
    const int n = static_cast<int>(std::min<int64_t>(end - address, status::kFlashBlockBytes));
    const std::optional<std::string> bytes = file.Next(n);
    // The file holds fewer bytes than the count asks for. The short remainder is not sent, so no
    // block goes out padded with bytes the file does not have.
    if (!bytes) {
      ui::ShowMessage(QStringLiteral("Ошибка! Незапланированный конец файла!\n   Чтение прервано"));
      return;
    }
    qzlink::TReply* reply =
        qzlink::SendCommand(kWriteBlock, status::FlashWriteData(password, address, n, status::BlockToHex(*bytes)));
    if (!session::KeepReply(reply)) return;
    Edit1->setText(session::ResultCodeText(*reply));
    if (!session::JudgeReply(*reply, QStringLiteral("Ошибка записи в флеш-память:\n  "))) return;
    ShowReply(*reply);
    // Passing JudgeReply is not enough: the address moves on only after a reply whose code is
    // exactly 0000.
    if (reply->ErrorCode != "0000") {
      ui::ShowMessage(QStringLiteral("Ошибка записи данных в флеш-память. Запись данных остановлена."));
      return;
    }
    address += n;
    if (!BlockDone(address, start, count)) {
      ui::ShowMessage(QStringLiteral("Запись данных остановлено пользователем."));
      return;
    }
  }
  file.Close();
  ui::ShowMessage(kWriteDone);
}

// Only sets the flag. The running loop sees it after its current block, so a command already sent
// is always carried through to its reply.
void TForm7::Button5Click() { StopRequested = true; }

void TForm7::Button1Click() { close(); }

#include "moc_flash_memory_window.cpp"
