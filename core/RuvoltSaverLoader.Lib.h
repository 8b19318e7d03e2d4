// The project file library: "CreateSaverLoader" of "RuvoltSaverLoader.so" hands out one of these.
#pragma once

#include <string>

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

// Answers the unit of a drawing that names none: duMillimetres, duMetres, or duNone to leave the drawing out.
struct IDrawingUnitAsker : virtual common::IInterface {
  static constexpr TGUID IID = guid("{4B7E2C19-86D3-4A5F-B0E1-7C93D2A6F548}");
  virtual TDrawingUnit AskDrawingUnit(const std::string& FileName) = 0;
};

// The side of a saver/loader, or of a project that opens files through one, that reads drawings. Without an
// asker a drawing that names no unit is read in millimetres.
struct IDrawingUnits : virtual common::IInterface {
  static constexpr TGUID IID = guid("{A1D95F63-2E07-4C8B-9B54-E68F0C1A7D32}");
  virtual void SetDrawingUnitAsker(const IPtr<IDrawingUnitAsker>& Asker) = 0;
  virtual IPtr<IDrawingUnitAsker> GetDrawingUnitAsker() = 0;
  // After a drawing was read: which unit was taken for a drawing that names none (a Russian sentence); after a
  // project was opened: what the opening put right. Empty when there is nothing to tell.
  virtual std::string GetDrawingUnitNote() = 0;
};

// The export: stores a new saver/loader in *Result with one reference that the caller takes over (nil when
// none could be made).
using TCreateSaverLoaderProc = void (*)(IProjectSaverLoader** Result);

}  // namespace core
