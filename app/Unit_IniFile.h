// Our INI file: sections and keys compared without regard to letter case, UTF-8 text, read with LF or CR LF,
// written with LF. Booleans are written 1/0; any non-zero number reads True. Changes stay in memory until
// UpdateFile, which writes a temporary file and renames it over the target.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

class TIniFile {
 public:
  // Reads FileName; a missing or unreadable file gives an empty INI (Loaded() is then False).
  explicit TIniFile(std::string FileName);

  const std::string& FileName() const { return FFileName; }
  bool Loaded() const { return FLoaded; }

  std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
  int32_t ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const;
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;

  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Key, bool Value);

  // Writes the whole file; False when it could not be written (the previous file is then left intact).
  bool UpdateFile() const;

 private:
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Values;
  };
  std::string FFileName;
  bool FLoaded = false;
  std::vector<TSection> FSections;

  const std::string* find(const std::string& Section, const std::string& Key) const;
};

}  // namespace app
