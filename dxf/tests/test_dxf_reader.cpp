// The reader: pairs, numbers, the element tree, decoding and the files it must refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Core.Classes.Text.h"
#include "DXFTestHelpers.h"

namespace dxf {
namespace {

using testing::drawingText;
using testing::openText;
using testing::pairsText;

// "TypeName[inner keys](children)" of an element, to compare whole trees at once.
std::string treeOf(const IPtr<IDXFElement>& E) {
  // The first number counts the element's own pairs, the second also those of its children,
  // including the code 0 pair that opens each child. In the section example, SECTION has 1 pair of
  // its own, LINE adds 1 + 2 and ENDSEC adds 1, which gives [1/5].
  std::string s = E->GetTypeName() + "[" + std::to_string(E->GetInnerKeyCount()) + "/" +
                  std::to_string(E->GetKeyCount()) + "]";
  if (E->GetElementCount() == 0) return s;
  s += "(";
  for (int32_t i = 0; i < E->GetElementCount(); ++i) s += (i ? " " : "") + treeOf(E->GetElement(i));
  return s + ")";
}

TEST(DXFReader, KeyTreeCases) {
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Tree;
  };
  // The trees fix who owns what. Without ENDSEC the section swallows EOF as its child, and a type
  // name with a trailing blank opens no container, so the elements after it become its siblings.
  // The root has no type name, so each expected string starts with a bracket.
  const TCase cases[] = {
      {"the section example",
       pairsText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {10, "1.0"}, {0, "ENDSEC"}, {0, "EOF"}}),
       "[0/7](SECTION[1/5](LINE[2/2] ENDSEC[0/0]) EOF[0/0])"},
      {"SECTION without ENDSEC runs to the end",
       pairsText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {0, "EOF"}}),
       "[0/5](SECTION[1/4](LINE[1/1] EOF[0/0]))"},
      {"ENDBLK keeps the pairs after it",
       pairsText({{0, "BLOCK"}, {2, "B"}, {0, "POINT"}, {0, "ENDBLK"}, {5, "1F"}, {8, "0"}, {0, "EOF"}}),
       "[0/7](BLOCK[1/5](POINT[0/0] ENDBLK[2/2]) EOF[0/0])"},
      {"'SECTION ' is no container",
       pairsText({{0, "SECTION "}, {2, "X"}, {0, "LINE"}, {0, "ENDSEC"}, {0, "EOF"}}),
       "[0/5](SECTION [1/1] LINE[0/0] ENDSEC[0/0] EOF[0/0])"},
      {"POLYLINE takes its vertices and SEQEND",
       pairsText({{0, "POLYLINE"}, {8, "A"}, {0, "VERTEX"}, {10, "1"}, {0, "SEQEND"}, {0, "LINE"}, {0, "EOF"}}),
       "[0/7](POLYLINE[1/4](VERTEX[1/1] SEQEND[0/0]) LINE[0/0] EOF[0/0])"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    auto reader = openText(c.Text, &ok);
    EXPECT_TRUE(ok) << c.Name << ": " << reader->GetLastErrorText();
    EXPECT_EQ(treeOf(reader->GetRoot()), c.Tree) << c.Name;
  }
  // Keys of a child are counted in its own span.
  auto reader = openText(cases[0].Text);
  // Goes from the root to SECTION and on to LINE. Index 1 below counts from LINE's own first pair:
  // 0 is code 8 and 1 is code 10.
  const auto line = reader->GetRoot()->GetElement(0)->GetElement(0);
  EXPECT_EQ(line->GetKey(1)->GetValue(), "1.0");
  EXPECT_EQ(reader->GetRoot()->GetElement(0)->GetKeyByCode(10)->AsFloat(), 1.0);  // children are searched
  // The search by key returns the element that holds the pair, here the section named ENTITIES,
  // and not the pair itself.
  EXPECT_EQ(reader->GetRoot()->FindElement(common::Make<TDXFKey>(2, "ENTITIES"))->GetTypeName(), "SECTION");
  EXPECT_EQ(reader->GetRoot()->FindElements(std::string("EOF"))->GetCount(), 1);
}

