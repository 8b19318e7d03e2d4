// libFuzzer target: any bytes imported as a drawing into a project of the core, through the reader module as the
// program loads it. The import must answer (an underlay or a reason) without a crash, a hang or an allocation
// without bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "RuvoltCore.Project.h"
#include "RuvoltSaverLoader.DxfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string path = "/tmp/fuzz_dxf_import_" + std::to_string(::getpid()) + ".dxf";
  outside::SetDxfReaderLibraryForTests(CADRIN_MODULE_PATH);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data), std::streamsize(Size));
  auto project = common::Make<core::TProject>();
  outside::ImportDxf(common::IPtr<core::IRuvoltProject>(static_cast<core::IRuvoltProject*>(project.get())), path);
  return 0;
}
