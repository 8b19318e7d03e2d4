// Whole-file reading with a size limit and the atomic replacement of a file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace outside {

// Reads the regular file FileName whole; raises EProjectFile when it cannot be read, is no regular file (a
// named pipe is refused at once, never waited on) or is larger than MaxSize.
std::string ReadWholeFile(const std::string& FileName, size_t MaxSize);

// Writes Text to a new file in the folder of FileName, flushes it to the disk and renames it over FileName, so
// that FileName holds either its old or its new content, never a part. A link named FileName stays: the file it
// leads to is replaced. A file without write permission is refused. On a failure the new file is removed and
// EProjectFile says why; after a success the temporary files that killed saves of the same file left are removed.
void ReplaceFile(const std::string& FileName, const std::string& Text);

// The write call ReplaceFile uses (write(2) by default): tests put a failing one in its place.
using TWriteFunc = std::function<ssize_t(int Fd, const void* Data, size_t Size)>;
void SetWriteFuncForTests(TWriteFunc Func);

}  // namespace outside
