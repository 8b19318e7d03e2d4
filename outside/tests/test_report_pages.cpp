// The report of the sample project as its reader sees it: every page rendered to a picture by poppler's
// pdftoppm, the words and their boxes read back by pdftotext, and the soil section's level labels read from the
// picture the PDF holds (pdfimages). The PDF embeds its fonts and the pictures' texts are drawn in the known
// test face, so no measure depends on the fonts installed. The poppler tools come with scripts/install-deps.sh;
// they are run with fixed argument lists, no shell.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ExampleProject.h"
#include "ExampleProjects.h"
#include "Repgrafa.Graphics.h"
#include "ReportTestRig.h"
#include "ReportTestSupport.h"
#include "RuvoltGraphics.Painter.h"
#include "RuvoltReporter.Generator.h"

using namespace outside;
using common::IPtr;
using common::Make;

namespace {

// Runs a poppler tool with its arguments and gives its standard output; a failure is the test's.
QByteArray runTool(const char* Tool, const QStringList& Arguments) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(Tool));
  if (program.isEmpty()) {
    ADD_FAILURE() << Tool << " is missing: scripts/install-deps.sh installs poppler-utils";
    return {};
  }
  QProcess process;
  process.start(program, Arguments);
  // A hang guard only.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << Tool << " did not finish";
    return {};
  }
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << Tool;
  EXPECT_EQ(process.exitCode(), 0) << Tool << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// A word of pdftotext's layout, its box in points from the page's top left.
struct TWord {
  int32_t Page = 0;  // from 1
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  QString Text;
};

std::vector<TWord> readWords(const QString& Html) {
  std::vector<TWord> words;
  static const QRegularExpression tag(
      QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">"
                     "([^<]*)</word>"));
  int32_t page = 0;
  for (auto it = tag.globalMatch(Html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0) == QStringLiteral("<page ")) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
}

// The words of a PDF with their boxes, as pdftotext lays them out; none when it cannot be read.
std::vector<TWord> wordsOf(const std::string& Pdf) {
  QTemporaryDir dir;
  const QString html = dir.filePath(QStringLiteral("words.html"));
  runTool("pdftotext", {QStringLiteral("-bbox-layout"), QString::fromStdString(Pdf), html});
  QFile file(html);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "pdftotext wrote nothing";
    return {};
  }
  return readWords(QString::fromUtf8(file.readAll()));
}

bool hasDigit(const QString& Text) {
  return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.isDigit(); });
}

// The lines (distinct tops) of words with digits that stand below the box Heading on its page.
int32_t numberLinesUnder(const std::vector<TWord>& Words, const TWord& Heading) {
  std::vector<double> tops;
  for (const auto& w : Words)
    if (w.Page == Heading.Page && w.Y1 >= Heading.Y2 - 0.5 && hasDigit(w.Text))
      if (std::none_of(tops.begin(), tops.end(), [&](double t) { return std::fabs(t - w.Y1) < 1; }))
        tops.push_back(w.Y1);
  return int32_t(tops.size());
}

// A level label of the section's axis as drawn by the plan painter: its text in the painter's face and
// colour, on the white of its background box. Rendered here the same way, so a label in the picture matches
// its text pixel for pixel.
class TLabelReader {
 public:
  TLabelReader() : FFont(QStringLiteral("DejaVu Sans")) {
    FFont.setPointSize(FontSize);
    const QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(FFont, &probe);
    FAscent = metrics.ascent();
    FHeight = metrics.height();
  }

  // The text at (Left, Top) of Picture: the longest string of the label characters whose rendering matches
  // the picture there; empty when none does.
  QString Read(const QImage& Picture, int32_t Left, int32_t Top) {
    QString text;
    for (bool grown = true; grown && text.size() < 12;) {
      grown = false;
      for (const QChar c : QStringLiteral("0123456789.-")) {
        if (matches(Picture, Left, Top, text + c)) {
          text += c;
          grown = true;
          break;
        }
      }
    }
    return text;
  }
  int32_t Height() const { return FHeight; }

