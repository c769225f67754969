// The program's version and the date it was built.
#pragma once

#include <QString>

namespace session {

inline constexpr const char* ProgramVersion = "8.02";

// "Aug 18 2022": English month, day, year.
QString BuildDate();

// "ПО Quorza (вер. 8.02 от Aug 18 2022)".
QString ProgramCaption(const QString& version, const QString& buildDate);
QString ProgramCaption();

}  // namespace session
