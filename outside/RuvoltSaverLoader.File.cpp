#include "RuvoltSaverLoader.File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace

void SetWriteFuncForTests(TWriteFunc Func) { writeFunc() = std::move(Func); }

std::string ReadWholeFile(const std::string& FileName, size_t MaxSize) {
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EProjectFile(fmt::format("файл не открывается ({})", systemError(errno)));
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw EProjectFile(fmt::format("файл не читается ({})", systemError(errno)));
  if (!S_ISREG(st.st_mode)) throw EProjectFile("это не обычный файл");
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
  const size_t slash = FileName.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : FileName.substr(0, slash));
  const std::string base = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  if (base.empty()) throw EProjectFile("не задано имя файла");

  TTempFile temp;
  std::string pattern = folder + "/." + base + ".XXXXXX";
  temp.Fd = ::mkstemp(pattern.data());
  if (temp.Fd < 0)
    throw EProjectFile(fmt::format("не удаётся создать файл в папке «{}» ({})", folder, systemError(errno)));
  temp.Name = pattern;
  // The new file keeps the permissions of the one it replaces; a new one gets the usual ones.
  struct stat st {};
  const mode_t mode = ::stat(FileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : common::NewFileMode();
  ::fchmod(temp.Fd, mode);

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
  if (::rename(temp.Name.c_str(), FileName.c_str()) != 0)
    throw EProjectFile(fmt::format("файл не удаётся заменить ({})", systemError(errno)));
  temp.IsKept = true;
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace outside
