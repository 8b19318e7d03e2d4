/*
 * Builds, opens and tears down what the application runs on: its folders, recent projects, message
 * boxes, file association and version names. TKorvaneApplication::Initialize makes the parts in
 * order of need, the product name feeding the path provider and its settings folder feeding the
 * recent list. Open then registers the association and opens a project, and the destructor
 * releases the parts before the libraries. TPathProvider gives a running instance its own
 * temporary folder with a lock file naming the process, so that another run can tell abandoned
 * folders from those in use.
 */
#include "Unit_KorvaneApplication.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCoreApplication>

#include "RuvoltVersion.h"
#include "Unit_DllLoader.h"
#include "Unit_IniFile.h"
#include "Unit_RunProcess.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// An empty path becomes "/", the root, so callers for which empty means "no folder" must test for
// that first.
std::string withSeparator(std::string Path) {
  if (Path.empty() || Path.back() != '/') Path += '/';
  return Path;
}

// The length test keeps a lone "/" from being stripped to nothing.
std::string withoutSeparator(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

// Start time of a process in clock ticks since boot (field 22 of /proc/<pid>/stat); empty when unknown. With
// the process ID it names one process, even after the ID is reused.
std::string processStartTime(pid_t Pid) {
  std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string text;
  if (!stat || !std::getline(stat, text)) return {};
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses. Counting therefore starts after the last closing one, where field 3 begins.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && (fields >> field); ++i)
    if (i == 22) return field;
  return {};
}

