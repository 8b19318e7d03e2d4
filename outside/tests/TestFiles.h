// A temporary folder per test, file helpers and the project every test starts from.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProjectDouble.h"
#include "RuvoltSaverLoader.SaverLoader.h"

namespace outside::test {

// A new, empty project.
inline IPtr<core::IRuvoltProject> NewProject() { return Make<TProjectDouble>(); }

struct TempFolder {
  std::string Path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvpx-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    Path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string File(const std::string& Name) const { return Path + "/" + Name; }
  // Names of the files in the folder.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

inline std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& Name, const std::string& Text) {
  std::ofstream out(Name, std::ios::binary);
  out << Text;
}

inline IPtr<core::IProjectSaverLoader> NewSaverLoader() { return Make<TProjectSaverLoader>(); }

// The project's file text as the saver writes it.
inline std::string SavedText(const IPtr<core::IRuvoltProject>& Project, const TempFolder& Folder) {
  const auto saver = NewSaverLoader();
  const std::string name = Folder.File("snapshot.rvpx");
  EXPECT_TRUE(saver->Save(name, Project)) << saver->GetErrorText();
  std::string text = ReadFile(name);
  std::filesystem::remove(name);
  return text;
}

}  // namespace outside::test
