/*
 * Checks a text import that turns semicolon-separated lines into point loads of a model, and a
 * dump that writes an area's mesh to text. The fixture builds one model, one results object and
 * the debug object that works on both, so a test prepares a file or a results area, calls the
 * debug object, then reads back the loads or the bytes on disk. Small doubles stand in for areas
 * and meshes and throw when asked for more than the dump is expected to need. The decimal
 * separator is shared state outside the fixture, so it is saved before a test and put back after
 * it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Common.FormatSettings.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Debug.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Model.h"
#include "Unit_CommonExceptions.h"

using namespace core;
using common::IPtr;
using common::Make;

namespace {

// Being noreturn, it lets overrides with a return type consist of this call alone. Throwing
// instead of returning a made-up value makes a test fail once the tested code starts to depend on
// data the double lacks.
[[noreturn]] void notInDouble() { throw common::ENotImplemented("not provided by the test double"); }

// A mesh given as arrays.
class TMeshDouble : public common::TInterfacedObject, public virtual IResultsMesh {
 public:
  TMeshDouble(std::vector<common::TLPoint> APoints, std::vector<TMeshElem> AElems)
      : FPoints(std::move(APoints)), FElems(std::move(AElems)) {}
  RV_INTERFACES(TInterfacedObject, IResultsMesh)
  common::TLPoint GetPoint(int32_t Index) override { return FPoints.at(size_t(Index)); }
  // Points into the vector's own storage, so the pointer is valid only while this mesh lives. The
  // indexed getters differ in that at() throws on a bad index, a negative one included, since it
  // becomes a huge size_t.
  common::TLPoint* GetPointArray() override { return FPoints.data(); }
  double GetSurfaceCoef(int32_t) override { notInDouble(); }
  double* GetSurfaceCoefArray() override { notInDouble(); }
  int32_t GetPointCount() override { return int32_t(FPoints.size()); }
  TMeshElem GetElem(int32_t Index) override { return FElems.at(size_t(Index)); }
  TMeshElem* GetElemArray() override { return FElems.data(); }
  int32_t GetElemCount() override { return int32_t(FElems.size()); }
  IPtr<IResultsMeshSide> GetSide(int32_t) override { notInDouble(); }
  // Zero agrees with GetSide throwing: a loop over the sides runs no turns and never reaches it.
  // The special vertices follow the same pattern.
  int32_t GetSideCount() override { return 0; }
  int32_t GetSpecialVertexID(int32_t) override { notInDouble(); }
  int32_t GetSpecialVertexCount() override { return 0; }
  bool GetGeometricDataOf(int32_t, double&, double&, double&) override { notInDouble(); }
  bool IsElemInPolygon(int32_t, const IPtr<common::IKVPolygon>&) override { notInDouble(); }
  int32_t GetElemIndexByPoint(double, double) override { notInDouble(); }
  IPtr<IMeshElemList> GetElemsOfNode(int32_t) override { notInDouble(); }

 private:
  std::vector<common::TLPoint> FPoints;
  std::vector<TMeshElem> FElems;
};

// An area that can hand out nothing but its mesh. The mesh may be null, which the error test uses
// to stand for an area that was never meshed.
class TAreaDouble : public common::TInterfacedObject, public virtual IResultsArea {
 public:
  explicit TAreaDouble(const IPtr<IResultsMesh>& AMesh) : FMesh(AMesh) {}
  RV_INTERFACES(TInterfacedObject, IResultsArea)
  IPtr<IResultsGeometry> GetGeometry() override { notInDouble(); }
  IPtr<IResultsMesh> GetMesh() override { return FMesh; }
  IPtr<IResultsGeology> GetGeology() override { notInDouble(); }
  IPtr<IResultsSimpleLoad> GetSimpleLoad() override { notInDouble(); }
  IPtr<IResultsDistLoad> GetLoad() override { notInDouble(); }
  IPtr<IResultsFlatDistLoad> GetFlatLoad() override { notInDouble(); }
  IPtr<IResultsSoil> GetSoil() override { notInDouble(); }
  IPtr<IResultsAreaData> GetData() override { notInDouble(); }
  IPtr<IResultsAreaData> GetSubData(int32_t) override { notInDouble(); }
  int32_t GetSubDataCount() override { return 0; }
  IPtr<IResultsAreaBoundaryConditions> GetBoundaryConditions() override { notInDouble(); }
  IPtr<IResultsPileList> GetPiles() override { notInDouble(); }

 private:
  IPtr<IResultsMesh> FMesh;
};

// Binary mode keeps \r\n as written, so line ends can be compared byte for byte. A file that can't
// be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller goes on. Existing content is replaced.
void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A data line: sixteen fields, the used ones filled in, the others holding text that is no number.
std::string dataLine(const std::string& x, const std::string& y, const std::string& f, const std::string& mx,
                     const std::string& my) {
  std::string line;
  for (int k = 0; k < 16; ++k) {
    if (k > 0) line += ";";
    // Positions count from zero: x and y at 1 and 2, force and moments at 13 to 15. For "1", "2",
    // "3", "0", "0" the line starts "колонна;1;2;колонна" and ends "3;0;0".
    line += k == 1 ? x : k == 2 ? y : k == 13 ? f : k == 14 ? mx : k == 15 ? my : "колонна";
  }
  return line;
}

// Puts the byte order mark first, then widens byte by byte. The input must be ASCII: a multi-byte
// UTF-8 letter would become several wrong code units.
std::string utf16(const std::string& ascii, bool isBigEndian) {
  std::string out = isBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // The braces build a string from two chars, so the zero byte is kept; 'A' becomes 00 41 in
  // big-endian order and 41 00 in little-endian.
  for (char c : ascii) out += isBigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

class DebugFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion below can leave SetUp, because TearDown runs even then and would
    // otherwise restore an unfilled value.
    FSaved = common::FormatSettings();
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char folder[] = "/tmp/rvdbgXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    Folder = folder;
    Notifier = Make<common::TNotifier>();
    Model = Make<TModel>(Notifier, Make<TSettings>(Notifier));
    Results = Make<TResults>();
    // Debug gets the same model and results the tests hold, so areas added through Results are
    // those it dumps, and loads it adds show up in Loads().
    Debug = Make<TDebugFeatures>(Model, IPtr<IResultsEditable>(Results));
  }
  void TearDown() override {
    common::FormatSettings() = FSaved;
    // The files go first because rmdir removes only an empty folder. A registered name that was
    // never written merely makes remove fail, and that result is ignored.
    for (const std::string& f : Files) std::remove(f.c_str());
    ::rmdir(Folder.c_str());
  }
  // Registers the path for deletion before the file exists. It returns a copy, since a later
  // push_back may move the strings inside Files. A file created in Folder without this call would
  // keep the folder from being removed.
  std::string File(const std::string& name) {
    Files.push_back(Folder + "/" + name);
    return Files.back();
  }
  IPtr<IPointLoadList> Loads() { return Model->GetLoads()->GetPointLoads(); }

  std::string Folder;
  std::vector<std::string> Files;
  IPtr<common::INotifier> Notifier;
  IPtr<IInnerModel> Model;
  IPtr<TResults> Results;
  IPtr<IDebugFeatures> Debug;

 private:
  common::TFormatSettings FSaved;
};

TEST_F(DebugFeaturesTest, CommaSeparatorBlanksAndTonneForce) {
  common::FormatSettings().DecimalSeparator = ',';
  const std::string path = File("loads.csv");
  // The first line holds no numbers and must be skipped as a header. The blanks cover three
  // places: after a number, around it, and inside it as in "1 000", read as 1000.
  writeAll(path, "№;X;Y;...\n" + dataLine("10,5 ", "2", "1", "0", "0") + "\n" +
                     dataLine("1 000", "-0,25", " 2,5 ", "-1", "0,5") + "\n");
  Debug->AddPointLoadsFromTextFile(path);
  ASSERT_EQ(Loads()->GetCount(), 2);
  const auto a = Loads()->GetItem(0);
  EXPECT_DOUBLE_EQ(a->GetPoint()->GetX(), 10.5);
  EXPECT_DOUBLE_EQ(a->GetPoint()->GetY(), 2);
  EXPECT_DOUBLE_EQ(a->GetForceZ(), 9810);
  EXPECT_EQ(a->GetMomentX(), 0);
  EXPECT_EQ(a->GetMomentY(), 0);
  const auto b = Loads()->GetItem(1);
  EXPECT_DOUBLE_EQ(b->GetPoint()->GetX(), 1000);
  EXPECT_DOUBLE_EQ(b->GetPoint()->GetY(), -0.25);
  // Compared exactly, so the order of the products matters: 2.5 × 9.81 = 24.525, then × 1000 =
  // 24525. Multiplying by a ready 9810 could round differently in the last bit.
  EXPECT_EQ(b->GetForceZ(), 2.5 * 9.81 * 1000) << "the value times 9.81, the product times 1000";
  EXPECT_EQ(b->GetMomentX(), -1 * 9.81 * 1000);
  EXPECT_EQ(b->GetMomentY(), 0.5 * 9.81 * 1000);
}

TEST_F(DebugFeaturesTest, MissingFileHeaderOnlyAndBlankLinesAddNothing) {
  // An absent file is expected to pass silently: an exception here would fail the test.
  Debug->AddPointLoadsFromTextFile(Folder + "/absent.csv");
  const std::string header = File("header.csv");
  writeAll(header, "X;Y;F\r\n");
  Debug->AddPointLoadsFromTextFile(header);
  const std::string blanks = File("blanks.csv");
  // Lines of spaces or a tab count as blank. Taken as data they would have too few fields and
  // raise an error.
  writeAll(blanks, "X;Y;F\n\n   \n\t\n");
  Debug->AddPointLoadsFromTextFile(blanks);
  EXPECT_EQ(Loads()->GetCount(), 0);
}

// One table in every encoding and line end the import knows gives the same loads.
TEST_F(DebugFeaturesTest, EncodingsAndLineEndsReadAlike) {
  // The table has a blank line in the middle and no line end after its last record, which must
  // still be read.
  const std::string body =
      "header\n" + dataLine("1.5", "2", "1", "0", "0") + "\n\n" + dataLine("3", "4.25", "2", "1", "0");
  std::string crlf;
  for (char c : body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string cr;
  for (char c : body) cr += c == '\n' ? '\r' : c;
  // UTF-16 of the ASCII-only variant (the Cyrillic filler replaced by ASCII), and the same with one Cyrillic word.
  std::string ascii = body;
  // strlen counts bytes, 14 for these seven Cyrillic letters in UTF-8, so the whole word is
  // replaced. The loop ends because "col" doesn't contain the word searched for.
  for (size_t at; (at = ascii.find("колонна")) != std::string::npos;) ascii.replace(at, strlen("колонна"), "col");
  std::string le = utf16(ascii, false), be = utf16(ascii, true);
  // "к" (U+043A) in place of the header's first letter, in both byte orders.
  le.replace(2, 2, "\x3A\x04");
  // Offset 2 steps over the byte order mark and length 2 covers one code unit, so the rest of the
  // text stays aligned. The letter lies in the header, so the expected loads don't change.
  be.replace(2, 2, "\x04\x3A");
  const std::pair<const char*, std::string> variants[] = {
      {"utf8", body},       {"utf8-bom", "\xEF\xBB\xBF" + body}, {"crlf", crlf}, {"cr", cr},
      {"utf16le", le},      {"utf16be", be},
  };
  for (const auto& [name, bytes] : variants) {
    const std::string path = File(std::string(name) + ".csv");
    writeAll(path, bytes);
    // The variants share one model; without clearing, the count would grow to 4 on the second
    // pass.
    Loads()->Clear();
    Debug->AddPointLoadsFromTextFile(path);
    ASSERT_EQ(Loads()->GetCount(), 2) << name;
    EXPECT_DOUBLE_EQ(Loads()->GetItem(0)->GetPoint()->GetX(), 1.5) << name;
    EXPECT_DOUBLE_EQ(Loads()->GetItem(1)->GetPoint()->GetY(), 4.25) << name;
    EXPECT_DOUBLE_EQ(Loads()->GetItem(1)->GetMomentX(), 9810) << name;
  }
}

TEST(DebugFeaturesDecode, Utf16SurrogatesAndDamage) {
  // U+1F600 as a surrogate pair, then an unpaired high surrogate, then a stray byte.
  const std::string le = std::string("\xFF\xFE", 2) + std::string("\x3D\xD8\x00\xDE", 4) + std::string("\x3D\xD8", 2) +
                         std::string("A\0", 2) + "B";
  const auto lines = TDebugFeatures::DecodeLines(le);
  ASSERT_EQ(lines.size(), 1u);
  // D83D DE00 joins into U+1F600, four bytes in UTF-8. The lone D83D becomes U+FFFD (EF BF BD)
  // without swallowing the A after it, and the single last byte becomes another U+FFFD. The
  // literal is split before A because A is a hex digit and would extend the \xBD escape.
  EXPECT_EQ(lines[0], "\xF0\x9F\x98\x80\xEF\xBF\xBD" "A\xEF\xBF\xBD");
}

// A bad line anywhere stops the import before the first load, and the message names the line.
TEST_F(DebugFeaturesTest, BadLineRaisesNamingItsNumberAndAddsNothing) {
  const std::string good = dataLine("1", "2", "3", "0", "0");
  struct Case {
    std::string line;
    const char* message;
  };
  // Field numbers in the messages count from zero, as in dataLine, while line numbers count from
  // one. 1e400 doesn't fit a double and is refused as no number; 1e306 does fit, but 1e306 × 9810
  // is beyond the largest double, about 1.8e308, hence the separate "too large" text.
  const Case cases[] = {
      {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15", "Строка 4: ожидается не менее 16 полей, разделённых \";\", а их 15"},
      {dataLine("1", "2", "тонна", "0", "0"), "Строка 4: значение \"тонна\" в поле 13 не является числом"},
      {dataLine("1", "", "1", "0", "0"), "Строка 4: значение \"\" в поле 2 не является числом"},
      {dataLine("1", "2", "1", "0", "1,5,5"), "Строка 4: значение \"1,5,5\" в поле 15 не является числом"},
      {dataLine("1e400", "2", "1", "0", "0"), "Строка 4: значение \"1e400\" в поле 1 не является числом"},
      {dataLine("1", "2", "1e306", "0", "0"), "Строка 4: значение \"1e306\" в поле 13 слишком велико"},
      {dataLine("1", "2", "nan", "0", "0"), "Строка 4: значение \"nan\" в поле 13 не является числом"},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string path = File("bad" + std::to_string(k++) + ".csv");
    // The bad line is the fourth: header, good line, blank, bad line. The blank one therefore
    // counts in the numbering. The good line before it would leave one load behind if loads were
    // added while reading.
    writeAll(path, "header\n" + good + "\n\n" + c.line + "\n" + good + "\n");
    try {
      Debug->AddPointLoadsFromTextFile(path);
      ADD_FAILURE() << "no error for " << c.line;
    } catch (const common::Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(Loads()->GetCount(), 0) << c.line;
  }
}

TEST_F(DebugFeaturesTest, MeshDumpOfThreeNodesAndOneTriangle) {
  // A comma is set to show that the dump writes a dot regardless; the last check makes sure the
  // setting is still a comma afterwards.
  common::FormatSettings().DecimalSeparator = ',';
  Results->GetAreas()->Add(Make<TAreaDouble>(Make<TMeshDouble>(
      std::vector<common::TLPoint>{{0, 0}, {1.5, 0}, {500000.25, 6000000.125}}, std::vector<TMeshElem>{{0, 1, 2}})));
  const std::string path = File("mesh.txt");
  // The old text is longer than the new dump, so a file that was overwritten without being cut
  // would show leftovers at its end.
  writeAll(path, "an older dump that is longer than the new one\n\n\n\n\n\n\n\n");
  Debug->SaveMeshToTextFile(path, 0);
  // Point count, points with six decimals, triangle count, triangles. Node indices 0, 1, 2 in the
  // mesh are written from one, as 1 2 3.
  EXPECT_EQ(readAll(path),
            "3\r\n0.000000 0.000000\r\n1.500000 0.000000\r\n500000.250000 6000000.125000\r\n1\r\n1 2 3\r\n");
  EXPECT_EQ(common::FormatSettings().DecimalSeparator, ',');
}

TEST_F(DebugFeaturesTest, MeshDumpErrorsLeaveTheFileAlone) {
  const std::string path = File("keep.txt");
  writeAll(path, "keep");
  // No area has been added yet, so index 0 is out of range.
  EXPECT_THROW(Debug->SaveMeshToTextFile(path, 0), common::EArgumentOutOfRangeException);
  Results->GetAreas()->Add(Make<TAreaDouble>(nullptr));
  EXPECT_THROW(Debug->SaveMeshToTextFile(path, 0), common::ECEUnassignedValue) << "an area without mesh";
  // A usable mesh goes in first, so that the next failure can come only from the clearing.
  Results->GetAreas()->SetItem(0, Make<TAreaDouble>(Make<TMeshDouble>(std::vector<common::TLPoint>{{0, 0}},
                                                                       std::vector<TMeshElem>{})));
  // The list keeps its length and the entry turns nil: index 0 is still in range, which is why
  // another exception type is expected than for the empty list.
  Results->Clear(false);
  EXPECT_THROW(Debug->SaveMeshToTextFile(path, 0), common::ECEUnassignedValue) << "an area cleared to nil";
  // The earlier refusals must come before the file is opened for writing, or its content would
  // already be gone.
  EXPECT_EQ(readAll(path), "keep");
  Results->GetAreas()->SetItem(0, Make<TAreaDouble>(Make<TMeshDouble>(std::vector<common::TLPoint>{{0, 0}},
                                                                       std::vector<TMeshElem>{})));
  EXPECT_THROW(Debug->SaveMeshToTextFile(Folder + "/no/such/folder/mesh.txt", 0), common::Exception);
  Debug->SaveMeshToTextFile(path, 0);
  // The same call succeeds once the area has a mesh. With no triangles the dump ends after their
  // count, 0.
  EXPECT_EQ(readAll(path), "1\r\n0.000000 0.000000\r\n0\r\n");
}

}  // namespace
