// The text of a project file as XML 1.0 allows it: checked and brought to UTF-8 before it is parsed, and every
// string made safe before it is written.
#pragma once

#include <string>

namespace outside {

// Brings a file's bytes to UTF-8 in place: a file that declares another encoding (windows-1251, KOI8-R, ...)
// is converted and its declaration says UTF-8 afterwards. Raises EProjectFile, naming the line, for bytes that
// are not text in the file's encoding, for an unknown encoding, and for a character or a character reference
// that XML 1.0 does not allow.
void BringXmlTextToUtf8(std::string& Buffer);

// The string as XML 1.0 can hold it: bytes that are not UTF-8 become U+FFFD, characters XML forbids (control
// characters other than tab and line breaks, U+FFFE, U+FFFF) are left out.
std::string XmlSafeText(const std::string& Text);

}  // namespace outside