// True while the process named by a lock file's text ("pid\nstart time\n") runs.
bool lockHolderRuns(const std::string& LockText) {
  std::istringstream in(LockText);
  long long pid = 0;
  std::string start;
  // Zero and negative IDs are refused because kill would take them as process groups, and larger
  // ones because they would not fit the cast to pid_t.
  if (!(in >> pid) || pid <= 0 || pid > INT32_MAX) return false;
  in >> start;
  // Signal 0 sends nothing and just tests that the process exists. EPERM means that it does, but
  // belongs to another user.
  if (kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
  if (start.empty()) return true;
  const std::string now = processStartTime(pid_t(pid));
  // A start time that cannot be read counts as a match: in doubt the holder is taken as running
  // and its folder is kept. A different start time means the ID was given to a new process.
  return now.empty() || now == start;
}

// The lock file's text, read without following a link; empty when missing or not a plain file.
std::string readLock(const std::string& Folder) {
  const std::string name = withSeparator(Folder) + TPathProvider::LockFileName;
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  // Ample for the text GetNewTempDir writes: two numbers of at most 20 digits and two line ends.
  char buffer[128];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// symlink_status looks at the entry itself, so a link to a folder is not a real folder and
// removeFolder leaves it alone.
bool isRealFolder(const std::string& Path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(Path, ec);
  return !ec && fs::is_directory(status);
}

void removeFolder(const std::string& Path) {
  std::error_code ec;
  if (isRealFolder(Path)) fs::remove_all(Path, ec);  // remove_all removes links, never what they point at
}

// Escapes the angle brackets, the ampersand and the double quote, which covers both uses here:
// element text and double-quoted attributes.
std::string xmlEscaped(const std::string& Text) {
  return QString::fromStdString(Text).toHtmlEscaped().toStdString();
}

bool fileHolds(const std::string& FileName, const std::string& Text) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str() == Text;
}

// QSaveFile writes to a temporary file and renames it on commit, so a failure leaves the old file
// whole. The result of write needs no check, as commit fails after a write error; a folder that
// could not be made shows up when open fails.
bool writeFile(const std::string& FileName, const std::string& Text) {
  std::error_code ec;
  fs::create_directories(fs::path(FileName).parent_path(), ec);
  QSaveFile file(QString::fromStdString(FileName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(Text.data(), qint64(Text.size()));
  return file.commit();
}

}  // namespace

// Takes XDG_DATA_HOME, then HOME, then the home folder from the user database, accepting absolute
// paths alone. The result has no trailing slash and is empty when none of them serves, which
// callers must test before appending to it.
std::string XdgDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return withoutSeparator(xdg);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return withoutSeparator(home) + "/.local/share";
}

// ---------------------------------------------------------------------------------------------- TPathProvider

TPathProvider::TPathProvider(const std::string& ProductTitle) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  FAppExeDirectory = ec ? std::string() : exe.parent_path().string();

  const std::string data = XdgDataHome();
  bool made = false;
  if (!data.empty() && !ProductTitle.empty() && ProductTitle.find('/') == std::string::npos &&
      ProductTitle != "." && ProductTitle != "..") {
    const std::string folder = data + "/Korvane/" + ProductTitle;
    fs::create_directories(folder, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code and by what is there now.
    made = !ec && fs::is_directory(folder, ec);
    if (made) InternalWorkDirectory = withSeparator(folder);
  }
  if (!made) {
    // A private stand-in in the system's temporary folder, never a path at the root.
    std::string pattern = withSeparator(QStandardPaths::writableLocation(QStandardPaths::TempLocation).toStdString())
                          + "Korvane-XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so pattern holds the real folder
    // name afterwards.
    if (mkdtemp(pattern.data())) {
      InternalWorkDirectory = withSeparator(pattern);
      FFallbackFolder = pattern;
    }
  }
  // Must come after the work directory is settled, because GetNewTempDir creates its folder inside
  // it and returns an empty text without one.
  AppTempDirectory = GetNewTempDir();
}

TPathProvider::~TPathProvider() {
  // DelTempDir would erase entries from the very list this loop walks, so the folders are removed
  // directly and the list is cleared afterwards.
  for (const std::string& folder : FOwnTempDirs) removeFolder(withoutSeparator(folder));
  FOwnTempDirs.clear();
  deleteLeftovers();
  // The stand-in folder is this start's own: it goes with it, or every start would leave one behind.
  if (!FFallbackFolder.empty()) removeFolder(FFallbackFolder);
}

// Makes a folder in the work directory, puts a lock file with this process's ID and start time
// into it and records it for the destructor. The returned path ends with a slash; an empty text
// means that the folder or its lock could not be made.
std::string TPathProvider::GetNewTempDir() {
  if (InternalWorkDirectory.empty()) return {};
  std::string pattern = InternalWorkDirectory + "TempXXXXXX";
  if (!mkdtemp(pattern.data())) return {};  // unique name, made in one step, mode 0700
  const std::string lock = pattern + "/" + LockFileName;
  const std::string text = std::to_string(getpid()) + "\n" + processStartTime(getpid()) + "\n";
  const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const bool written = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (fd >= 0) close(fd);
  // deleteLeftovers keeps folders that have no lock text, so one left here without it would stay
  // for good.
  if (!written) {
    removeFolder(pattern);
    return {};
  }
  FOwnTempDirs.push_back(withSeparator(pattern));
  return withSeparator(pattern);
}

// Removes just a direct child of the work directory. With /w/ as that directory, /w/TempA/ is
// accepted, while /w/TempA/sub, /w/x/../TempA and any relative path are ignored.
void TPathProvider::DelTempDir(const std::string& FullPathTempDir) {
  if (InternalWorkDirectory.empty() || FullPathTempDir.empty() || FullPathTempDir[0] != '/') return;
  const fs::path path = fs::path(withoutSeparator(FullPathTempDir));
  const fs::path normal = path.lexically_normal();
  // A path that changes when normalized holds dots or doubled slashes, and its parent as written
  // could not be relied on.
  if (normal != path || normal.parent_path() != fs::path(withoutSeparator(InternalWorkDirectory))) return;
  const std::string name = normal.filename().string();
  if (name.empty() || name == "." || name == "..") return;
  removeFolder(normal.string());
  // The list holds paths with a trailing slash, so it is added again for the comparison to match.
  std::erase(FOwnTempDirs, withSeparator(normal.string()));
}

// Removes the folders of instances that ended without cleaning up. The names are gathered first
// and deleted after the scan, since it is unspecified whether a directory iterator notices changes
// made while it runs.
void TPathProvider::deleteLeftovers() {
  if (InternalWorkDirectory.empty()) return;
  std::error_code ec;
  std::vector<std::string> stale;
  // The error-code forms keep the scan from throwing on a file system error, which matters because
  // the destructor calls it; an error ends the scan early.
  for (fs::directory_iterator it(InternalWorkDirectory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("Temp", 0) != 0 || !isRealFolder(it->path().string())) continue;
    // A folder without a lock may be one another instance is making right now: it stays.
    const std::string lock = readLock(it->path().string());
    if (!lock.empty() && !lockHolderRuns(lock)) stale.push_back(it->path().string());
  }
  for (const std::string& folder : stale) removeFolder(folder);
}

std::string TPathProvider::GetFullPathThemesDir() const { return FAppExeDirectory + "/Themes"; }

// ----------------------------------------------------------------------------------------- TRecentProjectsList

TRecentProjectsList::TRecentProjectsList(const std::string& SettingsDir)
    : IniFileName(SettingsDir.empty() ? std::string() : withSeparator(SettingsDir) + "RecentFiles.ini") {
  read();
}

void TRecentProjectsList::read() {
  FCount = 0;
  FLoadLast = false;
  if (IniFileName.empty()) return;
  const TIniFile ini(IniFileName);
  if (!ini.Loaded()) return;
  const int32_t n = std::clamp(ini.ReadInteger("RecentFiles", "Count", 0), 0, MaxCount);
  // Names are read into slot FCount, not i, so dropped ones leave no gap: if Name1 of three is
  // missing on disk, Name0 and Name2 end up in slots 0 and 1.
  for (int32_t i = 0; i < n; ++i) {
    FRecentProjNames[size_t(FCount)] = ini.ReadString("RecentFiles", "Name" + std::to_string(i), "");
    // Only a file can be opened: a name that has become a folder is dropped like a missing one.
    std::error_code ec;
    if (!FRecentProjNames[size_t(FCount)].empty() && fs::is_regular_file(FRecentProjNames[size_t(FCount)], ec))
      ++FCount;
  }
  // Also clears the last rejected name, which was read into the slot just past the kept ones.
  for (size_t i = size_t(FCount); i < FRecentProjNames.size(); ++i) FRecentProjNames[i].clear();
  FLoadLast = ini.ReadBool("RecentFiles", "LoadLast", false);
}

void TRecentProjectsList::write() const {
  if (IniFileName.empty()) return;
  TIniFile ini(IniFileName);
  ini.WriteInteger("RecentFiles", "Count", FCount);
  for (int32_t i = 0; i < FCount; ++i)
    ini.WriteString("RecentFiles", "Name" + std::to_string(i), FRecentProjNames[size_t(i)]);
  ini.WriteBool("RecentFiles", "LoadLast", FLoadLast);
  ini.UpdateFile();
}

std::string TRecentProjectsList::GetRecentProjName(int32_t i) {
  return (i >= 0 && i < FCount) ? FRecentProjNames[size_t(i)] : std::string();
}

void TRecentProjectsList::SetLoadLast(bool Value) {
  FLoadLast = Value;
  write();
}

// Moves the project to the front, saves and notifies. Pushing C on A, B, C finds place 2, shifts A
// and B down and gives C, A, B. A new name takes one more slot, or the last one when the list is
// full, so the oldest name drops out.
void TRecentProjectsList::PushNewProjName(const std::string& ProjName) {
  std::error_code ec;
  if (ProjName.empty() || !fs::is_regular_file(ProjName, ec)) return;
  int32_t place = -1;
  for (int32_t i = 0; i < FCount; ++i)
    if (FRecentProjNames[size_t(i)] == ProjName) place = i;
  // Already in front: nothing changes, so neither the file nor the delegate is touched.
  if (place == 0) return;
  if (place < 0) {
    if (FCount < MaxCount) ++FCount;
    place = FCount - 1;
  }
  for (int32_t i = place; i > 0; --i) FRecentProjNames[size_t(i)] = FRecentProjNames[size_t(i - 1)];
  FRecentProjNames[0] = ProjName;
  write();
  // The delegate is held weakly, so the list does not keep it alive; Lock gives null once it is
  // gone.
  if (auto delegate = Delegate.Lock()) delegate->RecentProjsListChanged();
}

// The new delegate is called at once, so that it can show the names read at the start; it must be
// ready for that call.
void TRecentProjectsList::SetDelegate(const common::IPtr<IGUIDelegate>& ADelegate) {
  Delegate = common::TWeakRef<IGUIDelegate>(ADelegate);
  if (ADelegate) ADelegate->RecentProjsListChanged();
}

// ---------------------------------------------------------------------------------------------------- TMessager

void TMessager::ShowMessageCF(const std::string& Msg, TMsgDlgType DlgType) const {
  MessageBoxes().ShowBox(FCaption, Msg, DlgType, {mbOK});
}

int32_t TMessager::MessageDlg(const std::string& Msg, TMsgDlgType, TMsgDlgButtons Buttons) const {
  // Yes and No are shown just as a pair, with Cancel if that was asked for too; every other set of
  // buttons becomes a single OK. The dialog type passed in is not used.
  TMsgDlgButtons shown{mbOK};
  if (Buttons.Contains(mbYes) && Buttons.Contains(mbNo))
    shown = Buttons.Contains(mbCancel) ? TMsgDlgButtons{mbYes, mbNo, mbCancel} : TMsgDlgButtons{mbYes, mbNo};
  switch (MessageBoxes().ShowBox(FCaption, Msg, mtCustom, shown)) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbCancel: return mrCancel;
    case mbOK: return mrOk;
    default: return mrNone;
  }
}

