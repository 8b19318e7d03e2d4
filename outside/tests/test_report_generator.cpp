// The report generator: its blocks against the results summary's own text, the point of each plate's
// scheme, the PDF and its file name, a failed write and a stop, and the run on a worker thread polled as the
// progress dialog polls it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Common.FormatSettings.h"
#include "Common.SystemError.h"
#include "Repgrafa.Graphics.h"
#include "ReportTestRig.h"
#include "ReportTestSupport.h"
#include "RuvoltReporter.Generator.h"

using namespace outside;
using common::IPtr;
using common::Make;

namespace {

namespace fs = std::filesystem;

// A generator over a report graphics object set up as the program sets one up, the section line given when
// the project has one.
struct TRig {
  IPtr<core::IRuvoltProjectExt> Project;
  IPtr<IRepgrafaExt> Graphics = CreatePlateReportGraphics();
  IPtr<TRuvoltReportGenerator> Generator = Make<TRuvoltReportGenerator>();
  std::vector<QUrl> Opened;
  std::vector<bool> OpenedOnGuiThread;
  bool Opens = true;  // what the opener answers: False as without a program for PDF files

  explicit TRig(const IPtr<core::IRuvoltProjectExt>& AProject) : Project(AProject) {
    test::SetUpGraphics(*Graphics, Project);
    const auto line = Project->GetAuxData()->GetSectionData()->GetActiveSection();
    if (line && line->GetCount() >= 2)
      Graphics->GetSectionSettings()->SetSectionLine(line->GetItem(0)->GetX(), line->GetItem(0)->GetY(),
                                                     line->GetItem(1)->GetX(), line->GetItem(1)->GetY());
    Generator->SetProject(Project);
    Generator->SetReportGraphics(Graphics);
    Generator->SetOpener([this](const QUrl& Url) {
      Opened.push_back(Url);
      OpenedOnGuiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
      return Opens;
    });
  }
  void Run() {
    Generator->Execute();
    QCoreApplication::processEvents();
  }
};

std::vector<resultviews::test::TSinkLine> panelLines(const IPtr<core::IRuvoltProject>& Project) {
  resultviews::test::TRecordingSink sink;
  resultviews::TResReportWriter(sink).Write(Project);
  std::vector<resultviews::test::TSinkLine> lines;
  for (const auto& l : sink.Lines) lines.push_back({l.Text, l.Bold});
  return lines;
}

std::vector<resultviews::test::TSinkLine> summaryLines(const std::vector<TReportBlock>& Blocks) {
  std::vector<resultviews::test::TSinkLine> lines;
  for (const auto& b : Blocks)
    if (b.Kind == rbkLine && b.IsFixedPitch) lines.push_back({b.Text, b.Bold});
  return lines;
}

int32_t countPictures(const std::vector<TReportBlock>& Blocks, int32_t Kind) {
  return int32_t(std::count_if(Blocks.begin(), Blocks.end(),
                               [&](const TReportBlock& b) { return b.Kind == rbkPicture && b.PictureKind == Kind; }));
}

std::string readFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Page objects of a PDF: "/Type /Page" not followed by "s".
int32_t pdfPageCount(const std::string& Pdf) {
  int32_t count = 0;
  for (size_t pos = Pdf.find("/Type /Page"); pos != std::string::npos; pos = Pdf.find("/Type /Page", pos + 1))
    if (Pdf.compare(pos, 12, "/Type /Pages") != 0) ++count;
  return count;
}

// The project saved as a file name in Folder (the generator only reads its name).
void nameProject(const IPtr<core::IRuvoltProjectExt>& Project, const std::string& Folder) {
  Project->SetFullName(Folder + "/house.rvpx");
}

// One calculated project for the tests that only read it.
const IPtr<core::IRuvoltProjectExt>& calculated() {
  static const IPtr<core::IRuvoltProjectExt> project = test::MakeTwoPlateProject();
  return project;
}

TEST(ReportBlocks, CalculatedTwoPlatesWithASection) {
  TRig rig(calculated());
  const auto blocks = rig.Generator->BuildBlocks();
  EXPECT_EQ(summaryLines(blocks), panelLines(rig.Project));
  EXPECT_EQ(blocks.front().Kind, rbkTitle);
  EXPECT_EQ(countPictures(blocks, rpkModel), 1);
  EXPECT_EQ(countPictures(blocks, rpkSection), 1);
  EXPECT_EQ(countPictures(blocks, rpkResults), 1);
  EXPECT_EQ(countPictures(blocks, rpkScheme), 2);
}

// The report of a stopped calculation's results says so on its first page, under the date, and again in the
// summary, as the panel does; the report of finished results says nothing of it.
TEST(ReportBlocks, AStoppedCalculationsReportIsMarkedUnfinished) {
  const std::string note = "ВНИМАНИЕ! Расчет остановлен пользователем. Результаты расчета неполные.";
  const auto countNote = [&](const std::vector<TReportBlock>& Blocks) {
    return std::count_if(Blocks.begin(), Blocks.end(), [&](const TReportBlock& b) { return b.Text == note; });
  };
  EXPECT_EQ(countNote(TRig(calculated()).Generator->BuildBlocks()), 0);
  const auto project = test::MakeTwoPlateProject();
  common::Supports<core::IResultsEditable>(project->GetResults())->SetCalcResult(core::crTerminated);
  ASSERT_TRUE(project->GetResults()->GetIsValid());
  TRig rig(project);
  const auto blocks = rig.Generator->BuildBlocks();
  ASSERT_GE(blocks.size(), 4u);
  EXPECT_EQ(blocks[2].Text.rfind("Дата: ", 0), 0u) << blocks[2].Text;
  EXPECT_EQ(blocks[3].Text, note);
  EXPECT_TRUE(blocks[3].Bold);
  EXPECT_EQ(countNote(blocks), 2);
  const auto lines = summaryLines(blocks);
  EXPECT_EQ(lines, panelLines(project));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], (resultviews::test::TSinkLine{note, true}));
}

