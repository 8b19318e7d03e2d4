// Tests that draw or measure text use one face loaded from a known file, so the fonts installed on the
// machine (and what fontconfig picks among them for "Arial" or "Tahoma") change no measure and no picture.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace rvtest {

// The face of fonts-dejavu-core, which the build's set-up installs.
inline constexpr const char* KnownFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Loads DejaVu Sans (regular and bold) from its files and returns its family. The families the program names
// are made to resolve to it, and it becomes the application's font. Call it once the application object
// exists; a missing file ends the test program with a message, because every text measure would then depend
// on the machine.
inline QString UseKnownFont() {
  static const QString family = [] {
    QString loaded;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      const QString path = QString::fromLatin1(KnownFontFolder) + QString::fromLatin1(file);
      const int id = QFontDatabase::addApplicationFont(path);
      const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
      if (families.isEmpty()) {
        std::fprintf(stderr, "The test font %s cannot be loaded (install fonts-dejavu-core)\n", qPrintable(path));
        std::exit(2);
      }
      if (loaded.isEmpty()) loaded = families.first();
    }
    for (const char* name : {"Arial", "Tahoma", "Helvetica", "MS Sans Serif", "MS Shell Dlg 2", "Sans Serif"})
      QFont::insertSubstitution(QString::fromLatin1(name), loaded);
    QFont font = QGuiApplication::font();  // its size stays the platform's
    font.setFamily(loaded);
    QGuiApplication::setFont(font);
    return loaded;
  }();
  return family;
}

}  // namespace rvtest
