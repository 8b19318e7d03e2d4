#include "RuvoltSaverLoader.File.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Common.FileMode.h"
#include "Common.SystemError.h"
#include "RuvoltSaverLoader.Format.h"

namespace outside {

namespace {

TWriteFunc& writeFunc() {
  static TWriteFunc func;
  return func;
}

std::string systemError(int Error) { return common::SystemErrorText(Error); }

// Closes a descriptor and removes the temporary file unless the rename took it over.
struct TTempFile {
  int Fd = -1;
  std::string Name;
  bool IsKept = false;
  ~TTempFile() {
    if (Fd >= 0) ::close(Fd);
    if (!IsKept && !Name.empty()) ::unlink(Name.c_str());
  }
};

// The file a name leads to, following links (a relative link from its own folder); the name itself when it is
// no link. A link may lead to a file not made yet.
std::string resolveLinks(const std::string& FileName) {
  std::string name = FileName;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    if (hops == 40) throw EProjectFile(fmt::format("слишком много ссылок ({})", systemError(ELOOP)));
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(name.c_str(), link.data(), link.size());
    if (n < 0) throw EProjectFile(fmt::format("ссылка не читается ({})", systemError(errno)));
    if (size_t(n) >= link.size()) throw EProjectFile("ссылка слишком длинна");
    link.resize(size_t(n));
    if (link.empty()) throw EProjectFile("ссылка пуста");
    const size_t slash = name.rfind('/');
    name = link[0] == '/' || slash == std::string::npos ? link : name.substr(0, slash + 1) + link;
  }
}

// The temporary file of a save is ".NAME" + this marker + six random characters: the marker tells it from the
// user's own files of a similar name.
constexpr const char* TempMarker = ".ruvolt-save.";
// No save runs this long: a temporary file older than this was left by a save that ended before its rename.
constexpr time_t LeftoverAge = 60 * 60;

// Removes the temporary files of earlier saves of the same file that ended before their rename (a killed
// program): each save would otherwise leave one behind for ever. A younger one may belong to a save that
// another instance is running.
void removeLeftovers(const std::string& Folder, const std::string& Base) {
  DIR* dir = ::opendir(Folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + Base + TempMarker;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
      continue;
    const std::string path = Folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > LeftoverAge)
      ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

void SetWriteFuncForTests(TWriteFunc Func) { writeFunc() = std::move(Func); }

std::string ReadWholeFile(const std::string& FileName, size_t MaxSize) {
  // Opened without blocking: opening a named pipe or a device for reading could otherwise wait for ever,
  // before the check below could refuse it.
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw EProjectFile(fmt::format("файл не открывается ({})", systemError(errno)));
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw EProjectFile(fmt::format("файл не читается ({})", systemError(errno)));
  if (!S_ISREG(st.st_mode)) throw EProjectFile("это не обычный файл");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (static_cast<uint64_t>(st.st_size) > MaxSize)
    throw EProjectFile(fmt::format("файл слишком велик: {} байт, допускается не более {}", st.st_size, MaxSize));
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EProjectFile(fmt::format("файл не читается ({})", systemError(errno)));
    if (n == 0) break;  // the file became shorter meanwhile
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  return text;
}

void ReplaceFile(const std::string& FileName, const std::string& Text) {
  if (FileName.empty()) throw EProjectFile("не задано имя файла");
  // A link is kept: the file it leads to is the one replaced.
  const std::string target = resolveLinks(FileName);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) throw EProjectFile("не задано имя файла");
  // A file its owner made read-only is not replaced, though the folder would allow it.
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) throw EProjectFile("это не обычный файл");
  if (exists && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                 ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
    throw EProjectFile("файл защищён от записи");

  TTempFile temp;
  std::string pattern = folder + "/." + base + TempMarker + "XXXXXX";
  temp.Fd = ::mkstemp(pattern.data());
  if (temp.Fd < 0)
    throw EProjectFile(fmt::format("не удаётся создать файл в папке «{}» ({})", folder, systemError(errno)));
  temp.Name = pattern;
  // The new file keeps the permissions of the one it replaces; a new one gets the usual ones.
  ::fchmod(temp.Fd, exists ? (old.st_mode & 07777) : common::NewFileMode());

  size_t done = 0;
  while (done < Text.size()) {
    const size_t size = Text.size() - done;
    const ssize_t n = writeFunc() ? writeFunc()(temp.Fd, Text.data() + done, size)
                                  : ::write(temp.Fd, Text.data() + done, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EProjectFile(fmt::format("ошибка записи ({})", systemError(n < 0 ? errno : EIO)));
    done += static_cast<size_t>(n);
  }
  if (::fsync(temp.Fd) != 0) throw EProjectFile(fmt::format("ошибка записи на диск ({})", systemError(errno)));
  const int fd = temp.Fd;
  temp.Fd = -1;
  if (::close(fd) != 0) throw EProjectFile(fmt::format("ошибка записи ({})", systemError(errno)));
  if (::rename(temp.Name.c_str(), target.c_str()) != 0)
    throw EProjectFile(fmt::format("файл не удаётся заменить ({})", systemError(errno)));
  temp.IsKept = true;
  removeLeftovers(folder, base);
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace outside
