#include "RuvoltSaverLoader.Text.h"

#include <fmt/format.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "RuvoltSaverLoader.Format.h"

namespace outside {

namespace {

constexpr uint32_t Invalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at Text[Pos], with Pos moved past it; Invalid (Pos moved by one byte)
// for a byte that does not start a well-formed sequence (overlong forms and surrogates included).
uint32_t nextCodePoint(const std::string& Text, size_t& Pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(Text[i]); };
  const uint8_t b0 = byte(Pos);
  if (b0 < 0x80) {
    ++Pos;
    return b0;
  }
  size_t length = 0;
  uint32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++Pos;
    return Invalid;
  }
  if (Pos + length > Text.size()) {
    ++Pos;
    return Invalid;
  }
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = byte(Pos + i);
    if ((b & 0xC0) != 0x80) {
      ++Pos;
      return Invalid;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++Pos;
    return Invalid;
  }
  Pos += length;
  return cp;
}

// A character XML 1.0 allows in a document.
bool isXmlChar(uint32_t Cp) {
  return Cp == 0x9 || Cp == 0xA || Cp == 0xD || (Cp >= 0x20 && Cp <= 0xD7FF) || (Cp >= 0xE000 && Cp <= 0xFFFD) ||
         (Cp >= 0x10000 && Cp <= 0x10FFFF);
}

