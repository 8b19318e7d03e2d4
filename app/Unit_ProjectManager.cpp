#include "Unit_ProjectManager.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <fmt/printf.h>

#include "Common.DLL.Loader.h"
#include "RuvoltCore.Lib.Errors.h"
#include "RuvoltCore.Lib.Extended.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "Unit_ReportGraphics.h"

namespace app {

using common::IPtr;

namespace {

const char* const MissingFileText = "Файл с указанным именем отсутствует!";
const char* const SaveErrorText = "Ошибка сохранения проекта";
const char* const OpenErrorText = "Ошибка открытия проекта";

bool isExistingFile(const std::string& FileName) {
  std::error_code error;
  return !FileName.empty() && std::filesystem::is_regular_file(FileName, error);
}

bool fileExists(const std::string& FileName) {
  std::error_code error;
  return std::filesystem::exists(FileName, error);
}

std::string extensionOf(const std::string& FileName) { return std::filesystem::path(FileName).extension().string(); }

// Extensions compare without their letter case: "a.RVPX" is a project file as "a.rvpx" is.
bool sameExtension(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// The hour glass while a project is read or written, restored also when that fails.
class TBusyCursor {
 public:
  TBusyCursor() : FShown(QGuiApplication::instance() != nullptr) {
    if (FShown) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TBusyCursor() {
    if (FShown) QGuiApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool FShown;
};

// Catches what the project reports through the common error reporter while it saves or opens, so that the
// reason reaches the manager's own box instead of a second one.
class TReasonCatcher {
 public:
  TReasonCatcher()
      : FPrevious(common::SetFatalReporter([this](const std::string&, const std::string& Text) { FReason = Text; })) {}
  ~TReasonCatcher() { common::SetFatalReporter(FPrevious); }
  TReasonCatcher(const TReasonCatcher&) = delete;
  TReasonCatcher& operator=(const TReasonCatcher&) = delete;
  const std::string& Reason() const { return FReason; }

 private:
  std::string FReason;
  common::TFatalReporter FPrevious;
};

// The reason a project gave for its failed save or open: the core keeps its own copy of the error reporter, so
// what it reports never reaches the program's; it keeps the reason for the program to ask.
template <class TProjectPtr>
std::string failureReasonOf(const TProjectPtr& Project, const std::string& Caught) {
  if (!Caught.empty() || !Project) return Caught;
  const auto source = common::Supports<core::IProjectFailureReason>(Project);
  return source ? source->GetFailureReason() : Caught;
}

std::string withReason(const std::string& Text, const std::string& Reason) {
  return Reason.empty() ? Text : Text + "\n" + Reason;
}

}  // namespace

bool IsDrawingFileName(const std::string& FileName) { return sameExtension(extensionOf(FileName), ".dxf"); }

// ---------------------------------------------------------------------------------------------------------
// Filters

std::string FormatFilter(const std::vector<TFormatItem>& Formats, bool IsOpen) {
  std::string filter;
  for (const TFormatItem& format : Formats) {
    if ((format.FFlag & 2) != 0 || ((format.FFlag & 1) != 0) != IsOpen) continue;
    if (!filter.empty()) filter += "|";
    // A space between the caption and its pattern, as the desktop's other file dialogs write it.
    filter += fmt::sprintf("%s (*.%s)|*.%s", format.FCaption, format.FExt, format.FExt);
  }
  return filter;
}

std::string ExtFromFilter(const std::string& Filter, int32_t FilterIndex) {
  if (FilterIndex < 1) return {};
  size_t pos = 0;
  for (int32_t skipped = 0; skipped < 2 * FilterIndex - 1; ++skipped) {
    pos = Filter.find('|', pos);
    if (pos == std::string::npos) return {};
    ++pos;
  }
  const std::string pattern = Filter.substr(pos, Filter.find('|', pos) - pos);
  const size_t dot = pattern.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string ext = pattern.substr(dot);
  return ext.size() > 1 && ext.find_first_of("*?/") == std::string::npos ? ext : std::string();
}

std::string QtNameFilters(const std::string& Filter) {
  std::string result;
  size_t pos = 0;
  while (pos < Filter.size()) {
    const size_t bar = Filter.find('|', pos);
    const std::string caption = Filter.substr(pos, bar - pos);
    if (bar == std::string::npos) break;
    const size_t next = Filter.find('|', bar + 1);
    const std::string pattern = Filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    // "Caption(*.x)" names its pattern already; Qt reads the pattern from the parentheses.
    if (!result.empty()) result += ";;";
    result += caption.find('(') != std::string::npos ? caption : caption + " (" + pattern + ")";
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TProjectManager

TProjectManager::TProjectManager(TPathProvider* PathProvider_, IPtr<IRecentProjectsList> RecentProjectsList_,
                                 const TMessager* Messager, const std::string& FormatsFolder)
    : PathProvider(PathProvider_), RecentProjectsList(std::move(RecentProjectsList_)), FMessager(Messager) {
  DelegateToProject = common::Make<TCallBackAppDelegate>(
      [this] {
        if (FDelegate) FDelegate->ProjectBecomeChanged();
      },
      [this] {
        if (FDelegate) FDelegate->ProjectBecomeSaved();
      });
  outside::TSaverLoaderRec record{};
  EnumLoaders(record, FFormats, FormatsFolder);
}

TProjectManager::~TProjectManager() {
  DropProject();
  // A project still held elsewhere (the project container) must no longer reach this manager.
  DelegateToProject->Clear();
}

void TProjectManager::BuildFilters() {
  int32_t openIndex = 0, saveIndex = 0;
  for (TFormatItem& format : FFormats) {
    if ((format.FFlag & 2) != 0) continue;
    format.FFilterIndex = (format.FFlag & 1) != 0 ? ++openIndex : ++saveIndex;
  }
  FOpenFilter = FormatFilter(FFormats, true);
  FSaveFilter = FormatFilter(FFormats, false);
}

const TFormatItem* TProjectManager::FindFormat(int32_t FilterIndex, bool IsOpen) const {
  const TFormatItem* found = nullptr;
  for (const TFormatItem& format : FFormats)
    if (format.FFilterIndex == FilterIndex && ((format.FFlag & 1) != 0) == IsOpen) found = &format;
  return found;
}

int32_t TProjectManager::FilterIndexOfFile(const std::string& FileName, bool IsOpen) const {
  const std::string ext = extensionOf(FileName);
  int32_t index = 0;
  for (const TFormatItem& format : FFormats)
    if (format.FFilterIndex > 0 && ((format.FFlag & 1) != 0) == IsOpen && sameExtension("." + format.FExt, ext))
      index = format.FFilterIndex;
  return index;
}

void TProjectManager::ShowError(const std::string& Text) const {
  if (FMessager) FMessager->ShowMessageCF(Text, mtError);
}

void TProjectManager::EnsureProject(bool Notify) {
  if (FProject) return;
  FProject = CreateProject();
  if (!FProject) return;
  FProject->SetTempDir(PathProvider ? PathProvider->GetNewTempDir() : std::string());
  FProject->SetDelegate(DelegateToProject);
  if (Notify && FDelegate) FDelegate->NewProjectCreated();
}

void TProjectManager::DropProject() {
  if (!FProject) return;
  const std::string tempDir = FProject->GetTempDir();
  FProject->SetDelegate(nullptr);
  FProject = nullptr;
  if (PathProvider && !tempDir.empty()) PathProvider->DelTempDir(tempDir);
}

bool TProjectManager::CanCloseProject() {
  if (FProject && FProject->GetModified() && FMessager) {
    const int32_t answer =
        FMessager->MessageDlg("Внимание!\nПроект не сохранен. Сохранить?", mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return false;
    // A save that was cancelled or failed keeps the project.
    if (answer == mrYes && !SaveProject()) return false;
  }
  DropProject();
  return true;
}

void TProjectManager::NewProject() {
  if (CanCloseProject()) EnsureProject(true);
}

void TProjectManager::OpenProjectAs(const std::string& FileNameArg) {
  std::string fileName = FileNameArg;
  const bool fromDialog = fileName.empty();
  int32_t filterIndex = 1;
  if (fromDialog) {
    std::string folder, startName;
    if (FProject && !FProject->GetFullPath().empty()) {
      folder = FProject->GetFullPath();
      startName = FProject->GetShortName();
      filterIndex = SetOpenFilterIndex(extensionOf(startName));
    }
    fileName = startName;
    if (!MessageBoxes().AskFileNameWithFilter(fdkOpen, "", folder, QtNameFilters(FOpenFilter), fileName, filterIndex))
      return;
  }
  // A name relative to the working folder (the command line's) is kept as a full path: the recent list, the
  // report beside the project and the desktop's opener must find the file from anywhere. "." parts go; ".."
  // parts stay, because over a link they need not mean the folder above.
  {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(fileName, error);
    if (!error) {
      std::filesystem::path tidy;
      for (const auto& part : full)
        if (part != ".") tidy /= part;
      fileName = tidy.string();
    }
  }
  if (!isExistingFile(fileName)) {
    if (FMessager) FMessager->ShowMessageCF(MissingFileText, mtInformation);
    return;
  }
  if (!CanCloseProject()) return;
  EnsureProject(false);
  if (!FProject) return;
  bool opened = false;
  std::string reason;
  // A drawing that names no unit of length asks for it while it is read.
  const auto unitQuestion = common::Make<TDrawingUnitQuestion>();
  const auto drawings = common::Supports<core::IDrawingUnits>(FProject);
  if (drawings) drawings->SetDrawingUnitAsker(common::IPtr<core::IDrawingUnitAsker>(unitQuestion.get()));
  try {
    const TBusyCursor busy;
    // By name, a file of a plug-in's type is read by that plug-in too, so that a failure has its reason.
    if (!fromDialog) filterIndex = FilterIndexOfFile(fileName, true);
    if (fromDialog || filterIndex > 0) {
      FLastErrorText.clear();
      opened = LoadFromFile(fileName, filterIndex);
      reason = FLastErrorText;
      if (opened) FProject->SetFullName(fileName);
    } else {
      const TReasonCatcher catcher;
      opened = FProject->OpenFromFile(fileName);
      reason = failureReasonOf(FProject, catcher.Reason());
    }
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "неизвестная ошибка";
  }
  if (drawings) drawings->SetDrawingUnitAsker(nullptr);
  if (!opened) {
    // Never a half-read project: a fresh empty one takes its place. A drawing the user chose not to read in
    // any unit needs no message.
    DropProject();
    EnsureProject(false);
    if (!unitQuestion->GetIsCancelled()) ShowError(withReason(OpenErrorText, reason));
  } else if (IsDrawingFileName(fileName)) {
    // A drawing is imported into a new project, which must not take the drawing's name: the first save asks
    // where to save instead of writing the project over the drawing.
    FProject->SetFullName("");
    FProject->SetModified(true);
  } else {
    // What the opening put right in the project, for the user to see before the next save keeps it.
    if (drawings && FMessager)
      if (const std::string note = drawings->GetDrawingUnitNote(); !note.empty())
        FMessager->ShowMessageCF(note, mtInformation);
    if (RecentProjectsList) RecentProjectsList->PushNewProjName(FProject->GetFullName());
  }
  if (FDelegate) FDelegate->NewProjectCreated();
}

bool TProjectManager::SaveProject() {
  if (!FProject) return false;
  if (!FProject->HasName()) return SaveProjectAs();
  bool saved = false;
  std::string reason;
  try {
    BeforeSave();
    const TBusyCursor busy;
    const std::string fileName = FProject->GetFullName();
    if (const int32_t filterIndex = FilterIndexOfFile(fileName, false); filterIndex > 0) {
      FLastErrorText.clear();
      saved = SaveToFile(fileName, filterIndex);
      reason = FLastErrorText;
    } else {
      const TReasonCatcher catcher;
      saved = FProject->SaveToFile(fileName);
      reason = failureReasonOf(FProject, catcher.Reason());
    }
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "неизвестная ошибка";
  }
  if (!saved) ShowError(withReason(SaveErrorText, reason));
  return saved;
}

bool TProjectManager::SaveProjectAs() {
  if (!FProject) return false;
  std::string folder, fileName;
  int32_t filterIndex = 1;
  if (!FProject->GetFullPath().empty()) {
    folder = FProject->GetFullPath();
    fileName = FProject->GetShortName();
    filterIndex = SetSaveFilterIndex(extensionOf(fileName));
  }
  if (!MessageBoxes().AskFileNameWithFilter(fdkSave, "", folder, QtNameFilters(FSaveFilter), fileName, filterIndex))
    return false;
  const std::string ext = ExtFromFilter(FSaveFilter, filterIndex);
  if (!ext.empty() && !sameExtension(extensionOf(fileName), ext)) fileName += ext;
  if (fileExists(fileName) && FMessager &&
      FMessager->MessageDlg("Внимание!\nПроект с таким именем уже существует.\nПерезаписать проект?", mtConfirmation,
                            {mbYes, mbNo}) != mrYes)
    return false;
  bool saved = false;
  std::string reason;
  try {
    BeforeSave();
    const TBusyCursor busy;
    FLastErrorText.clear();
    saved = SaveToFile(fileName, filterIndex);
    reason = FLastErrorText;
    if (saved) FProject->SetFullName(fileName);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "неизвестная ошибка";
  }
  if (!saved) {
    ShowError(withReason(SaveErrorText, reason));
    return false;
  }
  if (RecentProjectsList) RecentProjectsList->PushNewProjName(FProject->GetFullName());
  return true;
}

std::string TProjectManager::FullTitle() {
  if (!FProject) return {};
  // An untitled project with edits says so too: they are lost unless saved.
  if (!FProject->HasName()) return FProject->GetModified() ? std::string(UntitledProjectTitle) + " *" : std::string();
  return FProject->GetFullName() + (FProject->GetModified() ? " *" : "");
}

bool TProjectManager::LoadFromFile(const std::string& FileName, int32_t FilterIndex) {
  (void)FilterIndex;
  const TReasonCatcher catcher;
  const bool result = FProject->OpenFromFile(FileName);
  FLastErrorText = failureReasonOf(FProject, catcher.Reason());
  return result;
}

bool TProjectManager::SaveToFile(const std::string& FileName, int32_t FilterIndex) {
  (void)FilterIndex;
  const TReasonCatcher catcher;
  const bool result = FProject->SaveToFile(FileName);
  FLastErrorText = failureReasonOf(FProject, catcher.Reason());
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TPlateProjectManager

TPlateProjectManager::TPlateProjectManager(TPathProvider* PathProvider_, IPtr<IRecentProjectsList> RecentProjectsList_,
                                           const TMessager* Messager, const std::string& FormatsFolder,
                                           TProjectContainer* ProjectContainer, TGruntaContainer* GruntaContainer)
    : TProjectManager(PathProvider_, std::move(RecentProjectsList_), Messager, FormatsFolder),
      FProjectContainer(ProjectContainer), FGruntaContainer(GruntaContainer) {
  BuildFilters();
}

TPlateProjectManager::~TPlateProjectManager() {
  // The last project's folder goes with the path provider's final sweep.
  FProject = nullptr;
}

IPtr<common::IKorvaneProject> TPlateProjectManager::CreateProject() {
  FProjectContainer->SetProject(BindOut<core::IRuvoltProjectExt>("RuvoltCore.dll", "CreateProject"));
  return FProjectContainer->GetProject();
}

void TPlateProjectManager::BeforeSave() {
  WriteProjectPreviews(GetProject(), FGruntaContainer ? FGruntaContainer->GetGruntaLib() : nullptr);
}

int32_t TPlateProjectManager::SetOpenFilterIndex(const std::string& Ext) {
  int32_t index = 1;
  if (Ext == ".xml") index = 2;
  else if (Ext == ".rvp") index = 3;
  // The numbers presume the full set of plug-ins; an index beyond the filters falls back to the first.
  return FindFormat(index, true) ? index : 1;
}

int32_t TPlateProjectManager::SetSaveFilterIndex(const std::string& Ext) {
  const int32_t index = Ext == ".xml" ? 2 : 1;
  return FindFormat(index, false) ? index : 1;
}

bool TPlateProjectManager::RunFormat(const TFormatItem* Format, const std::string& FileName, bool IsLoad) {
  const auto project = GetProject();
  if (!Format || !project) {
    FLastErrorText = "Формат файла не найден";
    return false;
  }
  const TPluginLibrary library(Format->FLibName);
  auto proc = reinterpret_cast<outside::TKVCreateSaverLoaderProc>(library.Proc(outside::KVCreateSaverLoaderName));
  if (!proc) {
    FLastErrorText = "Модуль формата " + Format->FLibName + " не загружен";
    return false;
  }
  try {
    outside::IFormatSaverLoader* raw = nullptr;
    proc(&raw, outside::TSaverLoaderRec{});
    const auto saverLoader = IPtr<outside::IFormatSaverLoader>::Adopt(raw);
    if (!saverLoader) {
      FLastErrorText = "Модуль формата " + Format->FLibName + " не загружен";
      return false;
    }
    saverLoader->SetTempDir(project->GetTempDir());
    const bool result = IsLoad ? saverLoader->Load(project, FileName, Format->FFormatIndex)
                               : saverLoader->Save(project, FileName, Format->FFormatIndex);
    if (!result) FLastErrorText = saverLoader->GetErrorText();
    return result;
  } catch (const std::exception& e) {
    FLastErrorText = e.what();
  } catch (...) {
    FLastErrorText = "неизвестная ошибка";
  }
  return false;
}

bool TPlateProjectManager::LoadFromFile(const std::string& FileName, int32_t FilterIndex) {
  const auto project = GetProject();
  if (!project) return false;
  project->LockNotification();
  bool result = false;
  const TFormatItem* format = FindFormat(FilterIndex, true);
  if (format) {
    result = RunFormat(format, FileName, true);
    try {
      project->Repaire();
    } catch (const std::exception& e) {
      result = false;
      FLastErrorText = e.what();
    }
  } else {
    FLastErrorText = "Формат файла не найден";
  }
  project->UnlockNotification();
  // Marked saved before the window is told, which shows the mark it reads.
  project->SetModified(false);
  DelegateToProject->ProjectBecomeSaved();
  return result;
}

bool TPlateProjectManager::SaveToFile(const std::string& FileName, int32_t FilterIndex) {
  const auto project = GetProject();
  if (!project) return false;
  // Only a successful save marks the project as saved.
  const bool result = RunFormat(FindFormat(FilterIndex, false), FileName, false);
  if (result) {
    project->SetModified(false);
    DelegateToProject->ProjectBecomeSaved();
  }
  return result;
}

}  // namespace app
