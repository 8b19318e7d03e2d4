// How many lines a text takes in a width when it is broken between words only, as a reader expects of a name
// (a word wider than the width alone is broken within it, a line per width): the tests' own measure of a
// wrapped cell or caption, apart from the code that wraps it.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace rvtest {

inline int WordWrappedLines(const QFontMetrics& Metrics, int Width, const QString& Text) {
  int lines = 0;
  QString line;
  for (const QString& word : Text.split(' ', Qt::SkipEmptyParts)) {
    const QString joined = line.isEmpty() ? word : line + ' ' + word;
    if (Metrics.horizontalAdvance(joined) <= Width) {
      line = joined;
      continue;
    }
    if (!line.isEmpty()) ++lines;
    line = word;
    while (line.size() > 1 && Metrics.horizontalAdvance(line) > Width) {
      qsizetype fits = line.size() - 1;
      while (fits > 1 && Metrics.horizontalAdvance(line.left(fits)) > Width) --fits;
      ++lines;
      line = line.mid(fits);
    }
  }
  return lines + (line.isEmpty() ? 0 : 1);
}

}  // namespace rvtest
