// The project file library: "CreateSaverLoader" of "RuvoltSaverLoader.so" hands out one of these.
#pragma once

#include <string>
#include <utility>

#include "RuvoltCore.Lib.h"

namespace core {

struct IProjectSaverLoader : virtual common::IInterface {
  static constexpr TGUID IID = guid("{3E1C5A07-7B52-4C1D-9A6E-2F0B8D4C6E91}");
  // The version of the file format the library writes; the core does not call it.
  virtual int32_t GetFormatVersion() = 0;
  virtual void SetTempDir(const std::string& TempDir) = 0;
  virtual bool Save(const std::string& FileName, const IPtr<IRuvoltProject>& Project) = 0;
  virtual bool Load(const std::string& FileName, const IPtr<IRuvoltProject>& Project) = 0;
  // Why the last Save or Load answered False (a Russian text); empty after a success.
  virtual std::string GetErrorText() = 0;
};

// The unit of length of a drawing whose header names none ($INSUNITS absent or unitless), as a $INSUNITS code.
enum TDrawingUnit : int32_t { duNone = 0, duMillimetres = 4, duMetres = 6 };

// Answers the unit of a drawing that names none the import knows: duMillimetres, duMetres, or duNone to leave the
// drawing out. Units is the drawing's $INSUNITS as written (without the spaces around it), empty when the drawing
// gives none or calls itself unitless.
struct IDrawingUnitAsker : virtual common::IInterface {
  static constexpr TGUID IID = guid("{4B7E2C19-86D3-4A5F-B0E1-7C93D2A6F548}");
  virtual TDrawingUnit AskDrawingUnit(const std::string& FileName, const std::string& Units) = 0;
};

// What a drawing named Name (a file name without folders) says of its unit of length, as a sentence without its
// full stop: it names none (Units empty), or it gives a $INSUNITS code the import does not know, shown with the
// unit the code stands for where it stands for one. The question and the note of the import both begin with it.
inline std::string DrawingUnitText(const std::string& Name, const std::string& Units) {
  if (Units.empty()) return "Чертёж «" + Name + "» не указывает единицы длины";
  // The codes of units no building drawing is drawn in.
  static const std::pair<const char*, const char*> names[] = {
      {"3", "мили"},         {"8", "микродюймы"},    {"9", "тысячные дюйма"},
      {"10", "ярды"},        {"11", "ангстремы"},    {"12", "нанометры"},
      {"13", "микроны"},     {"15", "декаметры"},    {"16", "гектометры"},
      {"17", "гигаметры"},   {"18", "астрономические единицы"},
      {"19", "световые годы"}, {"20", "парсеки"},
      {"21", "геодезические футы США"}, {"22", "геодезические дюймы США"},
      {"23", "геодезические ярды США"}, {"24", "геодезические мили США"}};
  // A value from a file is shown as far as it is plain and short.
  std::string shown;
  for (const char c : Units) {
    if (shown.size() == 16) {
      shown += "…";
      break;
    }
    shown += c >= ' ' && c <= '~' ? c : '?';
  }
  std::string text = "Чертёж «" + Name + "» задаёт единицы длины кодом $INSUNITS «" + shown + "»";
  for (const auto& [code, unit] : names)
    if (Units == code) text += std::string(" (") + unit + ")";
  return text + ", которого импорт не знает";
}

// The side of a saver/loader, or of a project that opens files through one, that reads drawings. Without an
// asker a drawing that names no unit is read in millimetres.
struct IDrawingUnits : virtual common::IInterface {
  static constexpr TGUID IID = guid("{A1D95F63-2E07-4C8B-9B54-E68F0C1A7D32}");
  virtual void SetDrawingUnitAsker(const IPtr<IDrawingUnitAsker>& Asker) = 0;
  virtual IPtr<IDrawingUnitAsker> GetDrawingUnitAsker() = 0;
  // After a drawing was read: which unit was taken for a drawing that names none (a Russian sentence); after a
  // project was opened: what the opening put right. Empty when there is nothing to tell.
  virtual std::string GetDrawingUnitNote() = 0;
  // The note of an opening made elsewhere (a format plug-in opens a project through a saver/loader of its own,
  // and hands that loader's note to the project).
  virtual void SetDrawingUnitNote(const std::string& Note) = 0;
};

// The export: stores a new saver/loader in *Result with one reference that the caller takes over (nil when
// none could be made).
using TCreateSaverLoaderProc = void (*)(IProjectSaverLoader** Result);

}  // namespace core