 private:
  const QImage& rendered(const QString& Text) {
    auto it = FCache.find(Text);
    if (it != FCache.end()) return it->second;
    const QImage probe(1, 1, QImage::Format_RGB32);
    const int32_t width = QFontMetrics(FFont, &probe).horizontalAdvance(Text) + 2;
    QImage image(width, FHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(FFont);
    p.setPen(QColor(clRuler & 0xFF, (clRuler >> 8) & 0xFF, (clRuler >> 16) & 0xFF));
    p.drawText(QPointF(0, FAscent), Text);
    p.end();
    return FCache.emplace(Text, image).first->second;
  }
  // The columns of Text's advance but the last (the next character's antialiasing may reach into it), and some
  // ink among them.
  bool matches(const QImage& Picture, int32_t Left, int32_t Top, const QString& Text) {
    const QImage& glyphs = rendered(Text);
    const int32_t width = glyphs.width() - 3;
    if (width <= 0 || Left + width > Picture.width() || Top < 0 || Top + FHeight > Picture.height()) return false;
    bool ink = false;
    for (int32_t y = 0; y < FHeight; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const QRgb a = glyphs.pixel(x, y), b = Picture.pixel(Left + x, Top + y);
        if (std::abs(qRed(a) - qRed(b)) > Tolerance || std::abs(qGreen(a) - qGreen(b)) > Tolerance ||
            std::abs(qBlue(a) - qBlue(b)) > Tolerance)
          return false;
        ink = ink || qGray(a) < 128;
      }
    return ink;
  }

  static constexpr int32_t Tolerance = 2;
  QFont FFont;
  int32_t FAscent = 0, FHeight = 0;
  std::map<QString, QImage> FCache;
};

struct TLevelLabel {
  int32_t Top = 0;
  QString Text;
};

// The level axis's labels of a section picture, top to bottom: about the painter's label column (a pixel or
// two either way, as the canvas rounds), every row where a label reads; of rows next to each other that read,
// the first.
std::vector<TLevelLabel> readLevelLabels(const QImage& Picture) {
  TLabelReader reader;
  std::vector<TLevelLabel> labels;
  for (int32_t top = 0; top + reader.Height() <= Picture.height(); ++top) {
    QString text;
    for (int32_t left = RulerLabelOffset - 3; left <= RulerLabelOffset + 3 && text.isEmpty(); ++left)
      text = reader.Read(Picture, left, top);
    if (text.isEmpty() || !hasDigit(text)) continue;
    if (!labels.empty() && top - labels.back().Top < reader.Height()) continue;
    labels.push_back({top, text});
  }
  return labels;
}

// A project, calculated, named as a file in a folder of its own, and its report (with its active section line
// when it has one), kept as Name.pdf for a look.
struct TSampleReport {
  QTemporaryDir Dir;
  std::string Pdf;
  int32_t PlannedPages = 0;
  std::vector<QString> PlateNames;
  IPtr<core::IRuvoltProjectExt> Calculated;