// ------------------------------------------------------------------------------------------------ TOSRegisterer

TOSRegisterer::TOSRegisterer(std::string ProductNameShort, std::string FileExt, std::string FileDescr,
                             std::string ExePath)
    : FProductNameShort(std::move(ProductNameShort)), FFileExt(std::move(FileExt)),
      FFileDescr(std::move(FileDescr)), FExePath(std::move(ExePath)) {}

std::string TOSRegisterer::DesktopFileName() { return XdgDataHome() + "/applications/ruvoltpro.desktop"; }

std::string TOSRegisterer::MimePackageFileName() { return XdgDataHome() + "/mime/packages/ruvoltpro.xml"; }

std::string TOSRegisterer::ExecLine(const std::string& ExePath) {
  // Desktop entry rules: an argument with reserved characters is double-quoted, with ", `, $ and \ escaped
  // inside; the value itself then escapes every backslash once more, and "%" is written "%%".
  const std::string reserved = " \t\"'\\><~|&;$*?#()`";
  std::string arg = ExePath;
  // The order of the two passes matters. For /a$b the first gives "/a\$b" in quotes, and the
  // second doubles the backslash to "/a\\$b"; the reader of the entry undoes them in reverse.
  if (arg.find_first_of(reserved) != std::string::npos) {
    std::string quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    arg = quoted + "\"";
  }
  std::string value;
  for (char c : arg) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value;
}

