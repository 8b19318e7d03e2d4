// Text that XML 1.0 or UTF-8 does not allow: refused on load with its line, a declared single-byte encoding
// converted, and never written by a save.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>

#include "ProjectFixture.h"
#include "RuvoltSaverLoader.Format.h"
#include "RuvoltSaverLoader.Text.h"
#include "TestFiles.h"

using namespace outside;
using namespace outside::test;

namespace {

// A project's file text with something of everything in it.
std::string exampleText() {
  TempFolder folder;
  auto project = NewProject();
  FillEveryProperty(project);
  return SavedText(project, folder);
}

size_t lineOf(const std::string& Text, size_t Pos) { return 1 + size_t(std::count(Text.begin(), Text.begin() + Pos, '\n')); }

// Text converted by the system's converter (the file a program writing windows-1251 would make).
std::string convert(const std::string& Text, const char* From, const char* To) {
  iconv_t cd = ::iconv_open(To, From);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = Text, out(Text.size() * 4 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  EXPECT_NE(::iconv(cd, &src, &srcLeft, &dst, &dstLeft), size_t(-1)) << "not convertible";
  ::iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

struct XmlText : ::testing::Test {
  TempFolder Folder;
  std::string Example = exampleText();

  // Opens Text: the message when it fails, "" when it opens.
  std::string Open(const std::string& Text, const IPtr<core::IRuvoltProject>& Into = NewProject()) {
    const std::string file = Folder.File("text.rvpx");
    WriteFile(file, Text);
    const auto loader = NewSaverLoader();
    return loader->Load(file, Into) ? std::string() : loader->GetErrorText();
  }
};

TEST_F(XmlText, TextThatIsNotUtf8OrThatXmlForbidsIsRefusedWithItsLine) {
  const std::string cp1251Name = "\xD1\xF3\xE3\xEB\xE8\xED\xEE\xEA";  // "Суглинок" in windows-1251
  struct TCase {
    const char* Name;
    std::string Insert;
    const char* Message;
  };
  const TCase cases[] = {
      {"a name in windows-1251", cp1251Name, "не в кодировке UTF-8"},
      {"a byte that starts nothing", "\xFF", "не в кодировке UTF-8"},
      {"a cut sequence", "\xD0", "не в кодировке UTF-8"},
      {"an overlong slash", "\xC0\xAF", "не в кодировке UTF-8"},
      {"a surrogate", "\xED\xA0\x80", "не в кодировке UTF-8"},
      {"a control character", "\x01", "недопустимый в XML символ с кодом 1"},
      {"U+FFFF", "\xEF\xBF\xBF", "недопустимый в XML символ с кодом 65535"},
      {"&#1;", "&#1;", "недопустимая ссылка на символ «&#1;»"},
      {"&#x110000;", "&#x110000;", "недопустимая ссылка на символ «&#x110000;»"},
      {"&#xFFFE;", "&#xFFFE;", "недопустимая ссылка на символ «&#xFFFE;»"},
      {"&#0;", "&#0;", "недопустимая ссылка на символ «&#0;»"},
  };
  const std::string anchor = "Name=\"Плита ";
  const size_t at = Example.find(anchor);
  ASSERT_NE(at, std::string::npos);
  const std::string line = "(строка " + std::to_string(lineOf(Example, at)) + ")";
  for (const TCase& c : cases) {
    std::string text = Example;
    text.insert(at + anchor.size(), c.Insert);
    const std::string message = Open(text);
    EXPECT_NE(message.find(c.Message), std::string::npos) << c.Name << ": " << message;
    EXPECT_NE(message.find(line), std::string::npos) << c.Name << ": " << message;
  }
  // Allowed references and characters open.
  std::string text = Example;
  text.insert(at + anchor.size(), "&#x41;&#1025;&#x10FFFF;\t");
  EXPECT_EQ(Open(text), "");
  // A reference inside a comment is no reference.
  text = Example;
  text.insert(Example.find("<Soils"), "<!-- &#1; -->");
  EXPECT_EQ(Open(text), "");
}

TEST_F(XmlText, ADeclaredWindows1251FileIsConvertedAndOpensAsItsUtf8Twin) {
  const auto fromUtf8 = NewProject();
  ASSERT_EQ(Open(Example, fromUtf8), "");
  std::string declared = Example;
  const std::string utf8Declaration = "encoding=\"UTF-8\"";
  const size_t at = declared.find(utf8Declaration);
  ASSERT_NE(at, std::string::npos);
  declared.replace(at, utf8Declaration.size(), "encoding=\"windows-1251\"");
  const std::string cp1251 = convert(declared, "UTF-8", "WINDOWS-1251");
  ASSERT_NE(cp1251, declared) << "the example holds Cyrillic";
  const auto from1251 = NewProject();
  ASSERT_EQ(Open(cp1251, from1251), "");
  ExpectSameProject(fromUtf8, from1251);
  // Saved again, it is UTF-8.
  EXPECT_EQ(SavedText(from1251, Folder), Example);

  // An encoding the system does not know, and a declared encoding the bytes do not follow.
  std::string unknown = Example;
  unknown.replace(at, utf8Declaration.size(), "encoding=\"x-martian\"");
  EXPECT_NE(Open(unknown).find("кодировка «x-martian», указанная в файле, не поддерживается"), std::string::npos);
  std::string utf16 = Example;
  utf16.replace(at, utf8Declaration.size(), "encoding=\"UTF-16\"");
  EXPECT_NE(Open(utf16).find("кодировка «UTF-16», указанная в файле, не поддерживается"), std::string::npos);
}

// A UTF-8 file with its byte-order mark and a stale declaration of windows-1251 was converted as windows-1251
// (garbled names, opened as good); the mark wins. The name of an encoding the system does not know was quoted
// byte for byte, so the message itself was no UTF-8.
TEST_F(XmlText, AByteOrderMarkWinsOverTheDeclaredEncodingAndMessagesStayUtf8) {
  const auto fromUtf8 = NewProject();
  ASSERT_EQ(Open(Example, fromUtf8), "");
  const std::string utf8Declaration = "encoding=\"UTF-8\"";
  const size_t at = Example.find(utf8Declaration);
  ASSERT_NE(at, std::string::npos);
  std::string marked = Example;
  marked.replace(at, utf8Declaration.size(), "encoding=\"windows-1251\"");
  marked.insert(0, "\xEF\xBB\xBF");
  const auto fromMarked = NewProject();
  ASSERT_EQ(Open(marked, fromMarked), "");
  ExpectSameProject(fromUtf8, fromMarked);

  std::string foreign = Example;
  foreign.replace(at, utf8Declaration.size(), "encoding=\"x-\xD1\xF3\xFF\x01\"");
  const std::string message = Open(foreign);
  EXPECT_NE(message.find("кодировка «x-\\xD1\\xF3\\xFF\\x01», указанная в файле, не поддерживается"), std::string::npos)
      << message;
  EXPECT_EQ(XmlSafeText(message), message) << "the message is no valid UTF-8";
}

TEST_F(XmlText, ASaveNeverWritesACharacterXmlForbids) {
  const auto project = NewProject();
  FillEveryProperty(project);
  const auto plate = project->GetModel()->GetPlates()->GetItem(0);
  // A name with invalid bytes (windows-1251 text from a drawing), a control character and U+FFFF.
  plate->SetName("a\xD1\xF3\x01\xEF\xBF\xBF" "b");
  const std::string text = SavedText(project, Folder);
  // Well-formed UTF-8 by the system's converter, and no control character other than tab and line breaks.
  EXPECT_FALSE(convert(text, "UTF-8", "UTF-32LE").empty());
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\t' || c == '\n' || c == '\r') << int(c);
  EXPECT_EQ(text.find("\xEF\xBF\xBF"), std::string::npos);
  const auto reopened = NewProject();
  ASSERT_EQ(Open(text, reopened), "");
  EXPECT_EQ(reopened->GetModel()->GetPlates()->GetItem(0)->GetName(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

}  // namespace
