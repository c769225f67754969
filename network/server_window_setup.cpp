/*
 * Sets up a server window and runs its read step, which sends two commands in turn: the domain
 * name, then the address. Both reads write the same code edit, so it ends up with the code of the
 * last reply that got that far.
 */
#include "network/server_window_setup.h"

#include <QLineEdit>

#include "network/server_window_steps.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "status/window_flags.h"
#include "ui/form.h"
#include "ui/presenter.h"

namespace network {

void SetUpServerWindow(ui::Form* form, const QString& name, QLineEdit* password) {
  form->setObjectName(name);
  form->setWindowFlags(status::kToolWindowFlags);
  password->setText(session::DefaultAccessPassword());
}

ParamsFileDialogs ServerFileDialogs(const QString& what, const QString& extension) {
  return {QStringLiteral("Запись параметров ") + what + QStringLiteral(" в файл"),
          QStringLiteral("Чтение параметров ") + what + QStringLiteral(" из файла"), extension};
}

void ReadServerSettings(const QLineEdit* password, int server, int networkNumber, const QString& heading,
                        const ServerEdits& edits) {
  if (!session::CheckParam(password->text(), QStringLiteral("Пароль"))) return;
  const std::string bytes = Cp1251(password);
  // A name that could not be read does not stop the reading, but the reading has failed.
  const int nameRead = ReadDomainName(bytes, server, edits.code, edits.name, edits.useName);
  // -1 means no reply was kept, so the second command is not sent; 0 goes on but withholds the
  // success message below.
  if (nameRead < 0) return;
  if (!ReadServerAddress(bytes, networkNumber, heading, edits.code, edits.address, edits.port, edits.period)) return;
  if (nameRead == 1) ui::ShowMessage(SuccessMessage());
}

}  // namespace network