// Writes a desktop entry for the program and a MIME package for its file extensions under the
// user's data folder, then has the MIME database rebuilt. When the entry is current and the
// package exists, nothing is written, so it can run at every start.
bool TOSRegisterer::SetAssociation() const {
  std::vector<std::string> globs;
  size_t pos = 0;
  // Splits the extensions at the bars and supplies a missing dot: ".a|b" gives *.a and *.b. The
  // test is <= so that pos may stand at the very end; empty parts are skipped.
  while (pos <= FFileExt.size()) {
    size_t bar = FFileExt.find('|', pos);
    if (bar == std::string::npos) bar = FFileExt.size();
    std::string ext = FFileExt.substr(pos, bar - pos);
    pos = bar + 1;
    if (ext.empty()) continue;
    if (ext[0] != '.') ext = "." + ext;
    globs.push_back("*" + ext);
  }
  const std::string data = XdgDataHome();
  // A line break in the program path would start a new line in the desktop entry. An empty data
  // folder must be caught here, or the file names below would begin at the root.
  if (globs.empty() || data.empty() || FExePath.empty() || FExePath.find_first_of("\r\n") != std::string::npos)
    return false;

  const std::string desktop = "[Desktop Entry]\nType=Application\nName=" + FProductNameShort +
                              "\nExec=" + ExecLine(FExePath) + " %f\nMimeType=" + MimeType +
                              ";\nTerminal=false\n";
  std::string mime = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                     "  <mime-type type=\"" + std::string(MimeType) + "\">\n"
                     "    <comment>" + xmlEscaped(FFileDescr) + "</comment>\n";
  for (const std::string& glob : globs) mime += "    <glob pattern=\"" + xmlEscaped(glob) + "\"/>\n";
  mime += "  </mime-type>\n</mime-info>\n";

  // The desktop entry names the program: a missing entry or one of another program path rewrites both files.
  std::error_code ec;
  const bool desktopCurrent = fileHolds(DesktopFileName(), desktop);
  const bool mimePresent = fs::exists(MimePackageFileName(), ec);
  if (desktopCurrent && mimePresent) return true;
  if (!writeFile(DesktopFileName(), desktop) || !writeFile(MimePackageFileName(), mime)) return false;

  const std::string mimeDir = data + "/mime";
  const QString tool = QStandardPaths::findExecutable("update-mime-database");
  // The tool runs detached and is optional: the association counts as set once both files are
  // written, whatever becomes of the rebuild.
  if (!tool.isEmpty() && isRealFolder(mimeDir))
    QProcess::startDetached(tool, {QString::fromStdString(mimeDir)});
  return true;
}

}  // namespace app