TEST(DXFReader, GroupCodeLines) {
  struct TCase {
    std::string Text;
    bool Ok;
    TDXFError Error;
  };
  // Lines may end in LF, CR LF or CR alone, and blanks may stand before a group code but not after
  // it. The last case has well-formed pairs and only lacks EOF, so it gives a different error from
  // the unreadable codes.
  const TCase cases[] = {
      {"  0\nEOF\n", true, dxfeNone},
      {"0\nEOF\n\n", true, dxfeNone},          // an odd last line is ignored
      {"0\r\nEOF\r\n", true, dxfeNone},
      {"0\rEOF\r", true, dxfeNone},
      {"0 \nEOF\n", false, dxfeInvalidFile},   // nothing after the number
      {"1099511627776\nX\n0\nEOF\n", false, dxfeInvalidFile},  // 2^40
      {"abc\nX\n0\nEOF\n", false, dxfeInvalidFile},
      {"0\nSECTION\n", false, dxfeInvalidDXF},  // no EOF: cut short
  };
  for (const auto& c : cases) {
    bool ok = false;
    auto reader = openText(c.Text, &ok);
    EXPECT_EQ(ok, c.Ok) << c.Text;
    EXPECT_EQ(reader->GetLastError(), c.Error) << c.Text;
    // The text must be empty exactly when opening succeeded, so a refusal without a reason fails
    // as well.
    EXPECT_EQ(reader->GetLastErrorText().empty(), c.Ok) << c.Text;
  }
  bool ok = false;
  // An odd line left over after EOF has no partner to form a pair, and is ignored even though it
  // is not a number.
  auto reader = openText("0\nEOF\nfoo\n", &ok);
  EXPECT_TRUE(ok);
  auto bad = openText("0\nSECTION\n2\nX\n0 \nEOF\n", &ok);
  EXPECT_NE(bad->GetLastErrorText().find("Строка 5"), std::string::npos) << bad->GetLastErrorText();
}

TEST(DXFReader, NumbersIgnoreTheLocale) {
  struct TCase {
    const char* Text;
    double Value;  // NaN: does not convert
  };
  const double nan = std::nan("");
  // The whole text must be one decimal number, with blanks allowed only around it. Hexadecimal,
  // inf and nan are refused, though the C library's strtod accepts them. Overflow (1e400) does not
  // convert, while underflow (-1e-400) gives zero; the comparison treats -0.0 and 0.0 as equal, so
  // the sign is not checked.
  const TCase cases[] = {{"1.5", 1.5},     {"1,5", nan},    {" -2.5e2 ", -250}, {"+3", 3},      {"5.", 5},
                         {".5", 0.5},      {"1e", nan},     {"inf", nan},       {"nan", nan},   {"0x10", nan},
                         {"1e400", nan},   {"-1e-400", -0.0}, {"", nan},        {".", nan},     {"1.2.3", nan},
                         {"1 5", nan},     {"--1", nan}};
  auto check = [&](const char* Where) {
    for (const auto& c : cases) {
      const double v = common::Make<TDXFKey>(10, c.Text)->AsFloat();
      // NaN compares unequal even to itself, so the cases that must not convert need this branch
      // of their own.
      if (std::isnan(c.Value))
        EXPECT_TRUE(std::isnan(v)) << Where << " '" << c.Text << "' gave " << v;
      else
        EXPECT_EQ(v, c.Value) << Where << " '" << c.Text << "'";
    }
  };
  check("C locale");
  // A locale whose decimal separator is a comma, where one is installed.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // setlocale returns null for a locale that is not installed and leaves the current one in place.
  // The first name that works is enough; where none is installed the loop does nothing.
  for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU", "de_DE.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      check(name);
      break;
    }
  // The locale belongs to the whole process, so later tests would inherit the comma if it were not
  // put back. The name was saved as a std::string because a later setlocale call may overwrite the
  // text it returned.
  std::setlocale(LC_ALL, saved.c_str());

  struct TIntCase {
    const char* Text;
    bool Ok;
    int32_t Value;
  };
  // Blanks and tabs are allowed on both sides, unlike in a group code line. The ends of the range
  // matter: -2147483648 is the smallest int32_t and converts, while 2147483648 is one past the
  // largest and must be refused, not wrapped.
  const TIntCase ints[] = {{"  42", true, 42},        {"-2147483648", true, INT32_MIN}, {"+7", true, 7},
                           {"6 ", true, 6},           {"2147483648", false, 0},         {"4.0", false, 0},
                           {"", false, 0},            {"+-1", false, 0},                {" \t42\t ", true, 42},
                           {"4 2", false, 0},         {" ", false, 0}};
  // Integers report bad text by throwing, where AsFloat above returns NaN, because an int32_t has
  // no spare value to mean failure.
  for (const auto& c : ints) {
    auto key = common::Make<TDXFKey>(70, c.Text);
    if (c.Ok)
      EXPECT_EQ(key->AsInteger(), c.Value) << c.Text;
    else
      EXPECT_THROW(key->AsInteger(), EDXFConvertError) << c.Text;
  }
  EXPECT_FALSE(common::Make<TDXFKey>(2, "HEADER")->IsEqual(common::Make<TDXFKey>(2, "header")));
  EXPECT_TRUE(common::Make<TDXFKey>(2, "HEADER")->IsEqual(common::Make<TDXFKey>(2, "HEADER")));
}