TEST(ReportBlocks, InvalidResultsGiveTheErrorsAndNoResultPictures) {
  const auto project = test::MakeTwoPlateProject(false, false);
  TRig rig(project);
  const auto blocks = rig.Generator->BuildBlocks();
  const auto lines = summaryLines(blocks);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines.front(), (resultviews::test::TSinkLine{"Возникли следующие ошибки:", true}));
  EXPECT_EQ(lines, panelLines(project));
  EXPECT_EQ(countPictures(blocks, rpkModel), 1);
  for (const int32_t kind : {int32_t(rpkSection), int32_t(rpkResults), int32_t(rpkScheme)})
    EXPECT_EQ(countPictures(blocks, kind), 0) << kind;
}

// Each plate's scheme stands under the node of its greatest settlement: scanned here over the core's
// settlement field, three corners per triangle, area after area.
void expectSchemesAtTheGreatestSettlement(const IPtr<core::IRuvoltProjectExt>& Project) {
  const auto results = Project->GetResults();
  const auto fields = results->GetResultsManager()->GetFieldManager();
  common::TLPoint* points = nullptr;
  double* values = nullptr;
  int32_t elems = 0;
  ASSERT_TRUE(fields->GetFieldData(core::rftS, points, values, elems));
  std::map<int32_t, std::pair<double, common::TLPoint>> best;  // plate -> greatest value and its point
  int32_t corner = 0;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const int32_t plate = results->GetArea(a)->GetGeometry()->GetPlateIndex();
    const int32_t n = 3 * results->GetArea(a)->GetMesh()->GetElemCount();
    for (int32_t k = corner; k < corner + n; ++k)
      if (!best.count(plate) || values[k] > best[plate].first) best[plate] = {values[k], points[k]};
    corner += n;
  }
  ASSERT_EQ(corner, 3 * elems);

  TRig rig(Project);
  const auto blocks = rig.Generator->BuildBlocks();
  std::vector<size_t> schemes;
  for (size_t k = 0; k < blocks.size(); ++k)
    if (blocks[k].Kind == rbkPicture && blocks[k].PictureKind == rpkScheme) schemes.push_back(k);
  ASSERT_EQ(schemes.size(), 2u);
  for (int32_t plate = 0; plate < 2; ++plate) {
    SCOPED_TRACE(plate);
    const size_t at = schemes[size_t(plate)];
    EXPECT_EQ(blocks[at].X, best[plate].second.X);
    EXPECT_EQ(blocks[at].Y, best[plate].second.Y);
    // The scheme's node read 1.04 cm against the summary's 0.99 cm with nothing to tell the two apart: its
    // heading names the soil's settlement, and the lines under it say what the scheme sums and give the plate's
    // largest settlement, as the summary does.
    ASSERT_GE(at, 3u);
    EXPECT_EQ(blocks[at - 3].Text.rfind("Схема осадки в узле наибольшей осадки грунта (x = ", 0), 0u)
        << blocks[at - 3].Text;
    EXPECT_EQ(blocks[at - 2].Text, "Схема — послойное суммирование осадок грунта под этим узлом.");
    const auto summary = results->GetResultsManager()->GetPlateSummary(plate);
    ASSERT_TRUE(summary);
    EXPECT_EQ(blocks[at - 1].Text,
              common::FormatFS("Наибольшая осадка плиты (в сводке выше): %.2f см.", summary->GetSpMax() * 100));
  }
  // The second plate carries the larger load.
  EXPECT_GT(best[1].first, best[0].first);
}

