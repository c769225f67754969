/*
 * Converts parameter lines to file bytes and back, and reads the two kinds of flag line, which
 * follow different rules: an empty line counts as checked for a first-line flag and as unchecked
 * for a last-line one.
 */
#include "network/server_params_file.h"

#include <QFileInfo>

#include "platform/cp1251.h"
#include "platform/textfile.h"

namespace network {

QByteArray EncodeParamsFile(const QStringList& lines) { return platform::EncodeTextLines(lines); }

ParamsFileLines DecodeParamsFile(const QByteArray& bytes, const LineLimits& limits) {
  ParamsFileLines out;
  const QStringList lines = platform::SplitLines(platform::DecodeText(bytes));
  // The shorter of file and limits ends the loop, so further lines in the file are ignored without
  // a message.
  for (qsizetype i = 0; i < lines.size() && i < static_cast<qsizetype>(limits.size()); ++i) {
    const int limit = limits[static_cast<size_t>(i)];
    if (limit > 0 && platform::Cp1251Length(lines[i]) > limit) {
      out.refusedLine = static_cast<int>(i) + 1;
      out.refusedLimit = limit;
      break;
    }
    out.lines.append(lines[i]);
  }
  return out;
}

QString FlagLine(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

bool FirstLineFlag(const QString& line) { return !line.startsWith(u'0'); }

// Scans the digits without converting them, so no length can overflow: " +07" is checked at the 7,
// while "0.5" stops at the point and is unchecked.
bool LastLineFlag(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
  if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) ++i;
  for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
    if (line[i] != u'0') return true;
  return false;
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + u'.' + suffix;
}

}  // namespace network
