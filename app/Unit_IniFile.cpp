/*
 * Holds an INI file in memory as sections with key and value pairs, in file order. The constructor
 * parses the file, the Read methods look a pair up through find and fall back to the caller's
 * default, and the Write methods replace or append a pair until UpdateFile saves them all. Comment
 * lines and entries above the first section are not kept, so saving drops them.
 */
#include "Unit_IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <charconv>

namespace app {

namespace {

// Sections and keys are ASCII in practice; other bytes compare as they are.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folded by hand, independent of the locale; bytes of multibyte UTF-8 characters lie outside A
    // to Z.
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  // For a blank line substr would throw on npos.
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A larger INI file is not ours: it is treated as unreadable.
constexpr qint64 MaxIniSize = 4 * 1024 * 1024;

}  // namespace

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {
  QFile file(QString::fromStdString(FFileName));
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxIniSize) return;
  // One byte beyond the limit shows a file that grew after the size check.
  const QByteArray data = file.read(MaxIniSize + 1);
  if (data.size() > MaxIniSize) return;
  FLoaded = true;
  std::string text = data.toStdString();
  // With the byte order mark left in, the first line would not begin with "[" and its section
  // would be lost.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  TSection* current = nullptr;
  size_t pos = 0;
  // A last line without a line break ends at text.size(), which sets pos one past it and stops the
  // loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      const std::string name = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // Cleared first, or a new section's entries would land in the previous one.
      current = nullptr;
      for (TSection& s : FSections)
        if (sameName(s.Name, name)) current = &s;
      // Appending may move the sections, so the pointer is taken from the new element.
      if (!current) current = &FSections.emplace_back(TSection{name, {}});
      continue;
    }
    // The first "=" splits: "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    bool replaced = false;
    // A repeated key keeps its first place and takes the last value.
    for (auto& kv : current->Values)
      if (sameName(kv.first, key)) kv.second = value, replaced = true;
    if (!replaced) current->Values.emplace_back(key, value);
  }
}

// The result points into FSections: use it before the next write.
const std::string* TIniFile::find(const std::string& Section, const std::string& Key) const {
  for (const TSection& s : FSections)
    if (sameName(s.Name, Section))
      for (const auto& kv : s.Values)
        if (sameName(kv.first, Key)) return &kv.second;
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const {
  const std::string* value = find(Section, Key);
  return value ? *value : Default;
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const {
  const std::string* text = find(Section, Key);
  if (!text || text->empty()) return Default;
  int32_t value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The whole text must be a number in range: "12px" stops at "p" and gives Default.
  return (ec == std::errc() && ptr == end) ? value : Default;
}

// Words such as "true" are no numbers and give Default.
bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
  // Line breaks would split the entry: they are written as blanks.
  std::string value = Value;
  for (char& c : value)
    if (c == '\n' || c == '\r') c = ' ';
  TSection* section = nullptr;
  for (TSection& s : FSections)
    if (sameName(s.Name, Section)) section = &s;
  if (!section) section = &FSections.emplace_back(TSection{Section, {}});
  for (auto& kv : section->Values)
    if (sameName(kv.first, Key)) {
      // The key keeps the spelling it already had.
      kv.second = value;
      return;
    }
  section->Values.emplace_back(Key, value);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
  WriteString(Section, Key, Value ? "1" : "0");
}

bool TIniFile::UpdateFile() const {
  std::string text;
  for (const TSection& s : FSections) {
    if (!text.empty()) text += '\n';
    text += '[' + s.Name + "]\n";
    for (const auto& [key, value] : s.Values) text += key + '=' + value + '\n';
  }
  QSaveFile file(QString::fromStdString(FFileName));
  // Unbuffered, so that a short write (a full disc, a file size limit) shows here and the target stays as it was.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    file.cancelWriting();
    // After cancelWriting, commit discards the temporary file and leaves the target alone.
    file.commit();
    return false;
  }
  return file.commit();
}

}  // namespace app
