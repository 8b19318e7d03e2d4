// The contract of a format plug-in: a library in the program's "formats" folder with the export
// "KVCreateSaverLoader", offering formats to open and to save projects in.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Interfaces.h"

namespace outside {

// Passed by value to the export; the program always passes sixteen zero bytes.
struct TSaverLoaderRec {
  uint8_t Data[16];
};

struct IFormatSaverLoader : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{8C2D4E61-5A3F-4B7E-9D10-6E2F8A4B7C35}");
  virtual int32_t GetFormatCount() = 0;
  virtual void GetFormatCaption(int32_t Index, std::string& Caption) = 0;
  virtual void GetFormatExt(int32_t Index, std::string& Ext) = 0;
  // The format's place in the program's lists, ascending.
  virtual int32_t GetFormatPos(int32_t Index) = 0;
  // Bit 0: a format to open (set) or to save (clear); bit 1: hidden.
  virtual int32_t GetFormatFlag(int32_t Index) = 0;
  // Why the last Load or Save answered False; empty after a success.
  virtual std::string GetErrorText() = 0;
  virtual void SetTempDir(const std::string& TempDir) = 0;
  // Project: the project document (an IRuvoltProject of the core).
  virtual bool Load(const common::IPtr<common::IInterface>& Project, const std::string& FileName,
                    int32_t FormatIndex) = 0;
  virtual bool Save(const common::IPtr<common::IInterface>& Project, const std::string& FileName,
                    int32_t FormatIndex) = 0;
};

// The export: stores a new saver/loader with one reference for the caller, or nil.
using TKVCreateSaverLoaderProc = void (*)(IFormatSaverLoader** Result, TSaverLoaderRec Rec);
inline constexpr const char* KVCreateSaverLoaderName = "KVCreateSaverLoader";

}  // namespace outside
