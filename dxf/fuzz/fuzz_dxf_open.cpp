// libFuzzer target: any bytes through the reader as Open reads a file; it must answer True or False.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Core.Classes.Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  auto reader = common::Make<dxf::TDXFReader>();
  if (reader->OpenBytes(std::string_view(reinterpret_cast<const char*>(Data), Size)))
    reader->GetData()->GetExtGeometry()->DeleteDuplicates();
  return 0;
}