void appendUtf8(std::string& Out, uint32_t Cp) {
  if (Cp < 0x80) {
    Out += char(Cp);
  } else if (Cp < 0x800) {
    Out += char(0xC0 | (Cp >> 6));
    Out += char(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += char(0xE0 | (Cp >> 12));
    Out += char(0x80 | ((Cp >> 6) & 0x3F));
    Out += char(0x80 | (Cp & 0x3F));
  } else {
    Out += char(0xF0 | (Cp >> 18));
    Out += char(0x80 | ((Cp >> 12) & 0x3F));
    Out += char(0x80 | ((Cp >> 6) & 0x3F));
    Out += char(0x80 | (Cp & 0x3F));
  }
}

size_t lineAt(const std::string& Text, size_t Pos) {
  return 1 + size_t(std::count(Text.begin(), Text.begin() + std::min(Pos, Text.size()), '\n'));
}

std::string lowerAscii(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return Text;
}

// The encoding the XML declaration at the start names, with the place of its value; empty when there is none.
std::string declaredEncoding(const std::string& Buffer, size_t& ValueBegin, size_t& ValueEnd) {
  if (Buffer.compare(0, 5, "<?xml") != 0) return {};
  const size_t close = Buffer.find("?>");
  if (close == std::string::npos) return {};
  size_t pos = Buffer.find("encoding", 5);
  if (pos == std::string::npos || pos > close) return {};
  pos += 8;
  while (pos < close && (Buffer[pos] == ' ' || Buffer[pos] == '\t' || Buffer[pos] == '\r' || Buffer[pos] == '\n')) ++pos;
  if (pos >= close || Buffer[pos] != '=') return {};
  ++pos;
  while (pos < close && (Buffer[pos] == ' ' || Buffer[pos] == '\t' || Buffer[pos] == '\r' || Buffer[pos] == '\n')) ++pos;
  if (pos >= close || (Buffer[pos] != '"' && Buffer[pos] != '\'')) return {};
  const char quote = Buffer[pos];
  const size_t end = Buffer.find(quote, pos + 1);
  if (end == std::string::npos || end > close) return {};
  ValueBegin = pos + 1;
  ValueEnd = end;
  return Buffer.substr(ValueBegin, ValueEnd - ValueBegin);
}

// The name of an encoding as the file gives it, fit for a message in UTF-8: printable ASCII as it is, any other
// byte as \xNN, and no more than 64 bytes of it.
std::string encodingText(const std::string& Name) {
  std::string text;
  for (size_t i = 0; i < Name.size() && i < 64; ++i) {
    const auto c = static_cast<unsigned char>(Name[i]);
    text += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : fmt::format("\\x{:02X}", c);
  }
  if (Name.size() > 64) text += "…";
  return text;
}

[[noreturn]] void unsupportedEncoding(const std::string& Name) {
  throw EProjectFile(fmt::format("кодировка «{}», указанная в файле, не поддерживается", encodingText(Name)));
}

// Converts Buffer from Encoding to UTF-8 with the system's converter.
void convertToUtf8(std::string& Buffer, const std::string& Encoding) {
  iconv_t cd = ::iconv_open("UTF-8", Encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) unsupportedEncoding(Encoding);
  std::string out;
  out.reserve(Buffer.size() * 2);
  char* in = Buffer.data();
  size_t inLeft = Buffer.size();
  char chunk[4096];
  while (inLeft > 0) {
    char* to = chunk;
    size_t toLeft = sizeof chunk;
    const size_t done = ::iconv(cd, &in, &inLeft, &to, &toLeft);
    const int error = errno;
    out.append(chunk, size_t(to - chunk));
    if (done == size_t(-1) && error != E2BIG) {
      ::iconv_close(cd);
      throw EProjectFile(fmt::format("текст файла не записан в кодировке «{}», указанной в файле (строка {})",
                                     encodingText(Encoding), lineAt(Buffer, size_t(in - Buffer.data()))));
    }
  }
  ::iconv_close(cd);
  Buffer = std::move(out);
}

// The end of a markup section that holds no references (a comment, CDATA, a processing instruction) starting
// at Pos, or Pos when none starts there.
size_t skipUnparsed(const std::string& Buffer, size_t Pos) {
  for (const auto& [open, close] : {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
    if (Buffer.compare(Pos, std::strlen(open), open) != 0) continue;
    const size_t end = Buffer.find(close, Pos + std::strlen(open));
    return end == std::string::npos ? Buffer.size() : end + std::strlen(close);
  }
  return Pos;
}

// Raises for a character reference ("&#1;", "&#x110000;") to a character XML does not allow.
void checkReferences(const std::string& Buffer) {
  size_t pos = 0;
  while (pos < Buffer.size()) {
    if (Buffer[pos] == '<') {
      const size_t end = skipUnparsed(Buffer, pos);
      if (end != pos) {
        pos = end;
        continue;
      }
    }
    if (Buffer[pos] != '&' || Buffer.compare(pos, 2, "&#") != 0) {
      ++pos;
      continue;
    }
    const size_t semicolon = Buffer.find(';', pos);
    const std::string reference = Buffer.substr(pos, std::min<size_t>(semicolon == std::string::npos ? 12 : semicolon - pos + 1, 16));
    const bool hex = pos + 2 < Buffer.size() && Buffer[pos + 2] == 'x';
    uint64_t cp = 0;
    size_t i = pos + (hex ? 3 : 2), digits = 0;
    for (; i < Buffer.size() && digits < 12; ++i, ++digits) {
      const char c = Buffer[i];
      int value = -1;
      if (c >= '0' && c <= '9') value = c - '0';
      else if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
      if (value < 0) break;
      cp = cp * (hex ? 16 : 10) + uint64_t(value);
    }
    if (digits == 0 || i >= Buffer.size() || Buffer[i] != ';' || cp > 0x10FFFF || !isXmlChar(uint32_t(cp)))
      throw EProjectFile(fmt::format("недопустимая ссылка на символ «{}» (строка {})", reference, lineAt(Buffer, pos)));
    pos = i + 1;
  }
}

}  // namespace

void BringXmlTextToUtf8(std::string& Buffer) {
  // A byte-order mark of UTF-8 is dropped, and it wins over the declaration: the editor that wrote it saved
  // UTF-8, whatever the declaration still says. The other marks (UTF-16, UTF-32) are not text this reader takes.
  const bool hasMark = Buffer.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (hasMark) Buffer.erase(0, 3);
  size_t valueBegin = 0, valueEnd = 0;
  const std::string encoding = declaredEncoding(Buffer, valueBegin, valueEnd);
  const std::string name = lowerAscii(encoding);
  if (!hasMark && !name.empty() && name != "utf-8" && name != "utf8") {
    // Only an encoding of one byte per character is taken, so that the declaration itself (in ASCII) stays
    // where it was read; the system's converter does the rest.
    if (name.rfind("utf", 0) == 0 || name.rfind("ucs", 0) == 0) unsupportedEncoding(encoding);
    convertToUtf8(Buffer, encoding);
    const std::string utf8 = "UTF-8";
    Buffer.replace(valueBegin, valueEnd - valueBegin, utf8);
  }
  size_t pos = 0;
  while (pos < Buffer.size()) {
    const size_t start = pos;
    const uint32_t cp = nextCodePoint(Buffer, pos);
    if (cp == Invalid)
      throw EProjectFile(fmt::format("текст файла не в кодировке UTF-8 (строка {}); укажите кодировку файла в его "
                                     "объявлении XML",
                                     lineAt(Buffer, start)));
    if (!isXmlChar(cp))
      throw EProjectFile(fmt::format("недопустимый в XML символ с кодом {} (строка {})", cp, lineAt(Buffer, start)));
  }
  checkReferences(Buffer);
}

std::string XmlSafeText(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  size_t pos = 0;
  while (pos < Text.size()) {
    const uint32_t cp = nextCodePoint(Text, pos);
    if (cp == Invalid)
      appendUtf8(out, 0xFFFD);
    else if (isXmlChar(cp))
      appendUtf8(out, cp);
  }
  return out;
}

}  // namespace outside
