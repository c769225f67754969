/*
 * Builds the program's caption from its version and build date; a QZ_BUILD_DATE defined by the
 * build takes the place of the compiler's date.
 */
#include "session/version.h"

#ifndef QZ_BUILD_DATE
#define QZ_BUILD_DATE __DATE__
#endif

namespace session {

// __DATE__ pads a one-digit day with a blank; simplified() reduces the double blank to one.
QString BuildDate() { return QString::fromLatin1(QZ_BUILD_DATE).simplified(); }

QString ProgramCaption(const QString& version, const QString& buildDate) {
  return QStringLiteral("ПО Quorza (вер. ") + version + QStringLiteral(" от ") + buildDate +
         QLatin1Char(')');
}

QString ProgramCaption() { return ProgramCaption(QString::fromLatin1(ProgramVersion), BuildDate()); }

}  // namespace session
