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

// The export: stores a new saver/loader in *Result with one reference that the caller takes over (nil when
// none could be made).
using TCreateSaverLoaderProc = void (*)(IProjectSaverLoader** Result);

}  // namespace core
