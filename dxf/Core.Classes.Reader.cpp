/*
 * Turns the bytes of a DXF drawing into group-code pairs and a flat array of element records, and
 * hands out key and element objects made from them on request. Open checks and reads the file,
 * then OpenOwnedBytes decodes the text, pairs its lines, looks for the closing EOF pair, builds
 * the tree and makes the data object from it. The pair store is in place before the later checks,
 * so a drawing refused there still shows its keys under a childless root. Failures inside the
 * reader pass through fail, which records the error and gives false. Elements share ownership of
 * the tree, and the tree of the store, so they stay usable after the reader opens something else.
 */
#include "Core.Classes.Reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "Core.Classes.h"
#include "Core.Classes.Lists.h"
#include "Core.Classes.Text.h"

namespace dxf {

using common::Make;

// ---- Keys ----

namespace {

// A line of the file as a message quotes it: its first 40 characters (a character is never cut), or nothing when
// the line does not read as text: control characters, bytes that are no UTF-8, or, with AsciiOnly, any letter
// beyond ASCII (a binary file read as a drawing decodes into such letters).
std::optional<std::string> readableQuote(std::string_view Line, bool AsciiOnly) {
  constexpr size_t MaxCharacters = 40;
  size_t pos = 0, characters = 0;
  // Only the part to be quoted is checked: unreadable bytes after the 40th character do not spoil
  // the quote.
  while (pos < Line.size() && characters < MaxCharacters) {
    const auto byte = uint8_t(Line[pos]);
    size_t length = 1;
    uint32_t code = byte;
    if (byte >= 0x80) {
      if (AsciiOnly) return std::nullopt;
      length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte <= 0xDF ? 2 : 0;
      if (length < 2 || length > 4 || pos + length > Line.size()) return std::nullopt;
      // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
      // 0x07 for four.
      code = byte & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) {
        const auto next = uint8_t(Line[pos + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
      }
      // The smallest code that needs each length. A longer form of a smaller code is refused: E0
      // 80 80 decodes to 0, which is below 0x800.
      const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    }
    // Both control ranges are refused, with DEL between them; a tab counts as a control character
    // here too.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return std::nullopt;
    pos += length;
    ++characters;
  }
  return std::string(Line.substr(0, pos));
}

}  // namespace

// Trailing padding is cut here because DXFTryStrToInt skips blanks only in front of the number.
// Line is the line of the pair's group code, or 0 when the key did not come from a file.
int32_t DXFValueToInt(std::string_view Value, int32_t Line) {
  int32_t result = 0;
  // Writers pad a value on either side, as they do real numbers (a group code line is kept strict).
  std::string_view number = Value;
  while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
  if (DXFTryStrToInt(number, result)) return result;
  const std::optional<std::string> shown = readableQuote(Value, false);
  const std::string what = shown ? fmt::format("«{}» не является целым числом", *shown)
                                 : std::string("значение не является целым числом (в нём нечитаемые знаки)");
  if (Line > 0) throw EDXFConvertError(fmt::format("Строка {}: {}", Line + 1, what));
  throw EDXFConvertError(what);
}

// Text that is no number gives NaN here, whereas AsInteger throws EDXFConvertError.
double TDXFKey::AsFloat() { return DXFStrToFloat(FValue); }

int32_t TDXFKey::AsInteger() { return DXFValueToInt(FValue, FLine); }

// Values are compared as text, so "1.0" and "1" differ although they are the same number. A null
// key equals nothing.
bool TDXFKey::IsEqual(const IPtr<IDXFKey>& Key) {
  return Key && Key->GetGroupCode() == FGroupCode && Key->GetValue() == FValue;
}

// ---- Elements ----

namespace {
// Index counts from the start of the store. The key gets its own copy of the value, so setting a
// new value on it leaves the store and other key objects as they were.
IPtr<IDXFKey> makeKey(const TKeyStore& Store, int32_t Index) {
  return Make<TDXFKey>(Store.Code(Index), std::string(Store.Value(Index)), TKeyStore::LineOf(Index));
}
void checkIndex(int32_t Index, size_t Count, const char* What) {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (Index < 0 || size_t(Index) >= Count) throw common::ECEInvalidValue(std::string("TDXFElement.") + What + ": Index");
}
}  // namespace

// The 0 key that opens an element stands just before Base, outside the span, so a search for code
// 0 finds the first child's opening key instead. Without Inner the search runs on into nested
// elements, and a code the element lacks may be answered by a descendant.
int32_t TDXFNode::FindCode(int32_t GroupCode, bool Inner) const {
  const TKeyStore& store = Store();
  const int32_t base = Base(), end = base + (Inner ? GetElemFirstIndex() : Count());
  for (int32_t i = base; i < end; ++i)
    if (store.Code(i) == GroupCode) return i;
  return -1;
}

// The search stops at the first child's 0 key, so pairs of nested elements do not count.
bool TDXFNode::HasInnerPair(int32_t GroupCode, std::string_view Value) const {
  const TKeyStore& store = Store();
  for (int32_t i = Base(); i < Base() + GetElemFirstIndex(); ++i)
    if (store.Code(i) == GroupCode && store.Value(i) == Value) return true;
  return false;
}

bool TDXFNode::HasPair(int32_t GroupCode, std::string_view Value) const {
  const TKeyStore& store = Store();
  for (int32_t i = Base(); i < Base() + Count(); ++i)
    if (store.Code(i) == GroupCode && store.Value(i) == Value) return true;
  return false;
}

// Index counts from the element's first key, and Base turns it into a store index. An element's
// own pairs come first in its span, which lets GetInnerKey share this method.
IPtr<IDXFKey> TDXFElement::GetKey(int32_t Index) {
  checkIndex(Index, size_t(FNode.Count()), "GetKey");
  return makeKey(FNode.Store(), FNode.Base() + Index);
}

// One object is made per child record, at the first call. Each takes a share of FTree, so a child
// may outlive its parent object.
const std::vector<IPtr<TDXFElement>>& TDXFElement::children() {
  if (!FIsChildrenMade) {
    FElements.reserve(size_t(FNode.ElementCount()));
    for (const TDXFNode child : FNode.Elements()) FElements.push_back(Make<TDXFElement>(FTree, child.Index()));
    FIsChildrenMade = true;
  }
  return FElements;
}

// The index is checked against the tree's record, before any child objects are made.
IPtr<IDXFElement> TDXFElement::GetElement(int32_t Index) {
  checkIndex(Index, size_t(FNode.ElementCount()), "GetElement");
  return children()[size_t(Index)];
}

IPtr<IDXFKey> TDXFElement::GetKeyByCode(int32_t GroupCode) {
  const int32_t i = FNode.FindCode(GroupCode);
  return i < 0 ? nullptr : makeKey(FNode.Store(), i);
}

std::string TDXFElement::GetStrByCode(int32_t GroupCode, const std::string& Default) {
  const int32_t i = FNode.FindCode(GroupCode);
  return i < 0 ? Default : std::string(FNode.Store().Value(i));
}

// Default stands in for a missing code only: a value that is present but is no number comes back
// as NaN.
double TDXFElement::GetFltByCode(int32_t GroupCode, double Default) {
  const int32_t i = FNode.FindCode(GroupCode);
  return i < 0 ? Default : DXFStrToFloat(FNode.Store().Value(i));
}

// A value that is present but is no integer throws EDXFConvertError with its line instead of
// giving Default.
int32_t TDXFElement::GetIntByCode(int32_t GroupCode, int32_t Default) {
  const int32_t i = FNode.FindCode(GroupCode);
  return i < 0 ? Default : DXFValueToInt(FNode.Store().Value(i), TKeyStore::LineOf(i));
}

bool TDXFElement::HasKey(const IPtr<IDXFKey>& Key) {
  return Key && FNode.HasPair(Key->GetGroupCode(), Key->GetValue());
}

// Only direct children are returned, but each is tested over its whole span, so a pair deep inside
// a child is enough to match it. The first match in file order wins.
IPtr<IDXFElement> TDXFElement::FindElement(const IPtr<IDXFKey>& Key) {
  if (!Key) return nullptr;
  const int32_t code = Key->GetGroupCode();
  const std::string value = Key->GetValue();
  for (const auto& e : children())
    if (e->FNode.HasPair(code, value)) return e;
  return nullptr;
}

IPtr<IDXFElement> TDXFElement::FindElement(const std::string& TypeName) {
  for (const auto& e : children())
    if (e->FNode.TypeName() == TypeName) return e;
  return nullptr;
}

// A null key gives an empty list, not a null one.
IPtr<IDXFElementList> TDXFElement::FindElements(const IPtr<IDXFKey>& Key) {
  auto list = Make<TDXFElementList>();
  if (!Key) return list;
  const int32_t code = Key->GetGroupCode();
  const std::string value = Key->GetValue();
  for (const auto& e : children())
    if (e->FNode.HasPair(code, value)) list->Add(e);
  return list;
}

IPtr<IDXFElementList> TDXFElement::FindElements(const std::string& TypeName) {
  auto list = Make<TDXFElementList>();
  for (const auto& e : children())
    if (e->FNode.TypeName() == TypeName) list->Add(e);
  return list;
}

// ---- Reader ----

TDXFReader::TDXFReader()
    : FStore(std::make_shared<TKeyStore>()), FSettings(Make<TDXFReaderSettings>()) {}

// Index counts over all the pairs of the file, whatever element they belong to.
IPtr<IDXFKey> TDXFReader::GetKey(int32_t Index) {
  checkIndex(Index, FStore->Keys.size(), "GetKey");
  return makeKey(*FStore, Index);
}

// The constant false lets a caller set the error and leave in one statement.
bool TDXFReader::fail(TDXFError Error, const std::string& Text) {
  FLastError = Error;
  FLastErrorText = Text;
  return false;
}

bool TDXFReader::Open(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) return fail(dxfeFileNotExists, fmt::format("Файл «{}» не найден", FileName));
  // Only a regular file is read: a folder, a device or a pipe named like a drawing is said to be what it is (a
  // pipe or a device would block the reading or never end it).
  if (!S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode)                             ? "папка"
                       : S_ISFIFO(st.st_mode)                          ? "именованный канал (FIFO)"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)   ? "устройство"
                       : S_ISSOCK(st.st_mode)                          ? "сокет"
                                                                       : "не обычный файл";
    return fail(dxfeInvalidFile, fmt::format("«{}» не является файлом чертежа: это {}", FileName, what));
  }
  // The size first: a huge file is refused before anything is allocated for it.
  if (st.st_size > MaxFileSize)
    return fail(dxfeInvalidDXF, "Файл больше 1 ГиБ: такой чертёж не читается");
  std::string bytes;
  try {
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return fail(dxfeFileNotExists, fmt::format("Файл «{}» не удаётся открыть", FileName));
    bytes.resize(size_t(st.st_size));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file that shrank after stat gives fewer bytes than asked for. That sets the stream's eof
    // and fail bits but not bad, so the buffer is cut to what arrived and the reading goes on.
    bytes.resize(size_t(in.gcount()));
    if (in.bad() || bytes.size() > size_t(MaxFileSize))
      return fail(dxfeInvalidDXF, fmt::format("Файл «{}» не удаётся прочитать", FileName));
  } catch (const std::bad_alloc&) {
    return fail(dxfeInvalidDXF, "Не хватает памяти для чтения файла");
  }
  return OpenOwnedBytes(std::move(bytes));
}