TEST(ReportBlocks, TheSchemeOfAPlateIsAtItsNodeOfGreatestSettlement) {
  expectSchemesAtTheGreatestSettlement(calculated());
  SCOPED_TRACE("site coordinates");
  expectSchemesAtTheGreatestSettlement(test::MakeTwoPlateProject(true, true, 512600, 6012700));
}

TEST(ReportFile, APdfOfThePlannedPagesBesideTheProjectAndASecondRunBeside) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const auto project = test::MakeTwoPlateProject();
  nameProject(project, folder);
  TRig rig(project);
  rig.Run();
  const std::string first = folder + "/house - отчет.pdf";
  ASSERT_EQ(rig.Generator->GetReportFileName(), first) << rig.Generator->GetErrorText();
  EXPECT_EQ(rig.Generator->GetErrorText(), "");
  const std::string pdf = readFile(first);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The report has the rights of any new file of the user's, not those of the private temporary file.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(fs::status(first).permissions(), fs::perms(0666 & ~mask));
  EXPECT_GE(rig.Generator->GetPlannedPageCount(), 2);
  EXPECT_EQ(pdfPageCount(pdf), rig.Generator->GetPlannedPageCount());
  fs::copy_file(first, std::string(RV_TEST_OUTPUT_DIR) + "/report_two_plates.pdf",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(rig.Opened.size(), 1u);
  EXPECT_EQ(rig.Opened[0], QUrl::fromLocalFile(QString::fromStdString(first)));
  EXPECT_TRUE(rig.OpenedOnGuiThread[0]);

  rig.Run();
  EXPECT_EQ(rig.Generator->GetReportFileName(), folder + "/house - отчет (2).pdf");
  EXPECT_EQ(readFile(first), pdf);
  // Nothing but the two reports is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A report that no program could open (no viewer of PDF files) was written and nothing was said: the user is
// told where the file is and that it must be opened by hand; opened, nothing is said.
TEST(ReportFile, AReportNoProgramCanOpenIsSaidWithItsPlace) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const auto project = test::MakeTwoPlateProject(false, false);
  nameProject(project, folder);
  std::vector<std::string> reported;
  const auto previous = common::SetFatalReporter([&](const std::string&, const std::string& Text) {
    reported.push_back(Text);
  });
  TRig rig(project);
  rig.Run();
  EXPECT_TRUE(reported.empty());
  rig.Opens = false;
  rig.Run();
  common::SetFatalReporter(previous);
  const std::string second = folder + "/house - отчет (2).pdf";
  ASSERT_EQ(rig.Generator->GetReportFileName(), second);
  EXPECT_EQ(rig.Generator->GetErrorText(), "");
  EXPECT_EQ(reported, std::vector<std::string>{"Отчет сохранен: " + second +
                                               "\nОткрыть его не удалось: не найдена программа для просмотра "
                                               "файлов PDF. Откройте файл вручную."});

  // Left to the program, the file is written and neither opened nor said here.
  reported.clear();
  rig.Opened.clear();
  rig.Generator->SetOpensReport(false);
  const auto previousAgain = common::SetFatalReporter([&](const std::string&, const std::string& Text) {
    reported.push_back(Text);
  });
  rig.Run();
  common::SetFatalReporter(previousAgain);
  EXPECT_EQ(rig.Generator->GetReportFileName(), folder + "/house - отчет (3).pdf");
  EXPECT_TRUE(rig.Opened.empty());
  EXPECT_TRUE(reported.empty());
}

