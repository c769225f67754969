// Logo window: 80h gives the largest logo, 29h sends the packed lines, 31h the size.
#include "link/reply.h"

#include "settings/logo_window.h"

#include <QDir>
#include <QPixmap>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "settings/logo_bitmap.h"
#include "status/window_flags.h"
#include "ui/presenter.h"
#include "ui/progress.h"

TForm6* Form6 = nullptr;

namespace {

constexpr int kPasswordLength = 6;
constexpr int kMaxUploadSide = 10000;
constexpr int kLogoCloseCommand = 0x31;
// The largest logo memory size (bytes) whose count of bits fits a 64-bit number.
constexpr long long kMaxLogoMemory = std::numeric_limits<long long>::max() / 8;
const QString kPasswordField = QStringLiteral("Пароль для программирования");

bool CheckPassword(const QString& text) {
  return session::CheckParam(text, kPasswordField) && session::CheckParamLength(text, kPasswordLength, kPasswordField);
}

// A caption's leading decimal digits (after blanks); 0 without digits.
long long LeadingDecimal(const QString& text) { return platform::ParseIntLenient(text); }

// The kept reply of a logo line or of the closing size: false (with its message) on a
// time-out, a refusal or a reply that cannot be trusted.
bool UploadStepAccepted(const qzlink::TReply& reply) {
  if (reply.Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QStringLiteral("Ошибка! Таймаут устройства!"));
    return false;
  }
  if (!session::ReplyIsGood(reply)) {
    ui::ShowMessage(QStringLiteral("Ошибка записи логотипа"));
    return false;
  }
  return true;
}

}  // namespace

TForm6::TForm6(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form6"));
  setWindowFlags(status::kNoCloseBoxFlags);
  Edit1->setText(session::DefaultAccessPassword());
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);  // a big picture does not grow the window
  connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm6::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::FormActivate() {
  if (!CheckPassword(Edit1->text())) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(platform::ToCp1251(Edit1->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QStringLiteral("Ошибка! Таймаут устройства!"));
    return;
  }
  // The fields of a reply that failed its checksum are no sizes.
  if (!session::ReplyCarriesData(*reply)) {
    ui::ShowMessage(QStringLiteral("Ошибка! Неверные данные в ответе регистратора!"));
    return;
  }
  const QString widthText = platform::FromCp1251(reply->Field(7));
  const long long width = LeadingDecimal(widthText);
  const long long memory = LeadingDecimal(platform::FromCp1251(reply->Field(6)));
  // A memory size whose bits cannot be counted is no size the register can have.
  if (memory > kMaxLogoMemory || memory < -kMaxLogoMemory) {
    ui::ShowMessage(QStringLiteral("Ошибка! Неверные данные в ответе регистратора!"));
    return;
  }
  Label5->setText(widthText);
  // A width of 0 or no number gives no height.
  Label6->setText(width > 0 ? QString::number(memory * 8 / width) : QString());
}

void TForm6::Button2Click() {
  const QString path =
      ui::OpenFileName(QString(), QStringLiteral("BMP файл (*.BMP *.bmp)"), QDir::currentPath());
  if (path.isEmpty()) return;
  const std::optional<QImage> image = settings::LoadLogoBitmap(path);
  if (!image) {
    ui::ShowMessage(QStringLiteral("Невозможно загрузить рисунок: ") + path);
    return;
  }
  picture_ = *image;
  Image1->setPixmap(QPixmap::fromImage(picture_));
  Button3->setEnabled(true);
  Label9->setText(QString::number(picture_.width()));
  Label10->setText(QString::number(picture_.height()));
  const auto smaller = [](QLabel* largest, QLabel* picture) {
    return LeadingDecimal(largest->text()) < LeadingDecimal(picture->text()) ? largest->text() : picture->text();
  };
  Edit2->setText(smaller(Label5, Label9));
  Edit3->setText(smaller(Label6, Label10));
}

void TForm6::Button3Click() {
  const std::optional<long long> width =
      session::CheckInteger(Edit2->text(), 1, kMaxUploadSide, QStringLiteral("Размер для загрузки (по X)"));
  if (!width) return;
  const std::optional<long long> height =
      session::CheckInteger(Edit3->text(), 1, kMaxUploadSide, QStringLiteral("Размер для загрузки (по Y)"));
  if (!height) return;
  if (!CheckPassword(Edit1->text())) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  // A bar without room (a logo under 8 pixels) would be Qt's animated busy bar.
  ui::SetProgressMax(ProgressBar1, std::max(1, static_cast<int>(*width * *height / 8)));
  const std::vector<std::string> lines = settings::PackLogo(picture_, static_cast<int>(*width), static_cast<int>(*height));
  for (size_t n = 0; n < lines.size(); ++n) {
    int err = 0;
    qzlink::TReply* reply = qzlink::SetUserLogo(password, static_cast<int>(n), lines[n], &err);
    if (!session::KeepReply(reply, err) || !UploadStepAccepted(*reply)) return;
    ui::AddProgress(ProgressBar1, settings::kLogoLineBytes);
    repaint();
  }
  const std::string data = password + ";" + platform::ToCp1251(Edit2->text()) + ";" +
                           platform::ToCp1251(Edit3->text()) + ";";
  qzlink::TReply* closing = qzlink::SendCommand(kLogoCloseCommand, data);
  if (!session::KeepReply(closing) || !UploadStepAccepted(*closing)) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
  ui::SetProgressPosition(ProgressBar1, 0);
}

void TForm6::Button1Click() { close(); }

#include "moc_logo_window.cpp"
