// Reading DXF drawings: Open of generated 10 MB and 50 MB drawings (lines on 1 000 layers, light polylines,
// a 100-entity block inserted 1 000 times) with the peak memory over the file size, linking 100 000 entities to
// one layer against 1 000 layers, and the peak memory of importing drawings that cost the most per byte.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "support/ProcessMemory.h"
#include "Core.Classes.Reader.h"
#include "RuvoltCore.Project.h"
#include "RuvoltSaverLoader.DxfImport.h"

namespace {

void pair(std::string& S, int Code, const std::string& Value) {
  S += std::to_string(Code);
  S += '\n';
  S += Value;
  S += '\n';
}

std::string layersTable(int Layers) {
  std::string s;
  pair(s, 0, "SECTION"), pair(s, 2, "TABLES"), pair(s, 0, "TABLE"), pair(s, 2, "LAYER");
  for (int i = 0; i < Layers; ++i) pair(s, 0, "LAYER"), pair(s, 2, "L" + std::to_string(i)), pair(s, 70, "0"), pair(s, 62, "7");
  pair(s, 0, "ENDTAB"), pair(s, 0, "ENDSEC");
  return s;
}

// About Bytes bytes of drawing.
std::string drawing(size_t Bytes) {
  std::string s = layersTable(1000);
  pair(s, 0, "SECTION"), pair(s, 2, "BLOCKS"), pair(s, 0, "BLOCK"), pair(s, 2, "B"), pair(s, 10, "0"), pair(s, 20, "0"),
      pair(s, 30, "0");
  for (int i = 0; i < 100; ++i)
    pair(s, 0, "LINE"), pair(s, 8, "L1"), pair(s, 10, std::to_string(i)), pair(s, 20, "0"), pair(s, 30, "0"),
        pair(s, 11, std::to_string(i)), pair(s, 21, "1"), pair(s, 31, "0");
  pair(s, 0, "ENDBLK"), pair(s, 0, "ENDSEC"), pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES");
  for (int i = 0; i < 1000; ++i)
    pair(s, 0, "INSERT"), pair(s, 8, "0"), pair(s, 2, "B"), pair(s, 10, std::to_string(i * 200)), pair(s, 20, "0"),
        pair(s, 30, "0");
  for (int i = 0; s.size() < Bytes; ++i) {
    if (i % 4 == 0) {
      pair(s, 0, "LWPOLYLINE"), pair(s, 8, "L" + std::to_string(i % 1000)), pair(s, 90, "4");
      for (int k = 0; k < 4; ++k) pair(s, 10, std::to_string(500000.5 + i + k)), pair(s, 20, std::to_string(6000000.25 + k));
    } else {
      pair(s, 0, "LINE"), pair(s, 8, "L" + std::to_string(i % 1000)), pair(s, 10, std::to_string(500000.5 + i)),
          pair(s, 20, "6000000.25"), pair(s, 30, "0"), pair(s, 11, std::to_string(500001.5 + i)), pair(s, 21, "6000001.25"),
          pair(s, 31, "0");
    }
  }
  pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
  return s;
}

void BM_OpenDrawing(benchmark::State& State) {
  const std::string text = drawing(size_t(State.range(0)) << 20);
  const size_t before = bench::ProcStatusBytes("VmRSS:");
  for (auto _ : State) {
    auto reader = common::Make<dxf::TDXFReader>();
    if (!reader->OpenBytes(text)) State.SkipWithError(reader->GetLastErrorText().c_str());
    benchmark::DoNotOptimize(reader->GetData());
  }
  State.counters["file_MB"] = double(text.size()) / (1 << 20);
  // Peak growth over the resident size before reading; the peak is process-wide, so the 10 MB case runs first.
  State.counters["peak_over_file"] = double(bench::ProcStatusBytes("VmHWM:") - before) / double(text.size());
}
BENCHMARK(BM_OpenDrawing)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// A drawing of Arg MB written to a file, then read from it by Open (Arg2 = 0) or imported into a project as the
// program does (Arg2 = 1). The peak is process-wide: run each case in its own process
// (--benchmark_filter='BM_ReadFile/50/0' and 'BM_ReadFile/50/1').
void BM_ReadFile(benchmark::State& State) {
  const std::string path = "/tmp/bench_dxf_read_" + std::to_string(::getpid()) + ".dxf";
  size_t fileSize = 0;
  {
    const std::string text = drawing(size_t(State.range(0)) << 20);
    std::ofstream(path, std::ios::binary) << text;
    fileSize = text.size();
  }
  const size_t before = bench::ProcStatusBytes("VmRSS:");
  outside::SetDxfReaderLibraryForTests(CADRIN_MODULE_PATH);
  for (auto _ : State) {
    if (State.range(1) == 0) {
      auto reader = common::Make<dxf::TDXFReader>();
      if (!reader->Open(path)) State.SkipWithError(reader->GetLastErrorText().c_str());
      benchmark::DoNotOptimize(reader->GetData());
    } else {
      auto project = common::Make<core::TProject>();
      const std::string error =
          outside::ImportDxf(common::IPtr<core::IRuvoltProject>(static_cast<core::IRuvoltProject*>(project.get())), path);
      if (!error.empty()) State.SkipWithError(error.c_str());
    }
  }
  std::remove(path.c_str());
  State.counters["file_MB"] = double(fileSize) / (1 << 20);
  State.counters["peak_over_file"] = double(bench::ProcStatusBytes("VmHWM:") - before) / double(fileSize);
}
BENCHMARK(BM_ReadFile)->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// The same through Open of a file, for a drawing of short values: lines in small whole numbers without Z pairs, as
// drawings made in two dimensions often are. The costs that come per pair and per entity weigh more here.
void BM_ReadShortValues(benchmark::State& State) {
  const std::string path = "/tmp/bench_dxf_short_" + std::to_string(::getpid()) + ".dxf";
  size_t fileSize = 0;
  {
    std::string s;
    pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES");
    for (int i = 0; s.size() < (size_t(State.range(0)) << 20); ++i)
      pair(s, 0, "LINE"), pair(s, 8, "0"), pair(s, 10, std::to_string(i % 1000)), pair(s, 20, std::to_string(i % 997)),
          pair(s, 11, std::to_string(i % 1000 + 1)), pair(s, 21, std::to_string(i % 997 + 1));
    pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
    std::ofstream(path, std::ios::binary) << s;
    fileSize = s.size();
  }
  const size_t before = bench::ProcStatusBytes("VmRSS:");
  for (auto _ : State) {
    auto reader = common::Make<dxf::TDXFReader>();
    if (!reader->Open(path)) State.SkipWithError(reader->GetLastErrorText().c_str());
    benchmark::DoNotOptimize(reader->GetData());
  }
  std::remove(path.c_str());
  State.counters["file_MB"] = double(fileSize) / (1 << 20);
  State.counters["peak_over_file"] = double(bench::ProcStatusBytes("VmHWM:") - before) / double(fileSize);
}
BENCHMARK(BM_ReadShortValues)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// Imports the drawing at Path into a new project in each iteration and removes the file; the label is the import's
// refusal, and the counters the file's size, the growth of the peak resident size and whether it was refused.
void importCounted(benchmark::State& State, const std::string& Path, size_t FileSize) {
  const size_t before = bench::ProcStatusBytes("VmRSS:");
  outside::SetDxfReaderLibraryForTests(CADRIN_MODULE_PATH);
  std::string error;
  for (auto _ : State) {
    auto project = common::Make<core::TProject>();
    error = outside::ImportDxf(common::IPtr<core::IRuvoltProject>(static_cast<core::IRuvoltProject*>(project.get())), Path);
  }
  std::remove(Path.c_str());
  const double peak = double(bench::ProcStatusBytes("VmHWM:") - before);
  State.SetLabel(error);
  State.counters["file_MB"] = double(FileSize) / (1 << 20);
  State.counters["peak_MB"] = peak / (1 << 20);
  State.counters["refused"] = error.empty() ? 0 : 1;
}

// The import into a project of a drawing that costs much memory per byte of file, Arg = the kind:
//   0: short LINEs (small whole numbers, no Z pairs), 20 MB;
//   1: one-letter TEXTs, 20 MB;
//   2: one LWPOLYLINE of short vertices, 20 MB;
//   3: 833 000 layers, each in the table and holding one short LINE (35 MB);
//   4: 129 KB whose block, a LWPOLYLINE of 1 300 vertices, is inserted as a 100 x 100 array: 13 M segments, just
//      under the reader's limits.
// peak_MB is the growth of the peak resident size over the size before the import, peak_over_file the same over
// the file size; refused is 1 when the import said no (its text is the label). The peak is process-wide: run each
// kind in its own process (--benchmark_filter='BM_ImportMemory/0$', ... '/4$').
void BM_ImportMemory(benchmark::State& State) {
  const std::string path = "/tmp/bench_dxf_import_" + std::to_string(::getpid()) + ".dxf";
  size_t fileSize = 0;
  {
    std::string s;
    const size_t size = 20 << 20;
    const auto entities = [&](const std::function<void(int)>& Entity, const std::function<bool(int)>& IsMore) {
      pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES");
      for (int i = 0; IsMore(i); ++i) Entity(i);
      pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
    };
    const auto bySize = [&](int) { return s.size() < size; };
    switch (State.range(0)) {
      case 0:
        entities([&](int i) { pair(s, 0, "LINE"), pair(s, 8, "0"), pair(s, 10, std::to_string(i % 1000)), pair(s, 20, std::to_string(i % 997)),
                                  pair(s, 11, std::to_string(i % 1000 + 1)), pair(s, 21, std::to_string(i % 997 + 1)); },
                 bySize);
        break;
      case 1:
        entities([&](int i) { pair(s, 0, "TEXT"), pair(s, 8, "0"), pair(s, 10, std::to_string(i % 1000)), pair(s, 20, std::to_string(i % 997)),
                                  pair(s, 1, "A"); },
                 bySize);
        break;
      case 2:
        pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES"), pair(s, 0, "LWPOLYLINE"), pair(s, 8, "0");
        for (int i = 0; s.size() < size; ++i) pair(s, 10, std::to_string(i % 1000)), pair(s, 20, std::to_string(i / 1000));
        pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
        break;
      case 3:
        s = layersTable(833000);
        entities([&](int i) { pair(s, 0, "LINE"), pair(s, 8, "L" + std::to_string(i)), pair(s, 10, "0"), pair(s, 20, "0"),
                                  pair(s, 11, "1"), pair(s, 21, "1"); },
                 [](int i) { return i < 833000; });
        break;
      default:
        pair(s, 0, "SECTION"), pair(s, 2, "BLOCKS"), pair(s, 0, "BLOCK"), pair(s, 2, "P"), pair(s, 10, "0"),
            pair(s, 20, "0"), pair(s, 0, "LWPOLYLINE"), pair(s, 8, "0");
        for (int i = 0; i < 1300; ++i) pair(s, 10, std::to_string(i)), pair(s, 20, std::to_string(i % 7));
        pair(s, 0, "ENDBLK"), pair(s, 0, "ENDSEC");
        pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES"), pair(s, 0, "INSERT"), pair(s, 8, "0"), pair(s, 2, "P"),
            pair(s, 10, "0"), pair(s, 20, "0"), pair(s, 70, "100"), pair(s, 71, "100"), pair(s, 44, "2000"),
            pair(s, 45, "10");
        while (s.size() < 129 * 1024) pair(s, 999, "padding to the size of the drawing that was measured");
        pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
    }
    std::ofstream(path, std::ios::binary) << s;
    fileSize = s.size();
  }
  importCounted(State, path, fileSize);
  State.counters["peak_over_file"] = State.counters["peak_MB"] * (1 << 20) / double(fileSize);
}
BENCHMARK(BM_ImportMemory)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// The import of a drawing of Arg0 short LINEs, each on a layer of its own (Arg2 = 1) or all on one (Arg2 = 0), the
// layers named in the layer table (Arg1 = 1) or only by the entities (Arg1 = 0). The lines lie apart, as in a real
// drawing, so that no two are duplicates. Counters as above, with the peak per line; an admitted drawing must peak
// below the import's cap of 2 GB. Each case in its own process (--benchmark_filter='BM_ImportManyLayers/833000/0/1/').
void BM_ImportManyLayers(benchmark::State& State) {
  const std::string path = "/tmp/bench_dxf_layers_" + std::to_string(::getpid()) + ".dxf";
  const int lines = int(State.range(0));
  const bool isLayerEach = State.range(2) != 0;
  size_t fileSize = 0;
  {
    std::string s = State.range(1) ? layersTable(isLayerEach ? lines : 1) : std::string();
    pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES");
    for (int i = 0; i < lines; ++i)
      pair(s, 0, "LINE"), pair(s, 8, "L" + std::to_string(isLayerEach ? i : 0)), pair(s, 10, std::to_string(i % 1000)),
          pair(s, 20, std::to_string(i / 1000)), pair(s, 30, "0"), pair(s, 11, std::to_string(i % 1000 + 1)),
          pair(s, 21, std::to_string(i / 1000 + 1)), pair(s, 31, "0");
    pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
    std::ofstream(path, std::ios::binary) << s;
    fileSize = s.size();
  }
  importCounted(State, path, fileSize);
  State.counters["peak_per_line"] = State.counters["peak_MB"] * (1 << 20) / lines;
}
BENCHMARK(BM_ImportManyLayers)
    ->ArgsProduct({{100000, 400000, 480000, 833000, 1300000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);


void BM_LinkEntities(benchmark::State& State) {
  const int layers = int(State.range(0));
  std::string s = layersTable(layers);
  pair(s, 0, "SECTION"), pair(s, 2, "ENTITIES");
  for (int i = 0; i < 100000; ++i)
    pair(s, 0, "POINT"), pair(s, 8, "L" + std::to_string(i % layers)), pair(s, 10, "1"), pair(s, 20, "2"), pair(s, 30, "0");
  pair(s, 0, "ENDSEC"), pair(s, 0, "EOF");
  for (auto _ : State) {
    auto reader = common::Make<dxf::TDXFReader>();
    if (!reader->OpenBytes(s)) State.SkipWithError(reader->GetLastErrorText().c_str());
    benchmark::DoNotOptimize(reader->GetData());
  }
}
BENCHMARK(BM_LinkEntities)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