// The summary's title and a plate's name never stand alone at a page's foot: with any amount of text before
// them, they are on the page of the first lines of numbers under them.
TEST(ReportLayout, TheResultsHeadingNeverStandsAloneAtAPageFoot) {
  const auto line = [](const std::string& Text, bool Bold) {
    TReportBlock block;
    block.Text = Text;
    block.Bold = Bold;
    block.IsFixedPitch = true;
    return block;
  };
  int32_t pagesCrossed = 0;
  for (int32_t before = 0; before < 130; ++before) {
    std::vector<TReportBlock> blocks;
    for (int32_t k = 0; k < before; ++k) blocks.push_back(line("строка " + std::to_string(k), false));
    const size_t heading = blocks.size();
    for (const char* text : {"      РЕЗУЛЬТАТЫ РАСЧЕТА", "", "Плита 1"}) blocks.push_back(line(text, true));
    const size_t numbers = blocks.size();
    for (int32_t k = 0; k < 12; ++k) blocks.push_back(line("Осадка\t" + std::to_string(k) + " мм", false));
    const std::vector<TBlockPlace> places = PlanReportPages(blocks);
    ASSERT_EQ(places.size(), blocks.size());
    EXPECT_EQ(places[heading].Page, places[numbers + 1].Page) << before << " lines before";
    EXPECT_EQ(places[heading + 2].Page, places[numbers + 1].Page) << before << " lines before";
    pagesCrossed += places.back().Page > 1;
    // Pages follow each other and every block lies within its page.
    for (size_t k = 0; k < places.size(); ++k) {
      EXPECT_LE(places[k].Bottom, places[k].PageHeight + 1e-9) << k;
      if (k > 0) {
        EXPECT_GE(places[k].Page, places[k - 1].Page) << k;
      }
    }
  }
  EXPECT_GT(pagesCrossed, 0) << "no case reached the second page";
}

TEST(ReportFile, AProjectWithoutAFileGoesToTheDocumentsFolder) {
  QTemporaryDir dir;
  const char* old = std::getenv("XDG_DOCUMENTS_DIR");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DOCUMENTS_DIR", dir.path().toUtf8().constData(), 1);
  TRig rig(test::MakeTwoPlateProject(false, false));
  rig.Run();
  if (old) ::setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1); else ::unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(rig.Generator->GetReportFileName(), dir.path().toStdString() + "/Новый проект - отчет.pdf");
  EXPECT_TRUE(fs::exists(rig.Generator->GetReportFileName()));
}

// Without a documents folder (a fresh account) the report of an unsaved project goes to the home folder rather
// than failing with "папка … не найдена".
TEST(ReportFile, AProjectWithoutAFileGoesHomeWhereThereIsNoDocumentsFolder) {
  QTemporaryDir home;
  const auto keep = [](const char* Name) {
    const char* value = std::getenv(Name);
    return std::pair<bool, std::string>(value != nullptr, value ? value : "");
  };
  const auto oldDocuments = keep("XDG_DOCUMENTS_DIR"), oldHome = keep("HOME");
  ::setenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8().constData(), 1);
  ::setenv("HOME", home.path().toUtf8().constData(), 1);
  TRig rig(test::MakeTwoPlateProject(false, false));
  rig.Run();
  for (const auto& [name, old] : {std::pair{"XDG_DOCUMENTS_DIR", oldDocuments}, {"HOME", oldHome}}) {
    if (old.first)
      ::setenv(name, old.second.c_str(), 1);
    else
      ::unsetenv(name);
  }
  EXPECT_EQ(rig.Generator->GetReportFileName(), home.path().toStdString() + "/Новый проект - отчет.pdf");
  EXPECT_TRUE(fs::exists(rig.Generator->GetReportFileName()));
  EXPECT_FALSE(fs::exists(home.path().toStdString() + "/Documents"));
}

// A report that cannot be put in place leaves nothing behind, keeps its reason and tells the user.
TEST(ReportFile, AFailedWriteLeavesNoFileAndIsReported) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const auto project = test::MakeTwoPlateProject(false, false);
  nameProject(project, folder);
  std::vector<std::string> reported;
  const auto previous = common::SetFatalReporter([&](const std::string&, const std::string& Text) {
    reported.push_back(Text);
  });
  TRig rig(project);
  rig.Generator->SetCommitter([](const std::string&, const std::string&, std::string& Error) {
    Error = "диск переполнен";
    return false;
  });
  rig.Run();
  common::SetFatalReporter(previous);
  EXPECT_EQ(rig.Generator->GetReportFileName(), "");
  EXPECT_EQ(rig.Generator->GetErrorText(), "диск переполнен");
  EXPECT_EQ(reported, std::vector<std::string>{"Не удалось сохранить отчет: диск переполнен"});
  EXPECT_TRUE(rig.Opened.empty());
  EXPECT_TRUE(fs::is_empty(folder));

  // A missing folder is reported the same way.
  project->SetFullName(folder + "/missing/house.rvpx");
  TRig again(project);
  reported.clear();
  const auto previous2 = common::SetFatalReporter([&](const std::string&, const std::string& Text) {
    reported.push_back(Text);
  });
  again.Run();
  common::SetFatalReporter(previous2);
  EXPECT_NE(again.Generator->GetErrorText(), "");
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_TRUE(fs::is_empty(folder));
}

