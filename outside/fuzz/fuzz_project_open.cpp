// libFuzzer target: any bytes read as a project file and, when they pass the checks, filled into a project of
// the core, as opening a file does. It must answer (pass or refuse) without a crash, a hang or an allocation
// beyond the file's size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "RuvoltCore.Project.h"
#include "RuvoltSaverLoader.Format.h"
#include "RuvoltSaverLoader.Project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string text(reinterpret_cast<const char*>(Data), Size);
  try {
    const outside::TProjectData data = outside::ReadProjectXml(text);
    auto project = common::Make<core::TProject>();
    outside::FillProject(data, common::IPtr<core::IRuvoltProject>(static_cast<core::IRuvoltProject*>(project.get())));
  } catch (const outside::EProjectFile&) {
  }
  return 0;
}
