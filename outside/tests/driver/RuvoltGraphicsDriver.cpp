// Loads RuvoltGraphics.so from the driver's folder and asks it for a plan painter. Prints "ok" when it gives
// one, "nil" when it gives none; the exit code is 0 in both cases, 2 when the module or its export is missing.
#include <dlfcn.h>

#include <iostream>

#include "Common.DLL.Loader.h"
#include "RuvoltGraphics.Lib.h"

int main() {
  const std::string path = common::ProgramFolder() + "/" + common::RuvoltGraphicsLibName;
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 2;
  auto create = reinterpret_cast<common::TCreateRuvoltPainterProc>(::dlsym(lib, common::CreateRuvoltPainterProcName));
  if (!create) return 2;
  common::IRuvoltPainter* raw = nullptr;
  create(&raw, 0);
  {
    auto painter = common::IPtr<common::IRuvoltPainter>::Adopt(raw);
    std::cout << (painter ? "ok" : "nil") << std::endl;
  }
  ::dlclose(lib);
  return 0;
}