TEST(DXFReader, UnicodeEscapesAndMTextCodes) {
  EXPECT_EQ(DecodeUnicodeEscapes("\\U+0421\\U+0432x"), "Св" "x");
  // D800 is half of a surrogate pair and not a character by itself, 0000 would put a NUL into the
  // text, and G is no hexadecimal digit.
  EXPECT_EQ(DecodeUnicodeEscapes("\\U+D800\\U+0000\\U+12G4"), "\\U+D800\\U+0000\\U+12G4");  // stay as written
  // The text ends after two of the four digits, so the decoder must check the length that is left
  // before it reads them.
  EXPECT_EQ(DecodeUnicodeEscapes("\\U+04"), "\\U+04");
}

TEST(DXFReader, MissingFile) {
  auto reader = common::Make<TDXFReader>();
  EXPECT_FALSE(reader->Open("/nonexistent/drawing.dxf"));
  EXPECT_EQ(reader->GetLastError(), dxfeFileNotExists);
  EXPECT_EQ(reader->GetLastErrorText(), "Файл «/nonexistent/drawing.dxf» не найден");
  EXPECT_FALSE(reader->GetData());
}

// A folder, a FIFO or a device named like a drawing was refused as not found: it is there, and the text says what
// it is. None of them is opened (a FIFO without a writer would block the open).
TEST(DXFReader, FifoDeviceOrFolderNamedDxfWasCalledNotFound) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dxf_kinds_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "folder.dxf");
  const std::string fifo = (folder / "pipe.dxf").string();
  // Without the FIFO its case below would test a missing path, so the test stops here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string Path;
    const char* What;
  } cases[] = {{(folder / "folder.dxf").string(), "папка"},
               {fifo, "именованный канал (FIFO)"},
               {"/dev/null", "устройство"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    auto reader = common::Make<TDXFReader>();
    EXPECT_FALSE(reader->Open(c.Path));
    // These paths exist, so the code differs from the dxfeFileNotExists that a missing path gives.
    EXPECT_EQ(reader->GetLastError(), dxfeInvalidFile);
    EXPECT_EQ(reader->GetLastErrorText(), "«" + c.Path + "» не является файлом чертежа: это " + c.What);
  }
  // Takes the folder and the FIFO with it. The expectations in the loop do not leave the test on
  // failure, so this line is still reached after one.
  std::filesystem::remove_all(folder);
}

// No pairs at all make a valid drawing, although a file that has pairs but lacks EOF is refused as
// cut short.
TEST(DXFReader, EmptyFileIsAnEmptyDrawing) {
  bool ok = false;
  auto reader = openText("", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(reader->GetKeyCount(), 0);
  EXPECT_EQ(reader->GetRoot()->GetElementCount(), 0);
  // Stops the test before the next lines would go through a null pointer.
  ASSERT_TRUE(reader->GetData());
  EXPECT_EQ(reader->GetData()->GetInnerGeometry()->GetPointList()->GetCount(), 0);  // nine empty lists
  EXPECT_EQ(reader->GetData()->GetGeometry()->GetInsertList()->GetCount(), 0);
}

TEST(DXFReader, FailedOpenKeepsThePreviousData) {
  auto reader = common::Make<TDXFReader>();
  ASSERT_TRUE(reader->OpenBytes(testing::entitiesDrawing({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "3"}})));
  const auto data = reader->GetData();
  // Differs from the accepted drawing only by the pair with code 60, whose value "x" is not a
  // number. The file therefore reads well as pairs and fails only when its values are interpreted.
  EXPECT_FALSE(reader->OpenBytes(
      testing::entitiesDrawing({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "3"}, {60, "x"}})));
  EXPECT_EQ(reader->GetLastError(), dxfeInvalidDXF);
  // Compares the pointers, not the contents: the failed open must leave the very same object in
  // place, so results that callers took earlier still match the reader.
  EXPECT_EQ(reader->GetData().get(), data.get());
  EXPECT_EQ(reader->GetData()->GetGeometry()->GetPointList()->GetCount(), 1);
}

