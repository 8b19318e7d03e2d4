// The report generator RuvoltReporter: our stand-in for the outside library, which wrote the report through a
// word processor. Ours builds the report as a list of blocks (headings, lines, pictures) and writes it as a
// PDF beside the project file. It runs as a long task on the program's worker thread.
#pragma once

#include <QImage>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "RepgrafaPictures.Lib.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltReportGen.Lib.h"

namespace outside {

using common::IPtr;

enum TReportBlockKind : int32_t { rbkTitle, rbkHeading, rbkLine, rbkPicture };

struct TReportBlock {
  TReportBlockKind Kind = rbkLine;
  std::string Text;         // may hold several lines
  bool Bold = false;
  bool IsFixedPitch = false;  // the lines of the results summary
  int32_t PictureKind = 0;    // TRepgrafaPictureKind or TRepgrafaReportPictureKind
  double X = 0, Y = 0;        // the plan point of a scheme
  int32_t Width = 0, Height = 0;
  QImage Image;             // drawn when the block is made
};

// Where the layout put a block: its page (from 1) and its top and bottom on that page, in the page's units.
struct TBlockPlace {
  int32_t Page = 0;
  double Top = 0, Bottom = 0, PageHeight = 0;
};

// Picture sizes of the report, pixels. The painters size texts in pixels: a picture of about 960 pixels across
// the page's 175 mm gives the plan's rulers and load labels some 2 mm, readable on paper.
inline constexpr int32_t ReportPlanWidth = 960, ReportPlanHeight = 720;
inline constexpr int32_t ReportSectionWidth = 960, ReportSectionHeight = 540;
inline constexpr int32_t ReportSchemeWidth = 1000, ReportSchemeHeight = 1200;

inline constexpr const char* ReportTaskName = "Формирование отчета";
inline constexpr const char* ReportErrorsHeading = "Возникли следующие ошибки:";
inline constexpr const char* ReportSaveFailedFormat = "Не удалось сохранить отчет: %s";
inline constexpr const char* ReportFileSuffix = " - отчет.pdf";

// The node of a plate's greatest settlement (node field rftS, the soil settlement) over the plate's areas.
struct TPlatePeakNode {
  bool IsFound = false;
  int32_t AreaIndex = -1, NodeIndex = -1;
  double X = 0, Y = 0, Value = 0;
};
TPlatePeakNode FindPlatePeakNode(const IPtr<core::IResults>& Results, int32_t PlateIndex);

// The report's file for a folder and a base name: "<base> - отчет.pdf", or with " (2)", " (3)", ... before
// the suffix when that exists already.
std::string FreeReportFileName(const std::string& Folder, const std::string& Base, int32_t Number);

// Puts TempFile in Target's place without ever replacing a file there: a rename with RENAME_NOREPLACE, or on a
// file system without it a hard link and the removal of the temporary name. False with the reason when Target
// exists or neither works. Rename stands for the rename call (tests put a refusing one in its place).
using TRenameNoReplace = std::function<int(const char* From, const char* To)>;
bool CommitNoReplace(const std::string& TempFile, const std::string& Target, std::string& Error,
                     const TRenameNoReplace& Rename = {});

// The layout of the blocks on A4 pages as the report is written (nothing is drawn): where each block goes.
std::vector<TBlockPlace> PlanReportPages(const std::vector<TReportBlock>& Blocks);

class TRuvoltReportGenerator : public common::TInterfacedObject,
                               public virtual IRuvoltReportGenerator,
                               public virtual common::IExecutorController {
 public:
  RV_INTERFACES(common::TInterfacedObject, IRuvoltReportGenerator, common::IExecutorController)

  // Opens the finished file for the user; False when nothing could open it (no program for PDF files).
  using TOpener = std::function<bool(const QUrl& Url)>;
  // Puts the finished file in its place without overwriting anything: False with a reason when it cannot.
  using TCommitter = std::function<bool(const std::string& TempFile, const std::string& Target, std::string& Error)>;

  TRuvoltReportGenerator();

  IPtr<common::IInterface> GetProject() override { return FProject; }
  void SetProject(const IPtr<common::IInterface>& Project) override { FProject = Project; }
  void SetReportGraphics(const IPtr<IRepgrafa>& ReportGraphics) override { FReportGraphics = ReportGraphics; }
  void SetOutputFileName(const std::string& FileName) override { FOutputFileName = FileName; }
  std::string GetReportFileName() override;
  std::string GetErrorText() override;
  void SetOpensReport(bool Value) override { FOpensReport = Value; }

  std::string GetName() override { return ReportTaskName; }
  double GetProgress() override { return FProgress.load(); }
  bool GetIsRunning() override { return FIsRunning.load(); }
  int32_t GetNameMaxLineCount() override { return 1; }
  void Execute() override;
  void Terminate() override { FIsTerminated.store(true); }

  // Ours, for the program and the tests: who opens the finished file (default QDesktopServices::openUrl),
  // called on the GUI thread, a file it cannot open being said in an error box; and how the file is put in
  // place.
  void SetOpener(TOpener Opener) { FOpener = std::move(Opener); }
  void SetCommitter(TCommitter Committer) { FCommitter = std::move(Committer); }
  // Called on the worker after each block is made, with its index.
  void SetBlockMadeHook(std::function<void(int32_t)> Hook) { FBlockMadeHook = std::move(Hook); }

  // The blocks of the report, the pictures not yet drawn.
  std::vector<TReportBlock> BuildBlocks();
  // The blocks of the last run and the number of pages its layout planned.
  const std::vector<TReportBlock>& GetBlocks() const { return FBlocks; }
  int32_t GetPlannedPageCount() const { return FPlannedPageCount; }
  // Where the last run's layout put each of its blocks.
  const std::vector<TBlockPlace>& GetBlockPlaces() const { return FBlockPlaces; }
  // How many blocks the last run made.
  int32_t GetMadeBlockCount() const { return FMadeBlockCount.load(); }

 private:
  // The file the report goes to before the free number is chosen: folder and base name.
  bool targetOf(std::string& Folder, std::string& Base, std::string& Error);
  bool makeBlock(TReportBlock& Block);
  // Writes the blocks to the file; False on a stop (Error empty) or a failure (Error set).
  bool writePdf(const std::string& FileName, std::string& Error);
  void fail(const std::string& Error);

  IPtr<common::IInterface> FProject;
  IPtr<IRepgrafa> FReportGraphics;
  std::string FOutputFileName;
  TOpener FOpener;
  bool FOpensReport = true;
  TCommitter FCommitter;
  std::function<void(int32_t)> FBlockMadeHook;

  std::vector<TReportBlock> FBlocks;
  int32_t FPlannedPageCount = 0;
  std::vector<TBlockPlace> FBlockPlaces;
  std::atomic<int32_t> FMadeBlockCount{0};
  std::atomic<double> FProgress{0};
  std::atomic<bool> FIsRunning{false};
  std::atomic<bool> FIsTerminated{false};
  std::mutex FMutex;  // guards the two texts below
  std::string FReportFileName;
  std::string FErrorText;
};

IPtr<IRuvoltReportGenerator> CreateRuvoltReportWordGenerator();

}  // namespace outside
