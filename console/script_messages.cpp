/*
 * Holds the wording of the script messages in one place, as functions that build a new QString on
 * each call. A plain text is one UTF-8 literal decoded by U; a fault that must point at a script
 * line goes through AtLine, which puts the line number at the end. Nothing is displayed and no
 * state is kept here, so the functions can be called in any order, and the caller decides between
 * a message box and a monitor line.
 */
#include "console/script_messages.h"

#include "console/script_values.h"
#include "link/link.h"
#include "platform/cp1251.h"

namespace console::script_text {

namespace {

// The literals must arrive as UTF-8 bytes, so the encoding of this source and the compiler's
// execution character set both have to be UTF-8.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A fault message with the script line it happened on.
QString AtLine(const QString& text, int line) { return text + U(" Строка ") + QString::number(line) + "."; }
QString AtLine(const char* utf8, int line) { return AtLine(U(utf8), line); }

}  // namespace

QString NoFileSelected() { return U("Внимание! Файл не выбран!"); }
QString FileNotFound() { return U("Внимание! Файл не найден!"); }
QString FileUnreadable() { return U("Внимание! Файл не удается прочитать!"); }
QString EndOfFile() { return U("Конец файла!"); }

QString DeclareBegAgain() { return U("Ошибка - ошибка в описаниях. DeclareBeg уже был ранее."); }
QString NewOutsideSection() { return U("Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."); }
QString DeclareEndMisplaced() { return U("Ошибка - ошибка в описаниях. Ошибочное расположение DeclareEnd."); }
QString SetSectionWrong() { return U("Ошибка - ошибка в описаниях. Секция определений неверна."); }
QString IfOutsideSection() { return U("Ошибка - ошибка в If-Then. Оператор New расположен вне секции описаний."); }
QString StatementOutsideSection() {
  return U("Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний.");
}
QString PrintOutsideSection() { return U("Ошибка - ошибка в описаниях."); }
QString DeclarationMisplaced() { return U("Ошибка - неверное расположение описания данных."); }

QString SetMalformed() { return U("Ошибка - ошибка в операторе Set."); }
QString SetUnknownVariable() { return U("Ошибка - присвоение несуществующей переменной."); }
QString WhileNoOperator() { return U("Некорректная операция в операторе While - ошибка!"); }
QString IfNoOperator() { return U("Некорректная операция в операторе If - ошибка!"); }
QString VariableError() { return U("Ошибка переменной!"); }
QString FirstParameterError() { return U("Ошибка первого параметра!"); }
QString SecondParameterError() { return U("Ошибка второго параметра!"); }
QString OperationError() { return U("Ошибка операции!"); }
QString ResultError() { return U("Ошибка результата операции!"); }

// The monitor panel shows this text and the next one too, through ReplyArrived, so a rewording
// changes both places.
QString CommandTimeout() { return U("Ошибка выполнения команды. Таймаут"); }
QString BadChecksum() { return U("Неверная контрольная сумма"); }
QString CommandFailed() { return U("Ошибка выполнения команды"); }
QString CommentLine(const QString& text) { return U("Комментарий:: ") + text + U("!!!"); }

// The speed is put in as the text it arrives as: COM3 and 9600 give "SetSpeed Port=COM3
// Speed=9600".
QString SetSpeedLine(const QString& port, const QString& speedText) {
  return U("SetSpeed Port=") + port + U("  Speed=") + speedText;
}
QString PortReopened() { return U("Подключение порта - успешно!"); }
QString PortReopenFailed() { return U("Ошибка подключения порта!"); }

QString NotANumber(int line) { return AtLine("Ошибка - значение не является числом.", line); }
QString DivisionByZero(int line) { return AtLine("Ошибка - деление на ноль.", line); }
QString NegativeDelay(int line) { return AtLine("Ошибка - отрицательная задержка в операторе Delay.", line); }
QString WrongCommandCode(int line) { return AtLine("Неверный код команды!", line); }
QString ShortCommandLine(int line) { return AtLine("Ошибка - командная строка короче 9 символов.", line); }
// The wording is the link's own for this refusal; it is CP1251 text and has to be decoded before
// the line number is added.
QString DataTooLong(int line) {
  return AtLine(platform::FromCp1251(qzlink::RefusalText(qzlink::Refusal::DataTooLong)), line);
}
QString SetSpeedNotSerial(int line) {
  return AtLine("Ошибка - SetSpeed выполняется только при подключении через последовательный порт.", line);
}
// The limits in this and the next five texts are typed out, so a change to kMaxVariables,
// kMaxBlocks, kMaxNesting or kMaxParameters has to be repeated here.
QString TooManyVariables(int line) { return AtLine("Ошибка - больше 100 переменных.", line); }
QString TooManyIfs(int line) { return AtLine("Ошибка - больше 100 операторов If.", line); }
QString TooManyWhiles(int line) { return AtLine("Ошибка - больше 100 операторов While.", line); }
QString IfTooDeep(int line) { return AtLine("Ошибка - вложенность If больше 100.", line); }
QString WhileTooDeep(int line) { return AtLine("Ошибка - вложенность While больше 100.", line); }
QString TooManyParameters(int line) { return AtLine("Ошибка - больше 20 параметров в RunCommand.", line); }
QString FieldOutOfRange(int line) { return AtLine("Ошибка - номер поля ответа вне пределов 0-19.", line); }
// Here the limit is taken from the constant, so the text follows a change of it. It counts bytes,
// not characters.
QString ValueTooLong(int line) {
  return AtLine(U("Ошибка - текст переменной длиннее ") + QString::number(kMaxValueLength) + U(" байт."), line);
}
// The caller names the keyword that lacks its If: "Else" and 12 give "Ошибка - Else без оператора
// If. Строка 12."
QString NoOpenIf(const QString& keyword, int line) {
  return AtLine(U("Ошибка - ") + keyword + U(" без оператора If."), line);
}
QString NoOpenWhile(int line) { return AtLine("Ошибка - EndWhile без оператора While.", line); }

QString BadLineNumber() { return U("Ошибка - номер строки скрипта не является числом."); }
QString LineNumberTooLarge() { return U("Ошибка - номер строки скрипта больше 2147483647."); }

}  // namespace console::script_text