// Each refused with a reason, quickly and in bounded memory.
TEST(DXFReader, HostileFilesFailWithAReason) {
  // No SEQEND closes any of these, so each POLYLINE nests in the one before, 100000 deep. Reading
  // or freeing such a tree by recursion without a limit could exhaust the stack; the depth must be
  // bounded while the tree is built.
  std::string polylines, sections;
  for (int i = 0; i < 100000; ++i) polylines += "0\nPOLYLINE\n8\n0\n";
  for (int i = 0; i < 100000; ++i) sections += "0\nSECTION\n";
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Reason;
  };
  // Strings that contain NUL bytes are given their length, since building from a plain literal
  // stops at the first NUL. The UTF-16 literal is split after \xFE because a hexadecimal escape
  // runs on as long as digits follow, and would take in the 0.
  const TCase cases[] = {
      {"1e5 POLYLINEs without SEQEND", "0\nSECTION\n2\nENTITIES\n" + polylines + "0\nEOF\n", "вложены глубже"},
      {"1e5 nested SECTIONs", sections + "0\nEOF\n", "вложены глубже"},
      {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x00", "двоичный"},
      {"UTF-16 with a BOM", std::string("\xFF\xFE" "0\0\n\0", 6), "UTF-16"},
      {"a bad 62", testing::entitiesDrawing({{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"},
                                             {21, "0"}, {31, "0"}, {12, "0"}, {22, "1"}, {32, "0"}, {62, "red"}}),
       "Строка"},
      // "\Habc;" is the code Habc (the letters after the backslash), no height; a height that is no number:
      {"\\H2,5;", testing::entitiesDrawing({{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {1, "\\H2,5;x"}}),
       "MTEXT"},
      {"group code 2^40", "1099511627776\nX\n0\nEOF\n", "код группы"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    auto reader = openText(c.Bytes, &ok);
    EXPECT_FALSE(ok) << c.Name;
    EXPECT_NE(reader->GetLastErrorText().find(c.Reason), std::string::npos)
        << c.Name << ": " << reader->GetLastErrorText();
  }
}

// A binary file opened as a drawing was refused with its raw bytes quoted as mojibake: a refusal quotes a line only
// where it reads as text, and its whole message is valid UTF-8 without control characters.
TEST(DXFReader, ARefusedBinaryFileQuotesNoUnreadableBytes) {
  // Builds a SOLID that is complete apart from the value under test, so a refusal can only come
  // from code 62.
  const auto valueOf62 = [](const std::string& Value) {
    return testing::entitiesDrawing({{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                                     {31, "0"}, {12, "0"}, {22, "1"}, {32, "0"}, {62, Value}});
  };
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Quote;  // null: nothing quoted
  } cases[] = {
      {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20) + "\xC3\xE4\xF0\n0\nEOF\n", nullptr},
      {"high bytes decoded as Cyrillic letters", "\xC0\xC1\xD0\xFF\xE9\nX\n0\nEOF\n", nullptr},
      {"control bytes in a number", valueOf62("\x01\x02\x7f"), nullptr},
      {"letters as a group code", "abc\nX\n0\nEOF\n", "«abc»"},
      {"a colour named in Russian", valueOf62("красный"), "«красный»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    bool ok = true;
    auto reader = openText(c.Bytes, &ok);
    EXPECT_FALSE(ok);
    const std::string text = reader->GetLastErrorText();
    // Whether or not the line is quoted, the message must say where it is, so the reader of the
    // message can still find the place in the file.
    EXPECT_NE(text.find("Строка"), std::string::npos) << text;
    // UTF-8: each lead byte is followed by as many continuation bytes as it announces; no control character.
    for (size_t i = 0; i < text.size();) {
      const auto lead = uint8_t(text[i]);
      // Gives the number of bytes that must follow the lead byte: D0 A1, a Cyrillic letter, has
      // lead D0 and so one more. Bytes from 80 to C1 cannot begin a character; for them 9 asks for
      // more continuation bytes than any character has.
      const size_t more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 9;
      ASSERT_LE(i + more + 1, text.size()) << "cut character at byte " << i << ": " << text;
      // Continuation bytes have 10 as their top two bits, which the mask C0 singles out.
      for (size_t k = 1; k <= more; ++k) ASSERT_EQ(uint8_t(text[i + k]) & 0xC0, 0x80) << "byte " << i + k;
      EXPECT_GE(lead, 0x20) << "control character at byte " << i << ": " << text;
      i += more + 1;
    }
    // Where nothing may be quoted, even the opening quotation mark must be missing, so an empty
    // pair of quotation marks would fail too.
    if (c.Quote)
      EXPECT_NE(text.find(c.Quote), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("«"), std::string::npos) << text;
  }
}

TEST(DXFReader, FileOfOneGibibytePlusOneIsRefusedBeforeReading) {
  const auto path = std::filesystem::temp_directory_path() / ("cadrin_sparse_" + std::to_string(getpid()) + ".dxf");
  {
    // Creates an empty file, and the inner scope closes it before it is resized.
    std::ofstream out(path, std::ios::binary);
  }
  std::filesystem::resize_file(path, (uint64_t(1) << 30) + 1);  // sparse: takes no disk space
  auto reader = common::Make<TDXFReader>();
  // The size must be checked before the content is read; otherwise this call would load more than
  // a gigabyte of zero bytes just to refuse them.
  EXPECT_FALSE(reader->Open(path.string()));
  EXPECT_NE(reader->GetLastErrorText().find("1 ГиБ"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace dxf