bool TDXFReader::readKeys(TKeyStore& Store, std::string Text) {
  // The text moves in before any offset is taken, since the offsets and the view below refer to
  // this buffer. It must not change afterwards.
  Store.Text = std::move(Text);
  const std::string_view t = Store.Text;
  size_t pos = 0;
  // One line from pos; False at the end of the text (a break at the very end adds no empty line).
  auto nextLine = [&](size_t& begin, size_t& length) {
    if (pos >= t.size()) return false;
    size_t end = pos;
    while (end < t.size() && t[end] != '\n' && t[end] != '\r') ++end;
    begin = pos, length = end - pos;
    pos = end;
    // CR LF counts as one break, and a lone CR or LF as one each, so an empty value line still
    // makes up its pair.
    if (pos < t.size()) pos += (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n') ? 2 : 1;
    return true;
  };
  // One record per two lines, reserved at once: growing the vector would hold it twice for a while.
  Store.Keys.reserve(size_t(std::count(t.begin(), t.end(), '\n') / 2 + 1));
  size_t codeBegin, codeLength, valueBegin, valueLength;
  while (nextLine(codeBegin, codeLength)) {
    if (!nextLine(valueBegin, valueLength)) break;  // an odd last line is ignored
    const int32_t line = int32_t(2 * Store.Keys.size() + 1);
    int32_t code = 0;
    if (!DXFTryStrToInt(t.substr(codeBegin, codeLength), code)) {
      // A group code is a number in ASCII digits: a line of other letters is quoted only while it reads as text.
      const std::optional<std::string> shown = readableQuote(t.substr(codeBegin, codeLength), true);
      if (!shown)
        return fail(dxfeInvalidFile, fmt::format("Строка {}: вместо кода группы нечитаемые знаки — это не текстовый DXF",
                                                 line));
      return fail(dxfeInvalidFile, fmt::format("Строка {}: код группы «{}» не является целым числом", line, *shown));
    }
    // The offset fits in 32 bits: decoding a single-byte code page gives at most three bytes for
    // one, so 1 GiB grows to no more than 3 GiB.
    Store.Keys.push_back({code, uint32_t(valueBegin)});
  }
  return true;
}

namespace {
// Null means that the element simply ends before the next 0 key.
const char* endMarkerOf(std::string_view TypeName) {
  if (TypeName == "SECTION") return "ENDSEC";
  if (TypeName == "TABLE") return "ENDTAB";
  if (TypeName == "BLOCK") return "ENDBLK";
  if (TypeName == "POLYLINE") return "SEQEND";
  return nullptr;
}

// The index, within the span [Base, Base + Count), of the last key of the element whose keys start at Start.
int32_t findElementEnd(const TKeyStore& Store, int32_t Base, int32_t Count, int32_t Start,
                       std::string_view TypeName) {
  // The opening 0 key is the last one of the span, as with (0, EOF). The result is then that key's
  // own index, and the caller records an element of no keys.
  if (Start > Count - 1) return Count - 1;
  int32_t i = Start;
  if (const char* marker = endMarkerOf(TypeName)) {
    // A container takes in its end marker and the pairs after it, up to the next 0 key.
    while (i < Count && !(Store.Code(Base + i) == 0 && Store.Value(Base + i) == marker)) ++i;
    // Without its end marker a container takes in the rest of the parent's span.
    if (i >= Count) return Count - 1;
    // Step over the marker's own 0 key, or the loop below would stop on it and leave it outside
    // the container.
    ++i;
  }
  while (i < Count && Store.Code(Base + i) != 0) ++i;
  return i - 1;
}
}  // namespace

// Take the keys 0 SECTION, 2 ENTITIES, 0 LINE, 8 A, 0 ENDSEC, 0 EOF. The root gets two children:
// the section with Base 1 and Count 4, and EOF with Count 0. The section then gets LINE with Base
// 3 and Count 1, and ENDSEC as an empty last child: an end marker is an element too.
bool TDXFReader::buildTree(TElementTree& Tree) {
  const TKeyStore& store = *Tree.Store;
  const int32_t keyCount = int32_t(store.Keys.size());
  // Every element but the root opens with a 0 key: the records are reserved at once.
  size_t zeros = 0;
  // Each 0 key opens exactly one element, so this count plus the root is the final number of
  // records.
  for (const auto& k : store.Keys) zeros += k.Code == 0;
  std::vector<TElementTree::TRec>& items = Tree.Items;
  items.clear();
  items.reserve(zeros + 1);
  items.push_back({0, keyCount, keyCount, 1, 0});
  // Depth first, the first child first; each element's children are found in one pass and stored together.
  struct TWork {
    int32_t Index, Depth;
  };
  std::vector<TWork> stack{{0, 0}};
  while (!stack.empty()) {
    const TWork work = stack.back();
    stack.pop_back();
    const int32_t base = items[size_t(work.Index)].Base, count = items[size_t(work.Index)].Count;
    const int32_t first = int32_t(items.size());
    int32_t elemFirst = count;
    for (int32_t i = 0;;) {
      while (i < count && store.Code(base + i) != 0) ++i;
      if (i >= count) break;
      // The root has depth 0, so elements down to depth 16 are accepted. Keys are scanned again at
      // each level that holds them, so the limit bounds the work as well.
      if (work.Depth >= MaxTreeDepth)
        return fail(dxfeInvalidDXF,
                    fmt::format("Строка {}: элементы вложены глубже {} уровней (нет ENDSEC, ENDTAB, ENDBLK или SEQEND?)",
                                TKeyStore::LineOf(base + i), MaxTreeDepth));
      if (int32_t(items.size()) == first) elemFirst = i;
      const int32_t last = findElementEnd(store, base, count, i + 1, store.Value(base + i));
      // The span leaves out the opening key. The element counts as childless until its own turn on
      // the stack fills in the last three fields.
      items.push_back({base + i + 1, last - i, last - i, 0, 0});
      i = last + 1;
    }
    // The reference is taken after the last push_back of this pass, because growing the vector
    // would leave an earlier one dangling.
    TElementTree::TRec& rec = items[size_t(work.Index)];
    rec.ElemFirstIndex = elemFirst;
    rec.FirstChild = first;
    rec.ChildCount = int32_t(items.size()) - first;
    // Pushed last to first, so that the first child is popped first. Grandchildren are appended in
    // later passes, which keeps these siblings side by side.
    for (int32_t c = int32_t(items.size()) - 1; c >= first; --c) stack.push_back({c, work.Depth + 1});
  }
  return true;
}

// Gives clients a root that lists every pair but has no children, for a drawing whose tree is not
// built or is refused.
void TDXFReader::setRootOnly(const std::shared_ptr<const TKeyStore>& Store) {
  auto tree = std::make_shared<TElementTree>();
  tree->Store = Store;
  const int32_t count = int32_t(Store->Keys.size());
  tree->Items.push_back({0, count, count, 1, 0});
  FRoot = Make<TDXFElement>(std::move(tree), 0);
}

// The size is checked before the bytes are copied. The copy is made outside the try block of
// OpenOwnedBytes, so running out of memory is caught here as well.
bool TDXFReader::OpenBytes(std::string_view Bytes) {
  if (Bytes.size() > size_t(MaxFileSize)) return fail(dxfeInvalidDXF, "Файл больше 1 ГиБ: такой чертёж не читается");
  try {
    return OpenOwnedBytes(std::string(Bytes));
  } catch (const std::bad_alloc&) {
    return fail(dxfeInvalidDXF, "Не хватает памяти для чтения чертежа");
  }
}

bool TDXFReader::OpenOwnedBytes(std::string&& Bytes) {
  try {
    if (Bytes.size() > size_t(MaxFileSize)) return fail(dxfeInvalidDXF, "Файл больше 1 ГиБ: такой чертёж не читается");
    if (Bytes.starts_with("AutoCAD Binary DXF"))
      return fail(dxfeInvalidFile, "Это двоичный DXF; читается только текстовый (ASCII) DXF");
    // Byte order marks are tested on the raw bytes: they are no valid UTF-8, so decoding would
    // read them as letters of a code page.
    if (Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xFE\xFF"))
      return fail(dxfeInvalidFile, "Файл в кодировке UTF-16; читается только DXF в UTF-8 или однобайтовой кодировке");
    // A new store for each opening: elements and trees from an earlier one keep theirs.
    auto store = std::make_shared<TKeyStore>();
    const bool keysRead = readKeys(*store, DecodeDXFBytes(std::move(Bytes)));
    // Set even when readKeys failed, so that the pairs before the bad line can be looked at.
    FStore = store;
    setRootOnly(store);
    if (!keysRead) return false;
    // A wholly empty text passes as an empty drawing, but a single line, which makes no pair,
    // fails for want of EOF.
    if (!store->Keys.empty() || !store->Text.empty()) {
      bool hasEof = false;
      // Searched from the end, where EOF normally stands; pairs after it are tolerated.
      for (int32_t i = int32_t(store->Keys.size()) - 1; i >= 0 && !hasEof; --i)
        hasEof = store->Code(i) == 0 && store->Value(i) == "EOF";
      if (!hasEof) return fail(dxfeInvalidDXF, "Файл обрывается: нет завершающей пары (0, EOF)");
    }
    // Built apart from FRoot, so a failure on depth leaves the root-only tree in place.
    auto tree = std::make_shared<TElementTree>();
    tree->Store = store;
    if (!buildTree(*tree)) return false;
    FRoot = Make<TDXFElement>(tree, 0);
    // The node refers to the tree by a plain pointer, and the share held by FRoot keeps that tree
    // alive. The data object is made inside the try block, so a standard exception from its
    // constructor ends as False with the error text.
    FData = Make<TDXFData>(FSettings, TDXFNode(*tree, 0));
    FLastErrorText.clear();
    return true;
  } catch (const std::bad_alloc&) {
    return fail(dxfeInvalidDXF, "Не хватает памяти для чтения чертежа");
  } catch (const std::exception& e) {
    return fail(dxfeInvalidDXF, e.what());
  }
}

// ---- Library object ----

IPtr<IDXFKey> TCadrin::CreateKey(int32_t GroupCode, const std::string& Value) {
  // The key has no line, so its conversion errors name none.
  return Make<TDXFKey>(GroupCode, Value);
}

IPtr<IDXFReader> TCadrin::CreateReader() { return Make<TDXFReader>(); }

}  // namespace dxf
