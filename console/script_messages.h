// The texts a script run shows: message boxes and monitor lines.
#pragma once

#include <QString>

namespace console::script_text {

// Starting a run.
QString NoFileSelected();      // "Внимание! Файл не выбран!"
QString FileNotFound();        // "Внимание! Файл не найден!"
QString FileUnreadable();
QString EndOfFile();           // "Конец файла!"

// Declaration states.
QString DeclareBegAgain();
QString NewOutsideSection();
QString DeclareEndMisplaced();
QString SetSectionWrong();
QString IfOutsideSection();
QString StatementOutsideSection();
QString PrintOutsideSection();
QString DeclarationMisplaced();

// Malformed statements.
QString SetMalformed();
QString SetUnknownVariable();
QString WhileNoOperator();
QString IfNoOperator();
QString VariableError();
QString FirstParameterError();
QString SecondParameterError();
QString OperationError();
QString ResultError();

// Commands.
QString CommandTimeout();      // "Ошибка выполнения команды. Таймаут"
QString BadChecksum();         // "Неверная контрольная сумма"
QString CommandFailed();       // "Ошибка выполнения команды"
QString CommentLine(const QString& text);  // "Комментарий:: " + text + "!!!"

// SetSpeed.
QString SetSpeedLine(const QString& port, const QString& speedText);
QString PortReopened();        // "Подключение порта - успешно!"
QString PortReopenFailed();    // "Ошибка подключения порта!"

// Faults that end the run, each naming the script line (counted from 1).
QString NotANumber(int line);
QString DivisionByZero(int line);
QString NegativeDelay(int line);
QString WrongCommandCode(int line);
QString ShortCommandLine(int line);
QString DataTooLong(int line);
QString SetSpeedNotSerial(int line);
QString TooManyVariables(int line);
QString TooManyIfs(int line);
QString TooManyWhiles(int line);
QString IfTooDeep(int line);
QString WhileTooDeep(int line);
QString TooManyParameters(int line);
QString FieldOutOfRange(int line);
QString ValueTooLong(int line);
QString NoOpenIf(const QString& keyword, int line);
QString NoOpenWhile(int line);

// The line number of Continue and Step that is no integer.
QString BadLineNumber();
// A line count that cannot grow any further.
QString LineNumberTooLarge();

}  // namespace console::script_text