  TSampleReport(const IPtr<core::IRuvoltProjectExt>& Project, const char* Name) : Calculated(Project) {
    const std::string error = resultviews::test::Calculate(Project);
    if (!error.empty()) {
      ADD_FAILURE() << error;
      return;
    }
    Project->SetFullName(Dir.path().toStdString() + "/" + Name + ".rvpx");
    const auto plates = Project->GetModel()->GetPlates();
    for (int32_t i = 0; i < plates->GetCount(); ++i)
      PlateNames.push_back(QString::fromStdString(plates->GetItem(i)->GetName()));
    const IPtr<IRepgrafaExt> graphics = CreatePlateReportGraphics();
    test::SetUpGraphics(*graphics, Project);
    const auto line = Project->GetAuxData()->GetSectionData()->GetActiveSection();
    if (line && line->GetCount() >= 2)
      graphics->GetSectionSettings()->SetSectionLine(line->GetItem(0)->GetX(), line->GetItem(0)->GetY(),
                                                     line->GetItem(1)->GetX(), line->GetItem(1)->GetY());
    const auto generator = Make<TRuvoltReportGenerator>();
    generator->SetProject(Project);
    generator->SetReportGraphics(graphics);
    generator->SetOpener([](const QUrl&) { return true; });
    generator->Execute();
    EXPECT_EQ(generator->GetErrorText(), "");
    Pdf = generator->GetReportFileName();
    PlannedPages = generator->GetPlannedPageCount();
    const QString kept = QStringLiteral(RV_TEST_OUTPUT_DIR "/report_%1.pdf").arg(QLatin1String(Name));
    QFile::remove(kept);
    QFile::copy(QString::fromStdString(Pdf), kept);
  }
};

// The sample project with its section line.
IPtr<core::IRuvoltProjectExt> sampleProject() {
  const IPtr<core::IRuvoltProjectExt> project = Make<core::TProject>();
  examples::BuildExampleProject(project);
  const auto line = project->GetAuxData()->GetSectionData()->GetActiveSection();
  if (!line || line->GetCount() < 2) ADD_FAILURE() << "the sample has no section line";
  return project;
}

const TSampleReport& sampleReport() {
  static const TSampleReport report(sampleProject(), "sample");
  return report;
}

// The raft example, its column loads captioned on the settlement field.
const TSampleReport& raftReport() {
  static const TSampleReport report(
      [] {
        const IPtr<core::TProject> project = Make<core::TProject>();
        if (!project->OpenFromFile(RV_EXAMPLES_DIR "/raft.rvpx")) ADD_FAILURE() << "raft.rvpx is not read";
        return IPtr<core::IRuvoltProjectExt>(project);
      }(),
      "raft");
  return report;
}

// Every page of each report is an A4 page with ink on it; the pages are kept as report_<name>_page-<n>.png.
TEST(ReportPages, EveryPageRendersWithInk) {
  for (const auto& [report, name] :
       {std::pair{&sampleReport(), QStringLiteral("sample")}, std::pair{&raftReport(), QStringLiteral("raft")}}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_FALSE(report->Pdf.empty());
    QTemporaryDir dir;
    runTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                         QString::fromStdString(report->Pdf), dir.filePath(QStringLiteral("page"))});
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), report->PlannedPages);
    ASSERT_GE(files.size(), 3);
    const QString keep = QStringLiteral(RV_TEST_OUTPUT_DIR "/report_%1_page-%2.png");
    for (qsizetype k = 0; k < files.size(); ++k) {
      SCOPED_TRACE(files[k].toStdString());
      const QImage page(dir.filePath(files[k]));
      ASSERT_FALSE(page.isNull());
      // A4 at 50 dots an inch.
      EXPECT_NEAR(page.width(), 210 / 25.4 * 50, 2);
      EXPECT_NEAR(page.height(), 297 / 25.4 * 50, 2);
      int64_t ink = 0;
      for (int32_t y = 0; y < page.height(); ++y)
        for (int32_t x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 200;
      // Two lines of text at this size are some hundreds of dots.
      EXPECT_GT(ink, 300);
      page.save(keep.arg(name).arg(k + 1));
    }
  }
}

// The summary's title and each plate's name (its heading) stand on the page of the numbers under them.
TEST(ReportPages, TheResultsHeadingAndEachPlateStandWithTheirNumbers) {
  const auto& report = sampleReport();
  ASSERT_FALSE(report.Pdf.empty());
  const std::vector<TWord> words = wordsOf(report.Pdf);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.back().Page, report.PlannedPages);
  // A heading's words in a row on one line; its last word, or null.
  const auto find = [&](const QString& Heading) -> const TWord* {
    const QStringList parts = Heading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const TWord* found = nullptr;
    for (size_t k = 0; k + size_t(parts.size()) <= words.size(); ++k) {
      bool same = true;
      for (qsizetype i = 0; i < parts.size() && same; ++i)
        same = words[k + size_t(i)].Text == parts[i] && words[k + size_t(i)].Page == words[k].Page &&
               std::fabs(words[k + size_t(i)].Y1 - words[k].Y1) < 1;
      if (!same) continue;
      EXPECT_EQ(found, nullptr) << "twice: " << Heading.toStdString();
      found = &words[k + size_t(parts.size()) - 1];
    }
    return found;
  };
  std::vector<QString> headings = {QStringLiteral("РЕЗУЛЬТАТЫ РАСЧЕТА")};
  headings.insert(headings.end(), report.PlateNames.begin(), report.PlateNames.end());
  ASSERT_GE(headings.size(), 2u);
  for (const QString& heading : headings) {
    SCOPED_TRACE(heading.toStdString());
    const TWord* last = find(heading);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(numberLinesUnder(words, *last), 2) << "on page " << last->Page;
  }
}

