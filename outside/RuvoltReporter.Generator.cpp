#include "RuvoltReporter.Generator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fmt/printf.h>
#include <stdio.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Common.DLL.Loader.h"
#include "Common.FileMode.h"
#include "Common.FormatSettings.h"
#include "Common.SystemError.h"
#include "Unit_ProjectInterface.h"
#include "Unit_ResReportLines.h"

namespace outside {

using common::Make;
using common::Supports;

bool CommitNoReplace(const std::string& TempFile, const std::string& Target, std::string& Error,
                     const TRenameNoReplace& Rename) {
  const int renamed = Rename ? Rename(TempFile.c_str(), Target.c_str())
                             : ::renameat2(AT_FDCWD, TempFile.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) return true;
  const int error = errno;
  // File systems without the no-replace rename: a hard link, which fails as well on an existing name.
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
    Error = common::SystemErrorText(error);
    return false;
  }
  if (::link(TempFile.c_str(), Target.c_str()) != 0) {
    Error = common::SystemErrorText(errno);
    return false;
  }
  ::unlink(TempFile.c_str());
  return true;
}

namespace {

// A stop asked for by the program; not a failure.
struct TStopped {};

// Runs F on the GUI thread, later; at once when there is no application object.
void postToGui(std::function<void()> F) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(F), Qt::QueuedConnection);
  else
    F();
}

bool commitNoReplace(const std::string& TempFile, const std::string& Target, std::string& Error) {
  return CommitNoReplace(TempFile, Target, Error);
}

