#include "RuvoltCore.Debug.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/printf.h>

#include "Common.FormatSettings.h"
#include "Common.Helper.Str.h"
#include "RuvoltCore.StringOperations.h"
#include "Unit_CommonExceptions.h"

namespace core {

namespace {

// The import's fields: X, Y, then force and the two moments.
constexpr int32_t kFieldX = 1;
constexpr int32_t kFieldY = 2;
constexpr int32_t kFieldForce = 13;
constexpr int32_t kFieldMomentX = 14;
constexpr int32_t kFieldMomentY = 15;
constexpr size_t kFieldCount = 16;
// Longest piece of a bad field quoted in a message (bytes).
constexpr size_t kQuoteLength = 40;

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// UTF-16 after its byte-order mark; an unpaired surrogate or a stray last byte becomes U+FFFD.
std::string utf16ToUtf8(const std::string& bytes, size_t from, bool isBigEndian) {
  const auto unit = [&](size_t i) {
    const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return isBigEndian ? uint32_t(b0 << 8 | b1) : uint32_t(b1 << 8 | b0);
  };
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(bytes.size());
  size_t i = from;
  for (; i + 1 < bytes.size(); i += 2) {
    const uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        common::AppendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    common::AppendUTF8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  if (i < bytes.size()) common::AppendUTF8(out, kReplacement);
  return out;
}

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// A field as a message quotes it: at most kQuoteLength bytes, cut at a character boundary.
std::string quote(const std::string& text) {
  if (text.size() <= kQuoteLength) return text;
  size_t n = kQuoteLength;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n) + "…";
}

struct TLoadRow {
  double X, Y, ForceZ, MomentX, MomentY;
};

// Field Index of a data line as a number; forces and moments go from tf to N (times 9.81, then times 1000).
double readField(const std::vector<std::string>& fields, int32_t index, int32_t lineNumber, bool isForce) {
  const std::string& text = fields[size_t(index)];
  double value = 0;
  if (!common::TextToFloat(RemoveSpaces(text), value))
    throw common::Exception(fmt::sprintf("Строка %d: значение \"%s\" в поле %d не является числом", lineNumber,
                                         quote(text), index));
  if (isForce) value = value * 9.81 * 1000;
  if (!std::isfinite(value))
    throw common::Exception(
        fmt::sprintf("Строка %d: значение \"%s\" в поле %d слишком велико", lineNumber, quote(text), index));
  return value;
}

}  // namespace

TDebugFeatures::TDebugFeatures(const IPtr<IInnerModel>& AModel, const IPtr<IResultsEditable>& AResults)
    : FModel(AModel), FResults(AResults) {}

std::vector<std::string> TDebugFeatures::DecodeLines(const std::string& Bytes) {
  std::string text;
  if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text = Bytes.substr(3);
  else if (Bytes.compare(0, 2, "\xFF\xFE") == 0)
    text = utf16ToUtf8(Bytes, 2, false);
  else if (Bytes.compare(0, 2, "\xFE\xFF") == 0)
    text = utf16ToUtf8(Bytes, 2, true);
  else
    text = Bytes;  // the system's code page is UTF-8

  // Lines end with CR LF, LF or CR; a break at the very end opens no further line.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void TDebugFeatures::AddPointLoadsFromTextFile(const std::string& FileName) {
  if (!fileExists(FileName)) return;
  std::ifstream in(FileName, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in.good() && !in.eof())
    throw common::Exception(fmt::sprintf("Не удалось прочитать файл %s", FileName));
  const std::vector<std::string> lines = DecodeLines(content.str());

  // Every line is checked before the first load is added, so a bad file leaves the model as it was.
  std::vector<TLoadRow> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (isBlank(lines[i])) continue;
    const int32_t lineNumber = int32_t(i + 1);
    const std::vector<std::string> fields = SplitByDelimiters(lines[i], ";");
    if (fields.size() < kFieldCount)
      throw common::Exception(fmt::sprintf("Строка %d: ожидается не менее %d полей, разделённых \";\", а их %d",
                                           lineNumber, int32_t(kFieldCount), int32_t(fields.size())));
    TLoadRow row{};
    row.X = readField(fields, kFieldX, lineNumber, false);
    row.Y = readField(fields, kFieldY, lineNumber, false);
    row.ForceZ = readField(fields, kFieldForce, lineNumber, true);
    row.MomentX = readField(fields, kFieldMomentX, lineNumber, true);
    row.MomentY = readField(fields, kFieldMomentY, lineNumber, true);
    rows.push_back(row);
  }
  if (rows.empty()) return;
  const IPtr<IPointLoadList> pointLoads = FModel->GetLoads()->GetPointLoads();
  for (const TLoadRow& row : rows) pointLoads->AddNew(row.X, row.Y, row.ForceZ, row.MomentX, row.MomentY);
}

void TDebugFeatures::SaveMeshToTextFile(const std::string& FileName, int32_t AreaIndex) {
  const IPtr<IResultsArea> area = FResults->GetArea(AreaIndex);
  if (!area) throw common::ECEUnassignedValue(fmt::sprintf("TDebugFeatures.SaveMeshToTextFile: Area[%d]", AreaIndex));
  const IPtr<IResultsMesh> mesh = area->GetMesh();
  if (!mesh) throw common::ECEUnassignedValue("TDebugFeatures.SaveMeshToTextFile: Mesh");

  // fmt formats without the C locale and without FormatSettings: the point is the separator, nothing global
  // is touched.
  std::string text;
  const int32_t pointCount = mesh->GetPointCount();
  text += fmt::sprintf("%d\r\n", pointCount);
  for (int32_t i = 0; i < pointCount; ++i) {
    const common::TLPoint p = mesh->GetPoint(i);
    text += fmt::sprintf("%.6f %.6f\r\n", p.X, p.Y);
  }
  const int32_t elemCount = mesh->GetElemCount();
  text += fmt::sprintf("%d\r\n", elemCount);
  for (int32_t i = 0; i < elemCount; ++i) {
    const TMeshElem e = mesh->GetElem(i);
    text += fmt::sprintf("%d %d %d\r\n", int64_t(e.Point1Index) + 1, int64_t(e.Point2Index) + 1,
                         int64_t(e.Point3Index) + 1);
  }

  if (fileExists(FileName)) std::remove(FileName.c_str());
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw common::Exception(fmt::sprintf("Не удалось записать файл %s", FileName));
}

}  // namespace core