namespace app {

const TVerInfo* BuildVersion() {
#if RV_VERSION_AVAILABLE
  static const TVerInfo version{RV_VERSION_MAJOR, RV_VERSION_MINOR, RV_VERSION_RELEASE, RV_VERSION_BUILD};
  return &version;
#else
  return nullptr;
#endif
}

TAppInfoProvider::TAppInfoProvider(std::string ProductName) : TAppInfoProvider(std::move(ProductName), BuildVersion()) {}

TAppInfoProvider::TAppInfoProvider(std::string ProductName, const TVerInfo* Version)
    : FProductName(ProductName), FProductNameFull(ProductName), FProductNameShort(ProductName),
      FClearProductName(ProductName) {
  if (!Version) return;
  FVerInfoAvailable = true;
  FVerInfo = *Version;
  FProductNameShort += " " + std::to_string(FVerInfo.Major) + "." + std::to_string(FVerInfo.Minor);
  FProductNameFull = FProductNameShort + "." + std::to_string(FVerInfo.Release) + "." + std::to_string(FVerInfo.Build);
}

std::string TAppInfoProvider::VersionNumberFullWithBuild() const {
  if (!FVerInfoAvailable) return {};
  return std::to_string(FVerInfo.Major) + "." + std::to_string(FVerInfo.Minor) + "." +
         std::to_string(FVerInfo.Release) + "." + std::to_string(FVerInfo.Build);
}

}  // namespace app

namespace app {

// ----------------------------------------------------------------------------------------- TKorvaneApplication

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> result;
  // QCoreApplication::arguments needs a living application object; before that the result is
  // empty. The loop starts at 1 to leave out the program's own name.
  if (!QCoreApplication::instance()) return result;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) result.push_back(arguments[i].toStdString());
  return result;
}

TKorvaneApplication::TKorvaneApplication(std::vector<std::string> CommandLine, TAppStepTrace Trace)
    : FCommandLine(std::move(CommandLine)), FTrace(std::move(Trace)) {}

// The order is binding: the messager and the path provider take names from the info provider, and
// the recent list takes its folder from the path provider. Each step is traced before it runs, so
// the last trace names the step that failed.
void TKorvaneApplication::Initialize() {
  Trace("CreateContainers");
  CreateContainers();
  Trace("CreateAppInfoProvider");
  FAppInfoProvider = CreateAppInfoProvider();
  Trace("Messager");
  FMessager = std::make_unique<TMessager>(FAppInfoProvider->ProductNameShort());
  Trace("PathProvider");
  FPathProvider = std::make_unique<TPathProvider>(FAppInfoProvider->ClearProductName());
  Trace("RecentProjectsList");
  FRecentProjectsList = common::Make<TRecentProjectsList>(FPathProvider->GetFullPathSettingsDir());
  Trace("CreateProjectManager");
  FProjectManager = CreateProjectManager();
  Trace("AppTempDir");
  FAppTempDir = FPathProvider->GetAppTempDirectory();
  Trace("OSRegisterer");
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If the program's own link cannot be read, the path is empty and SetAssociation returns false
  // without writing.
  FOSRegisterer = std::make_unique<TOSRegisterer>(FAppInfoProvider->ProductNameShort(), FAppInfoProvider->FileExt(),
                                                  FAppInfoProvider->FileDescr(), ec ? std::string() : exe.string());
}