// The section's level axis, read from the picture in the PDF: labels of distinct levels, falling down the
// picture, each at its level on a straight scale.
TEST(ReportPages, TheSectionsLevelLabelsAreDistinctAndFallEvenly) {
  const auto& report = sampleReport();
  ASSERT_FALSE(report.Pdf.empty());
  QTemporaryDir dir;
  runTool("pdfimages", {QStringLiteral("-png"), QString::fromStdString(report.Pdf), dir.filePath(QStringLiteral("img"))});
  int32_t sections = 0;
  for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name)) {
    const QImage picture(dir.filePath(name));
    if (picture.size() != QSize(ReportSectionWidth, ReportSectionHeight)) continue;
    ++sections;
    SCOPED_TRACE(name.toStdString());
    const auto labels = readLevelLabels(picture.convertToFormat(QImage::Format_RGB32));
    ASSERT_GE(labels.size(), 3u);
    std::string read;
    for (const auto& l : labels) read += l.Text.toStdString() + "@" + std::to_string(l.Top) + " ";
    SCOPED_TRACE(read);
    std::vector<double> levels;
    for (const auto& l : labels) {
      bool ok = false;
      levels.push_back(l.Text.toDouble(&ok));
      ASSERT_TRUE(ok) << l.Text.toStdString();
    }
    for (size_t k = 1; k < labels.size(); ++k) EXPECT_LT(levels[k], levels[k - 1]) << k;
    // A straight scale through the first and the last label puts every label within a pixel of its row.
    const double pixelsPerMetre = double(labels.back().Top - labels.front().Top) / (levels.front() - levels.back());
    for (size_t k = 0; k < labels.size(); ++k)
      EXPECT_NEAR(labels[k].Top, labels.front().Top + (levels.front() - levels[k]) * pixelsPerMetre, 1.0) << k;
    // The sample's ground lies at 151.8 to 152.4 m, its boreholes reach down to 137.6 m.
    EXPECT_GE(levels.front(), 151);
    EXPECT_LE(levels.back(), 140);
  }
  EXPECT_EQ(sections, 1);
}

// The rigid example on its default count of elements: its mesh makes the mean settlement 10 % low (said "up to
// 12 %"), which the calculation says without a question. The notice stands under the plate's name in the panel and, whole, on the
// page of its name in the report; the pages are kept as report_rigid_page-<n>.png.
TEST(ReportPages, ACoarseMeshsNoticeStandsUnderItsPlateInThePanelAndTheReport) {
  static const TSampleReport report(
      [] {
        const IPtr<core::IRuvoltProjectExt> project = Make<core::TProject>();
        examples::BuildRigidExample(project);
        return project;
      }(),
      "rigid");
  ASSERT_FALSE(report.Pdf.empty());
  const std::string notice =
      "Плита 1: при желаемом числе элементов сетки (ApproxCount) 100 сторона треугольника 1.52 м больше 1/12 ширины "
      "плиты (10 м): при такой сетке средняя осадка жёсткой плиты выходит заниженной до 12 % (против сетки со "
      "стороной в 1/40 ширины). Для осадки с погрешностью сетки не больше 5 % задайте в настройках сетки больше "
      "элементов, чтобы сторона была не больше 0.833 м.";
  resultviews::test::TRecordingSink sink;
  resultviews::TResReportWriter(sink).Write(report.Calculated);
  const auto caption = std::find_if(sink.Lines.begin(), sink.Lines.end(), [&](const auto& Line) {
    return Line.Bold && Line.Text == report.Calculated->GetModel()->GetPlates()->GetItem(0)->GetShortCaption();
  });
  ASSERT_NE(caption, sink.Lines.end());
  ASSERT_NE(caption + 1, sink.Lines.end());
  EXPECT_EQ((caption + 1)->Text, notice);
  EXPECT_EQ(std::count_if(sink.Lines.begin(), sink.Lines.end(), [&](const auto& Line) { return Line.Text == notice; }),
            1);

  const std::vector<TWord> words = wordsOf(report.Pdf);
  // The notice's words in order, on one page, after the plate's name there.
  const QStringList parts = QString::fromStdString(notice).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QStringList name = report.PlateNames.front().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  bool isFound = false;
  for (size_t k = 0; k + size_t(parts.size()) <= words.size() && !isFound; ++k) {
    bool same = true;
    for (qsizetype i = 0; i < parts.size() && same; ++i)
      same = words[k + size_t(i)].Text == parts[i] && words[k + size_t(i)].Page == words[k].Page;
    if (!same) continue;
    isFound = true;
    const auto named = std::find_if(words.begin(), words.begin() + std::ptrdiff_t(k),
                                    [&](const TWord& W) { return W.Page == words[k].Page && W.Text == name.back(); });
    EXPECT_NE(named, words.begin() + std::ptrdiff_t(k)) << "the notice is not on the page of its plate";
  }
  EXPECT_TRUE(isFound) << "the notice is not in the report whole";
  runTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QString::fromStdString(report.Pdf), QStringLiteral(RV_TEST_OUTPUT_DIR "/report_rigid_page")});
}

}  // namespace