// The lines of the summary are written with tabs to 8-column stops; expanded here so that they line up in
// the fixed-pitch font.
QString expandTabs(const QString& Line) {
  QString out;
  for (const QChar c : Line) {
    if (c == '\t') {
      do out += ' ';
      while (out.size() % 8 != 0);
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

class TBlockSink : public resultviews::IReportSink {
 public:
  explicit TBlockSink(std::vector<TReportBlock>& Blocks) : FBlocks(Blocks) {}
  void AddLine(const std::string& Line, bool Bold) override {
    TReportBlock block;
    block.Kind = rbkLine;
    block.Text = Line;
    block.Bold = Bold;
    block.IsFixedPitch = true;
    FBlocks.push_back(std::move(block));
  }

 private:
  std::vector<TReportBlock>& FBlocks;
};

TReportBlock pictureBlock(int32_t Kind, int32_t Width, int32_t Height, double X = 0, double Y = 0) {
  TReportBlock block;
  block.Kind = rbkPicture;
  block.PictureKind = Kind;
  block.Width = Width;
  block.Height = Height;
  block.X = X;
  block.Y = Y;
  return block;
}

TReportBlock textBlock(TReportBlockKind Kind, const std::string& Text, bool Bold = false) {
  TReportBlock block;
  block.Kind = Kind;
  block.Text = Text;
  block.Bold = Bold;
  return block;
}

// The summary text of the report panel, with the settlement scheme of each plate after its lines.
class TBlockWriter : public resultviews::TResReportWriter {
 public:
  TBlockWriter(TBlockSink& Sink, std::vector<TReportBlock>& Blocks) : TResReportWriter(Sink), FBlocks(Blocks) {}

  void WritePlate(const IPtr<core::IRuvoltProject>& Project, int32_t Index, const IPtr<core::IPlate>& Plate) override {
    TResReportWriter::WritePlate(Project, Index, Plate);
    const TPlatePeakNode peak = FindPlatePeakNode(Project->GetResults(), Index);
    if (!peak.IsFound) return;
    // The node is that of the soil's largest settlement, which the scheme sums layer by layer; the summary's
    // largest settlement is the plate's: the two are named apart, so that a reader does not take one for the
    // other.
    FBlocks.push_back(textBlock(
        rbkLine,
        fmt::sprintf("Схема осадки в узле наибольшей осадки грунта (x = %.2f м, y = %.2f м)", peak.X, peak.Y)));
    FBlocks.push_back(textBlock(rbkLine, "Схема — послойное суммирование осадок грунта под этим узлом."));
    if (const IPtr<core::IResultsPlateAreaSummary> summary = PlateSummary(Project, Index))
      FBlocks.push_back(textBlock(
          rbkLine, common::FormatFS("Наибольшая осадка плиты (в сводке выше): %.2f см.", summary->GetSpMax() * 100)));
    FBlocks.push_back(pictureBlock(rpkScheme, ReportSchemeWidth, ReportSchemeHeight, peak.X, peak.Y));
  }

 private:
  std::vector<TReportBlock>& FBlocks;
};

// The page layout: A4, fonts and gaps in the writer's units.
class TPageLayouter {
 public:
  explicit TPageLayouter(QPdfWriter& Writer) : FWriter(Writer) {
    const QRect page = Writer.pageLayout().paintRectPixels(Writer.resolution());
    FWidth = page.width();
    FHeight = page.height();
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    FTitleFont = QFont(family, 16, QFont::Bold);
    FHeadingFont = QFont(family, 12, QFont::Bold);
    FLineFont = QFont(family, 10);
    FFixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FFixedFont.setPointSize(9);
    FGap = Writer.resolution() / 12.0;  // 2 mm or so
  }

  // Lays the blocks out, painting them when a painter is given; BeforePage is asked before every new page
  // and ends the painting with TStopped when it answers False. The number of pages.
  int32_t Run(const std::vector<TReportBlock>& Blocks, QPainter* Painter, const std::function<bool()>& BeforePage,
              std::vector<TBlockPlace>* Places = nullptr) {
    FPainter = Painter;
    FBeforePage = BeforePage;
    FPage = 1;
    FY = 0;
    if (Places) Places->clear();
    for (size_t i = 0; i < Blocks.size(); ++i) {
      const TReportBlock& block = Blocks[i];
      // A heading or a caption stays on the page of the picture that follows it; a bold line of the summary
      // (its title, a plate's name) on the page of the first lines under it.
      const TReportBlock* next = i + 1 < Blocks.size() ? &Blocks[i + 1] : nullptr;
      double keep = next && next->Kind == rbkPicture && !block.IsFixedPitch ? pictureHeight(next->Image) : 0;
      if (block.Kind == rbkLine && block.IsFixedPitch && block.Bold) keep = keptUnder(Blocks, i);
      const double top = FY;
      const int32_t page = FPage;
      switch (block.Kind) {
        case rbkTitle: text(block.Text, FTitleFont, 2 * FGap, 0, keep); break;
        case rbkHeading: text(block.Text, FHeadingFont, FGap, 2 * FGap, keep); break;
        case rbkLine: {
          QFont font = block.IsFixedPitch ? FFixedFont : FLineFont;
          font.setBold(block.Bold);
          text(block.Text, font, 0, block.IsFixedPitch ? 0 : FGap / 2, keep);
          break;
        }
        case rbkPicture: picture(block.Image); break;
      }
      // A block that began a page starts at its top.
      if (Places) Places->push_back({FPage, FPage == page ? top : 0, FY, FHeight});
    }
    return FPage;
  }

 private:
  void newPage() {
    if (FPainter) {
      if (FBeforePage && !FBeforePage()) throw TStopped();
      if (!FWriter.newPage()) throw std::runtime_error("не удалось начать новую страницу");
    }
    ++FPage;
    FY = 0;
  }
  // The height of the summary lines that must stay with the bold line Blocks[Index]: the bold lines right under
  // it and the first two lines of text after them, measured as they will be placed (a bold face may be taller
  // than the regular one).
  double keptUnder(const std::vector<TReportBlock>& Blocks, size_t Index) const {
    double height = 0;
    int32_t text = 0;
    for (size_t k = Index + 1; k < Blocks.size() && text < 2; ++k) {
      const TReportBlock& b = Blocks[k];
      if (b.Kind != rbkLine || !b.IsFixedPitch) break;
      QFont font = FFixedFont;
      font.setBold(b.Bold);
      const QFontMetricsF metrics(font, &FWriter);
      for (const QString& line : QString::fromStdString(b.Text).split('\n')) height += lineHeight(metrics, line);
      if (!b.Bold && !b.Text.empty()) ++text;
    }
    return height;
  }
  // The height a line of text takes on the page, wrapped to the content width.
  double lineHeight(const QFontMetricsF& Metrics, const QString& Line) const {
    const QString text = expandTabs(Line);
    const QRectF bounds =
        Metrics.boundingRect(QRectF(0, 0, FWidth, 1e9), Qt::TextWordWrap, text.isEmpty() ? QString(" ") : text);
    return std::max(bounds.height(), Metrics.lineSpacing());
  }
  // Room for Height on this page, a new page otherwise (unless the page is still empty).
  void ensure(double Height) {
    if (FY > 0 && FY + Height > FHeight) newPage();
  }
  // The picture's height on the page: the content width, or less when it would not fit a page.
  double pictureHeight(const QImage& Image) const {
    if (Image.isNull()) return 0;
    return Image.height() * std::min(FWidth / Image.width(), FHeight / Image.height());
  }
  // Keep: the height of what must follow the text's last line on the same page.
  void text(const std::string& Text, const QFont& Font, double After, double Before, double Keep) {
    const QFontMetricsF metrics(Font, &FWriter);
    const QStringList lines = QString::fromStdString(Text).split('\n');
    if (FY > 0) FY += Before;
    for (qsizetype k = 0; k < lines.size(); ++k) {
      const QString line = expandTabs(lines[k]);
      const double height = lineHeight(metrics, lines[k]);
      ensure(k + 1 == lines.size() ? height + After + Keep : height);
      if (FPainter) {
        FPainter->setFont(Font);
        FPainter->drawText(QRectF(0, FY, FWidth, height), Qt::TextWordWrap, line);
      }
      FY += height;
    }
    FY += After;
  }
  void picture(const QImage& Image) {
    if (Image.isNull()) return;
    const double h = pictureHeight(Image), w = Image.width() * h / Image.height();
    ensure(h);
    if (FPainter) FPainter->drawImage(QRectF((FWidth - w) / 2, FY, w, h), Image);
    FY += h + FGap;
  }

  QPdfWriter& FWriter;
  QPainter* FPainter = nullptr;
  std::function<bool()> FBeforePage;
  double FWidth = 0, FHeight = 0, FGap = 0, FY = 0;
  int32_t FPage = 1;
  QFont FTitleFont, FHeadingFont, FLineFont, FFixedFont;
};

std::string projectTitle(const IPtr<common::IKorvaneProject>& Project) {
  const std::string name = Project ? Project->GetShortName() : std::string();
  if (name.empty()) return "Новый проект";
  const std::string stem = std::filesystem::path(name).stem().string();
  return stem.empty() ? name : stem;
}

}  // namespace

TPlatePeakNode FindPlatePeakNode(const IPtr<core::IResults>& Results, int32_t PlateIndex) {
  TPlatePeakNode peak;
  if (!Results || !Results->GetIsValid()) return peak;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const auto area = Results->GetArea(a);
    const auto geometry = area ? area->GetGeometry() : nullptr;
    if (!geometry || geometry->GetPlateIndex() != PlateIndex) continue;
    const auto data = area->GetData();
    const auto mesh = area->GetMesh();
    if (!data || !mesh) continue;
    const int32_t count = std::min(data->GetNodeCount(), mesh->GetPointCount());
    for (int32_t n = 0; n < count; ++n) {
      const double value = data->GetSg(n);
      if (std::isnan(value) || (peak.IsFound && !(value > peak.Value))) continue;
      const common::TLPoint point = mesh->GetPoint(n);
      peak = {true, a, n, point.X, point.Y, value};
    }
  }
  return peak;
}

std::string FreeReportFileName(const std::string& Folder, const std::string& Base, int32_t Number) {
  const std::string name = Number <= 1 ? Base + ".pdf" : Base + " (" + std::to_string(Number) + ").pdf";
  return (std::filesystem::path(Folder) / name).string();
}

TRuvoltReportGenerator::TRuvoltReportGenerator()
    : FOpener([](const QUrl& Url) { return QDesktopServices::openUrl(Url); }), FCommitter(commitNoReplace) {}

std::string TRuvoltReportGenerator::GetReportFileName() {
  std::lock_guard lock(FMutex);
  return FReportFileName;
}

std::string TRuvoltReportGenerator::GetErrorText() {
  std::lock_guard lock(FMutex);
  return FErrorText;
}

std::vector<TReportBlock> TRuvoltReportGenerator::BuildBlocks() {
  std::vector<TReportBlock> blocks;
  const auto project = Supports<core::IRuvoltProject>(FProject);
  const auto korvane = Supports<common::IKorvaneProject>(FProject);
  blocks.push_back(textBlock(rbkTitle, projectTitle(korvane)));
  const std::string file = korvane ? korvane->GetFullName() : std::string();
  blocks.push_back(textBlock(rbkLine, "Файл проекта: " + (file.empty() ? std::string("не сохранен") : file)));
  blocks.push_back(textBlock(
      rbkLine, "Дата: " + QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm").toStdString()));
  // Results of a calculation that did not finish say so on the first page, before any figure of them.
  if (const std::string note = resultviews::UnfinishedResultsNote(project ? project->GetResults() : nullptr);
      !note.empty())
    blocks.push_back(textBlock(rbkLine, note, true));

  blocks.push_back(textBlock(rbkHeading, "План расчетной схемы"));
  blocks.push_back(pictureBlock(rpkModel, ReportPlanWidth, ReportPlanHeight));
  const auto section = FReportGraphics ? FReportGraphics->GetSectionSettings() : nullptr;
  if (section && section->GetIsSectionSet()) {
    blocks.push_back(textBlock(rbkHeading, "Инженерно-геологический разрез"));
    blocks.push_back(pictureBlock(rpkSection, ReportSectionWidth, ReportSectionHeight));
  }

  const auto results = project ? project->GetResults() : nullptr;
  if (results && results->GetIsValid()) {
    if (const auto settings = FReportGraphics ? FReportGraphics->GetResultsFieldSettings() : nullptr) {
      settings->SetResultsFieldType(core::rftS);
      settings->SetIsDrawLegend(true);
    }
    blocks.push_back(textBlock(rbkHeading, "Осадка основания"));
    blocks.push_back(pictureBlock(rpkResults, ReportPlanWidth, ReportPlanHeight));
  }
  TBlockSink sink(blocks);
  TBlockWriter writer(sink, blocks);
  writer.Write(project);
  return blocks;
}

bool TRuvoltReportGenerator::makeBlock(TReportBlock& Block) {
  if (Block.Kind != rbkPicture) return true;
  const auto pictures = Supports<IRepgrafaPictures>(FReportGraphics);
  return pictures && pictures->DrawPicture(Block.PictureKind, Block.Width, Block.Height, Block.X, Block.Y, Block.Image);
}

bool TRuvoltReportGenerator::targetOf(std::string& Folder, std::string& Base, std::string& Error) {
  namespace fs = std::filesystem;
  if (!FOutputFileName.empty()) {
    const fs::path path(FOutputFileName);
    Folder = path.parent_path().string();
    Base = path.stem().string();
    if (Folder.empty()) Folder = ".";
  } else {
    const auto korvane = Supports<common::IKorvaneProject>(FProject);
    const std::string file = korvane ? korvane->GetFullName() : std::string();
    if (!file.empty()) {
      const fs::path path(file);
      Folder = path.parent_path().string();
      Base = path.stem().string() + " - отчет";
    } else {
      // The user's documents folder; where it does not exist (a fresh account, a system without one), the
      // home folder, else the temporary one, so that the report of an unsaved project is still written.
      const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
      const std::string candidates[] = {
          documents && *documents ? std::string(documents)
                                  : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
          QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString(),
          QStandardPaths::writableLocation(QStandardPaths::TempLocation).toStdString()};
      Folder = candidates[0];
      for (const std::string& candidate : candidates) {
        std::error_code error;
        if (!candidate.empty() && fs::is_directory(candidate, error)) {
          Folder = candidate;
          break;
        }
      }
      Base = projectTitle(korvane) + " - отчет";
    }
  }
  std::error_code error;
  if (Folder.empty() || !fs::is_directory(Folder, error)) {
    Error = "папка \"" + Folder + "\" не найдена";
    return false;
  }
  return true;
}

namespace {

// The writer's page set-up of every report.
void setUpPages(QPdfWriter& Writer) {
  Writer.setPageSize(QPageSize(QPageSize::A4));
  Writer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
  Writer.setResolution(300);
}

}  // namespace

std::vector<TBlockPlace> PlanReportPages(const std::vector<TReportBlock>& Blocks) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  setUpPages(writer);
  std::vector<TBlockPlace> places;
  TPageLayouter(writer).Run(Blocks, nullptr, {}, &places);
  return places;
}

bool TRuvoltReportGenerator::writePdf(const std::string& FileName, std::string& Error) {
  QFile file(QString::fromStdString(FileName));
  if (!file.open(QIODevice::WriteOnly)) {
    // The system's reason, in the program's language (Qt would give its English text).
    Error = common::SystemErrorText(errno);
    return false;
  }
  QPdfWriter writer(&file);
  setUpPages(writer);
  writer.setTitle(QString::fromStdString(FBlocks.empty() ? std::string() : FBlocks.front().Text));
  writer.setCreator("RuvoltReporter");

  TPageLayouter layouter(writer);
  FPlannedPageCount = layouter.Run(FBlocks, nullptr, {}, &FBlockPlaces);
  const int32_t pages = FPlannedPageCount;
  int32_t written = 0;
  QPainter painter;
  if (!painter.begin(&writer)) {
    Error = "не удалось начать запись PDF";
    return false;
  }
  // The drawings keep their pixels: by default they would be stored as JPEG, which blurs their thin lines and
  // small numbers.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  try {
    layouter.Run(FBlocks, &painter, [&] {
      ++written;
      FProgress.store(std::max(FProgress.load(), 0.9 + 0.1 * written / pages));
      return !FIsTerminated.load();
    });
  } catch (const TStopped&) {
    painter.end();
    return false;
  }
  painter.end();
  file.close();
  if (file.error() != QFileDevice::NoError) {
    Error = file.errorString().toStdString();
    return false;
  }
  return true;
}

void TRuvoltReportGenerator::fail(const std::string& Error) {
  {
    std::lock_guard lock(FMutex);
    FErrorText = Error;
  }
  const std::string message = fmt::sprintf(ReportSaveFailedFormat, Error);
  postToGui([message] { common::ReportError(message); });
}

void TRuvoltReportGenerator::Execute() {
  FIsRunning.store(true);
  FProgress.store(0);
  FMadeBlockCount.store(0);
  {
    std::lock_guard lock(FMutex);
    FReportFileName.clear();
    FErrorText.clear();
  }
  try {
    if (!Supports<core::IRuvoltProject>(FProject)) throw std::runtime_error("нет проекта");
    FBlocks = BuildBlocks();
    const size_t count = FBlocks.size();
    for (size_t i = 0; i < count; ++i) {
      if (FIsTerminated.load()) throw TStopped();
      makeBlock(FBlocks[i]);
      FMadeBlockCount.store(int32_t(i + 1));
      FProgress.store(0.9 * double(i + 1) / double(count));
      if (FBlockMadeHook) FBlockMadeHook(int32_t(i));
    }
    if (FIsTerminated.load()) throw TStopped();

    std::string folder, base, error;
    if (!targetOf(folder, base, error)) throw std::runtime_error(error);
    // Written to a temporary file in the target's folder and renamed: a failure leaves no file behind.
    QTemporaryFile temp(QString::fromStdString((std::filesystem::path(folder) / ".report-XXXXXX.part").string()));
    temp.setAutoRemove(true);
    if (!temp.open()) throw std::runtime_error(common::SystemErrorText(errno));
    const std::string tempName = temp.fileName().toStdString();
    temp.close();
    if (!writePdf(tempName, error)) {
      if (error.empty()) throw TStopped();
      throw std::runtime_error(error);
    }
    // The temporary file is private; the report gets the rights of any new file of the user's.
    ::chmod(tempName.c_str(), common::NewFileMode());
    if (FIsTerminated.load()) throw TStopped();
    std::string target;
    for (int32_t number = 1;; ++number) {
      if (number > 10000) throw std::runtime_error("слишком много отчетов с именем \"" + base + "\"");
      target = FreeReportFileName(folder, base, number);
      std::error_code exists;
      if (std::filesystem::exists(target, exists) || exists) continue;
      if (FCommitter(tempName, target, error)) break;
      // A file that appeared meanwhile takes the next number; any other failure ends the run.
      if (!std::filesystem::exists(target, exists)) throw std::runtime_error(error);
    }
    {
      std::lock_guard lock(FMutex);
      FReportFileName = target;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(target));
    if (FOpener && FOpensReport)
      postToGui([opener = FOpener, url, target] {
        // The report is there all the same: the user is told where, and that it must be opened by hand.
        if (!opener(url)) common::ReportError(fmt::sprintf(ReportNotOpenedFormat, target));
      });
  } catch (const TStopped&) {
  } catch (const std::exception& e) {
    fail(e.what());
  } catch (...) {
    fail("неизвестная ошибка");
  }
  FProgress.store(1);
  FIsRunning.store(false);
}

IPtr<IRuvoltReportGenerator> CreateRuvoltReportWordGenerator() { return Make<TRuvoltReportGenerator>(); }

}  // namespace outside