TKorvaneApplication::~TKorvaneApplication() {
  Trace("~OSRegisterer");
  FOSRegisterer.reset();
  Trace("~Delegate");
  Delegate = nullptr;
  Trace("~ProjectManager");
  FProjectManager = nullptr;
  Trace("~RecentProjectsList");
  FRecentProjectsList = nullptr;
  Trace("~Messager");
  FMessager.reset();
  Trace("~AppInfoProvider");
  FAppInfoProvider.reset();
  Trace("~AppTempDir");
  // The folder is deleted after the project manager is released, and while the path provider,
  // which does the deleting, still exists.
  if (FPathProvider && !FAppTempDir.empty()) FPathProvider->DelTempDir(FAppTempDir);
  Trace("~PathProvider");
  FPathProvider.reset();
  // Nothing a library made is held any more: the libraries go, the last loaded first.
  Trace("~DllLoader");
  TDllLoader::Destroy();
}

// Needs Initialize to have run, because the project manager is used without a null test.
void TKorvaneApplication::Open() {
  // Doubles are IEEE double here: the floating-point unit needs no switch.
  Trace("Open.RegisterAssociation");
  try {
    if (FOSRegisterer) FOSRegisterer->SetAssociation();
  } catch (...) {
    // A desktop without a writable data folder keeps its old association.
  }
  Trace("Open.StartProject");
  // The last project is reopened if the user chose that and the list has one; otherwise a new
  // project is made. A file on the command line is opened after that, and further arguments are
  // ignored.
  if (FRecentProjectsList && FRecentProjectsList->GetLoadLast() && FRecentProjectsList->GetCount() > 0)
    FProjectManager->OpenProjectAs(FRecentProjectsList->GetRecentProjName(0));
  else
    FProjectManager->NewProject();
  if (!FCommandLine.empty()) {
    Trace("Open.CommandLineProject");
    FProjectManager->OpenProjectAs(FCommandLine.front());
  }
}

// The recent list calls the delegate back from inside its SetDelegate, so it comes last, when this
// object and the project manager already have the delegate.
void TKorvaneApplication::SetDelegate(const common::IPtr<IGUIDelegate>& ADelegate) {
  Delegate = ADelegate;
  if (FProjectManager) FProjectManager->SetDelegate(ADelegate);
  if (FRecentProjectsList) FRecentProjectsList->SetDelegate(ADelegate);
}

void TKorvaneApplication::ShowMessage(const std::string& MessageString) {
  if (FMessager) FMessager->ShowMessageCF(MessageString, mtInformation);
}

int32_t TKorvaneApplication::ShowDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // Without a messager, before Initialize or late in the destructor, the answer is mrNone, as if
  // no button had been chosen.
  return FMessager ? FMessager->MessageDlg(Msg, DlgType, Buttons) : mrNone;
}

std::string TKorvaneApplication::GetFullPathSettingsDir() {
  return FPathProvider ? FPathProvider->GetFullPathSettingsDir() : std::string();
}

void TKorvaneApplication::ShowFormAbout() {
  if (FAppInfoProvider) FAppInfoProvider->ShowFormAbout();
}

std::string TKorvaneApplication::GetProductNameShort() {
  return FAppInfoProvider ? FAppInfoProvider->ProductNameShort() : std::string();
}

void TKorvaneApplication::RunHelp() {
  if (FAppInfoProvider) FAppInfoProvider->RunHelp();
}

std::string TKorvaneApplication::RunExecutor(const common::IPtr<common::IExecutorController>& Executor) {
  // The app:: qualifier picks the free function; the bare name would find this method and call it
  // without end.
  return app::RunExecutor(Executor);
}

std::string TKorvaneApplication::GetFullPathThemesDir() {
  return FPathProvider ? FPathProvider->GetFullPathThemesDir() : std::string();
}

}  // namespace app