// On a file system without the no-replace rename (EINVAL) the report is still put in place, through a hard link,
// and still never over an existing file.
TEST(ReportFile, TheReportIsPlacedWhereTheNoReplaceRenameIsMissing) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const auto writeText = [](const std::string& Name, const std::string& Text) { std::ofstream(Name) << Text; };
  const auto readText = [](const std::string& Name) {
    std::ifstream in(Name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const TRenameNoReplace unsupported = [](const char*, const char*) {
    errno = EINVAL;
    return -1;
  };
  writeText(folder + "/.report.tmp", "new");
  std::string error;
  ASSERT_TRUE(CommitNoReplace(folder + "/.report.tmp", folder + "/report.pdf", error, unsupported)) << error;
  EXPECT_EQ(readText(folder + "/report.pdf"), "new");
  EXPECT_FALSE(fs::exists(folder + "/.report.tmp"));

  writeText(folder + "/.report.tmp", "newer");
  EXPECT_FALSE(CommitNoReplace(folder + "/.report.tmp", folder + "/report.pdf", error, unsupported));
  EXPECT_EQ(error, common::SystemErrorText(EEXIST));
  EXPECT_EQ(readText(folder + "/report.pdf"), "new");
  // Another failure of the rename is reported as it is.
  const TRenameNoReplace denied = [](const char*, const char*) {
    errno = EACCES;
    return -1;
  };
  EXPECT_FALSE(CommitNoReplace(folder + "/.report.tmp", folder + "/other.pdf", error, denied));
  EXPECT_EQ(error, common::SystemErrorText(EACCES));
  EXPECT_FALSE(fs::exists(folder + "/other.pdf"));
  // The real call places a file too.
  ASSERT_TRUE(CommitNoReplace(folder + "/.report.tmp", folder + "/other.pdf", error)) << error;
  EXPECT_EQ(readText(folder + "/other.pdf"), "newer");
}

// The run on a worker thread, its progress read from the main thread as the progress dialog reads it.
TEST(ReportRun, OnAWorkerThreadProgressRisesToOne) {
  QTemporaryDir dir;
  const auto project = test::MakeTwoPlateProject();
  nameProject(project, dir.path().toStdString());
  TRig rig(project);
  const IPtr<common::IExecutorController> executor = rig.Generator;
  std::thread worker([&] { executor->Execute(); });
  std::vector<double> seen;
  while (!rig.Generator->GetIsRunning() && seen.empty() && rig.Generator->GetProgress() == 0)
    std::this_thread::yield();
  do {
    seen.push_back(executor->GetProgress());
    EXPECT_EQ(executor->GetName(), "Формирование отчета");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (executor->GetIsRunning());
  worker.join();
  seen.push_back(executor->GetProgress());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0);
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.Opened.size(), 1u);
  EXPECT_TRUE(fs::exists(rig.Generator->GetReportFileName()));
}

TEST(ReportRun, AStopAfterTheFirstBlockMakesNoFurtherBlockAndNoFile) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const auto project = test::MakeTwoPlateProject();
  nameProject(project, folder);
  TRig rig(project);
  std::vector<std::string> reported;
  const auto previous = common::SetFatalReporter([&](const std::string&, const std::string& Text) {
    reported.push_back(Text);
  });
  std::mutex mutex;
  std::condition_variable changed;
  bool isFirstMade = false, isStopped = false;
  rig.Generator->SetBlockMadeHook([&](int32_t Index) {
    if (Index != 0) return;
    std::unique_lock lock(mutex);
    isFirstMade = true;
    changed.notify_all();
    changed.wait(lock, [&] { return isStopped; });
  });
  const IPtr<common::IExecutorController> executor = rig.Generator;
  std::thread worker([&] { executor->Execute(); });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return isFirstMade; });
    executor->Terminate();
    isStopped = true;
    changed.notify_all();
  }
  worker.join();
  QCoreApplication::processEvents();
  common::SetFatalReporter(previous);
  EXPECT_EQ(rig.Generator->GetMadeBlockCount(), 1);
  EXPECT_EQ(rig.Generator->GetReportFileName(), "");
  EXPECT_EQ(rig.Generator->GetErrorText(), "");
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(rig.Opened.empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
