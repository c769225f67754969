// Number formatting and parsing that never depend on the process locale.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

// printf-style formatting in the C locale whatever the process locale
// ("%-#.2lf" -> "12.50", never "12,50"). 64-bit integers are written "%lld".
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same, decoded as Windows-1251.
QString FormatQ(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Strict: the whole text is one decimal integer, an optional sign and digits with
// nothing around them (no blanks either), else nullopt. A text that passes can go out
// as typed.
std::optional<long long> ParseIntStrict(const QString& text);
// The whole text, blanks around it allowed, is one decimal integer (an optional sign and
// digits), else nullopt: a number in a register's reply, which may pad its fields.
std::optional<long long> ParseIntTrimmed(const QString& text);
// The whole text, blanks around it allowed, is one number with '.' as decimal point only.
std::optional<double> ParseFloatStrict(const QString& text);
// The whole text, blanks around it allowed, is hexadecimal digits, either case.
std::optional<long long> ParseHexStrict(const QString& text);

// Lenient (atoi/atof style): leading blanks, sign, leading digits; 0 when none.
long long ParseIntLenient(const QString& text);
double ParseFloatLenient(const QString& text);

// Sets LC_NUMERIC to "C" for the whole process (the program calls it at start, after
// the application object is made: that one sets the locale from the environment).
void ForceCNumericLocale();

}  // namespace platform
