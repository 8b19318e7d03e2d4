// Loads SedimarkGraphics.so from the driver's folder and creates a settlement painter. Exit code 0 with the
// text of ECEUnassignedInterface on standard output when the painter cannot bind its libraries, 0 with "ok"
// when it can, 2 for any other outcome.
#include <dlfcn.h>

#include <iostream>

#include "Common.DLL.Loader.h"
#include "SedimarkGraphics.Lib.h"
#include "Unit_CommonExceptions.h"

int main() {
  const std::string path = common::ProgramFolder() + "/" + painters::SedimarkGraphicsLibName;
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 2;
  auto create = reinterpret_cast<painters::TCreateSedimarkPainterProc>(
      ::dlsym(lib, painters::CreateSedimarkPainterProcName));
  if (!create) return 2;
  int code = 2;
  try {
    auto painter = common::IPtr<painters::ISedimarkPainter>::Adopt(create());
    std::cout << (painter ? "ok" : "nil") << std::endl;
    code = painter ? 0 : 2;
  } catch (const common::ECEUnassignedInterface& e) {
    std::cout << e.what() << std::endl;
    code = 0;
  } catch (...) {
    std::cout << "other exception" << std::endl;
  }
  ::dlclose(lib);
  return code;
}
