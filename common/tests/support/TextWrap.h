// How many lines a text takes in a width when it is broken between words only, as a reader expects of a name
// or a number (a word wider than the width stands alone on its line, never broken within it): the tests' own
// measure of a wrapped cell or caption, apart from the code that wraps it.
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
  }
  return lines + (line.isEmpty() ? 0 : 1);
}

}  // namespace rvtest
