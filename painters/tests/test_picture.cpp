// Picture files and the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdlib>

#include "PainterTestUtils.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

// A small scene: a frame, a filled box, a hatch, a cross, a text and a load epure.
IPtr<TPainter> scene() {
  auto painter = Make<TPainter>();
  // 320 × 240 pixels over 16 × 12 units gives about 20 pixels a unit on both axes. Pixel (100,
  // 160), sampled below for the JPEG, is then about (5, 8), inside the solid box of 2 .. 9 by 6 ..
  // 10.
  painter->SetBufferViewport(0, 0, 320, 240);
  painter->SetRealRect(0, 0, 16, 12);
  painter->BeginPaint();
  painter->DrawRectangle(0.5, 0.5, 15.5, 11.5);
  // A brush stays set until the next one, so it must come before the rectangle it fills. The empty
  // brush further down ends the hatch before the cross and the text.
  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x0080C0FF, bsSolid));
  painter->DrawRectangle(2, 6, 9, 10);
  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x00404040, bsDiagCross));
  painter->DrawRectangle(10, 6, 14, 10);
  painter->SetBrush(GlobalFactory()->CreateBrushNone());
  painter->DrawCross(12, 2, 4, 12);
  painter->DrawTextOut(1, 1, "Осадка 12,5 мм");
  painter->DrawSizeLine(2, 10, 9, 10, 0.6, 0.5, 8, 4, 0, true, true, true, "7,00");
  IPtr<IBoundScaler> values = GlobalFactory()->CreateScreenScaler(0, 0, 320, 240);
  painter->DrawArrowLinearEpure(2, 6, 9, 6, -30, 60, 10, 20, 0.4, 6, 0x000000FF, 0x00FF0000, values, true);
  painter->EndPaint();
  return painter;
}

// This only builds the path; no file or folder is made, so a test can also ask for names that must
// not exist.
std::string in(const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); }

// The answer is empty when the file cannot be read as an image, so a missing file fails the
// comparison as well.
QByteArray formatOf(const std::string& path) { return QImageReader(QString::fromStdString(path)).format(); }

}  // namespace

TEST(Picture, FormatFollowsTheExtension) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto painter = scene();
  // A reference to the painter's own buffer, not a copy: the painter must outlive it and nothing
  // may be redrawn before the last comparison.
  const QImage& drawn = *painter->GetDrawDC();

  painter->SaveToFile(in(dir, "scene.PNG"));
  EXPECT_EQ(formatOf(in(dir, "scene.PNG")), "png");
  // QImage equality also compares the pixel format, and a reader may pick another one, hence the
  // conversion.
  EXPECT_EQ(QImage(dir.filePath("scene.PNG")).convertToFormat(QImage::Format_RGB32), drawn);

  painter->SaveToFile(in(dir, "deep/er/scene.JPG"));  // folders made as needed, case ignored
  EXPECT_EQ(formatOf(in(dir, "deep/er/scene.JPG")), "jpeg");
  const QImage jpeg(dir.filePath("deep/er/scene.JPG"));
  // The size is asserted first because an unreadable file gives an empty image, in which pixel
  // (100, 160) does not exist.
  ASSERT_EQ(jpeg.size(), drawn.size());
  // Quality 70: a flat area comes back within a few levels.
  const QColor flat = jpeg.pixelColor(100, 160), expected = drawn.pixelColor(100, 160);
  EXPECT_NEAR(flat.red(), expected.red(), 8);
  EXPECT_NEAR(flat.green(), expected.green(), 8);
  EXPECT_NEAR(flat.blue(), expected.blue(), 8);

  // A name without an extension gets ".bmp" added, so the file to look for is scene.bmp.
  painter->SaveToFile(in(dir, "scene"));
  EXPECT_EQ(formatOf(in(dir, "scene.bmp")), "bmp");
  EXPECT_EQ(QImage(dir.filePath("scene.bmp")).convertToFormat(QImage::Format_RGB32), drawn);

  // Keep a copy to look at when asked.
  if (const char* keep = std::getenv("RV_KEEP_PICTURES")) painter->SaveToFile(std::string(keep) + "/painter_scene.png");
}

TEST(Picture, GifIsWrittenAsBmpAndTheOldGifGoes) {
  QTemporaryDir dir;
  QFile old(dir.filePath("scheme.gif"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The signature is enough: the old file only has to exist, nothing decodes it.
  old.write("GIF89a");
  old.close();
  auto painter = scene();
  painter->SaveToFile(in(dir, "scheme.gif"));
  EXPECT_FALSE(QFile::exists(dir.filePath("scheme.gif")));
  EXPECT_EQ(formatOf(in(dir, "scheme.bmp")), "bmp");
}

TEST(Picture, BareNameRaisesAndWritesNothing) {
  // The current folder belongs to the whole process, so it is kept here and put back before the
  // temporary folder is removed.
  const QString before = QDir::currentPath();
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  auto painter = scene();
  try {
    // The name has no folder part, which raises the error even though the current folder exists
    // and can be written.
    painter->SaveToFile("picture.png");
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Unable to create directory");
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  QDir::setCurrent(before);
}

// A write that fails leaves the previous picture in place and says which file it could not write.
TEST(Picture, SaveFailureKeepsOldPicture) {
  QTemporaryDir dir;
  auto painter = scene();
  const std::string path = in(dir, "scheme.png");
  painter->SaveToFile(path);
  // Loaded into memory now, so it still holds the first picture whatever later happens to the
  // file.
  const QImage before(QString::fromStdString(path));

  auto empty = Make<TPainter>();  // no picture to write
  try {
    empty->SaveToFile(path);
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
  }
  EXPECT_EQ(QImage(QString::fromStdString(path)), before);

  // Under another name (".gif" as ".bmp"), the old file of the given name stays too.
  const std::string gif = in(dir, "old.gif");
  QFile old(QString::fromStdString(gif));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("GIF89a");
  old.close();
  // The picture would go to old.bmp. The write fails before the old GIF is removed, which fixes
  // the order: write first, delete afterwards.
  EXPECT_THROW(empty->SaveToFile(gif), EInOutError);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(gif)));
  // The two files are scheme.png and old.gif; a half-written old.bmp would make three.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary left behind
}

TEST(Picture, UnbufferedPainterSavesWhatItLastDrewBuffered) {
  QTemporaryDir dir;
  TFakeWindow window(50, 40);
  auto painter = Make<TPainter>();
  painter->SetViewport(&window, 0, 0, 50, 40);
  // Coordinates 0 .. 49 and 0 .. 39 on 50 × 40 pixels make one unit one pixel, so the two lines
  // lie on rows 5 and 9.
  painter->SetRealRect(0, 0, 49, 39);
  painter->BeginPaint();
  painter->DrawLine(0, 5, 50, 5);
  painter->EndPaint();
  // Taken by value, so later drawing cannot change the expected picture.
  const QImage buffered = *painter->GetDrawDC();
  painter->SetIsBuffered(false);
  painter->BeginPaint();
  painter->DrawLine(0, 9, 50, 9);
  painter->EndPaint();
  // The unbuffered line on row 9 must not reach the file, which still shows the line on row 5.
  painter->SaveToFile(in(dir, "last.png"));
  EXPECT_EQ(QImage(dir.filePath("last.png")).convertToFormat(QImage::Format_RGB32), buffered);
}

TEST(Picture, ClipboardHoldsTheBuffer) {
  auto painter = scene();
  painter->CopyToClipboard();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), *painter->GetDrawDC());
}
