#include "Unit_KorvaneProject.h"

#include <sys/stat.h>

namespace common {

namespace {

// A file (not a folder) of that name exists; links are followed.
bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

void TKorvaneProject::SetFullName(const std::string& Value) {
  FFullName = Value;
  // Names come from both worlds: files of the program's own folders and names kept from Windows.
  const size_t slash = Value.find_last_of("/\\");
  if (slash == std::string::npos) {
    FShortName = Value;
    FFullPath.clear();
  } else {
    FShortName = Value.substr(slash + 1);
    FFullPath = Value.substr(0, slash + 1);
  }
  if (FDelegate) FDelegate->ProjectBecomeSaved();
}

bool TKorvaneProject::SaveToFile(const std::string& FileName) {
  const bool result = DoSaveToFile(FileName);
  if (result) SetFullName(FileName);
  return result;
}

bool TKorvaneProject::OpenFromFile(const std::string& FileName) {
  const bool result = DoOpenFromFile(FileName);
  if (result && fileExists(FileName)) SetFullName(FileName);
  return result;
}

}  // namespace common
