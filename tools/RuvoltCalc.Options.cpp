#include "RuvoltCalc.Options.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <system_error>

namespace tools {

const char* const CalcUsage =
    "Запуск: RuvoltCalc [--threads N] [--nodes ФАЙЛ.csv] [--save ФАЙЛ.rvpx] ПРОЕКТ.rvpx | ЧЕРТЁЖ.dxf "
    "(чертёж ложится подложкой в пустой проект); RuvoltCalc --help";

namespace {

constexpr int32_t MaxThreads = 1024;

bool failWith(std::string& Error, const std::string& Text) {
  Error = fmt::format("{}. {}", Text, CalcUsage);
  return false;
}

// Two names of one file: the same text, the same path once resolved, or one file reached by both.
bool isSameFile(const std::string& A, const std::string& B) {
  namespace fs = std::filesystem;
  std::error_code codeA, codeB;
  const fs::path a = fs::weakly_canonical(A, codeA), b = fs::weakly_canonical(B, codeB);
  if (A == B || (!codeA && !codeB && a == b)) return true;
  std::error_code code;
  return fs::equivalent(A, B, code) && !code;
}

}  // namespace

bool ParseCalcOptions(int argc, const char* const* argv, TCalcOptions& Options, std::string& Error) {
  Options = {};
  bool hasThreads = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Options = {};
      Options.IsHelp = true;
      return true;
    }
    if (arg == "--threads" || arg == "--nodes" || arg == "--save") {
      if (i + 1 >= argc) return failWith(Error, fmt::format("Не задано значение параметра {}", arg));
      const std::string value = argv[++i];
      if (value.empty()) return failWith(Error, fmt::format("Пустое значение параметра {}", arg));
      if (arg == "--threads") {
        int32_t n = 0;
        const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (hasThreads) return failWith(Error, "Параметр --threads задан дважды");
        if (code != std::errc() || end != value.data() + value.size() || n < 1 || n > MaxThreads)
          return failWith(Error, fmt::format("Число потоков должно быть целым от 1 до {}, задано «{}»", MaxThreads, value));
        Options.Threads = n;
        hasThreads = true;
      } else {
        std::string& target = arg == "--nodes" ? Options.NodesFile : Options.SaveFile;
        if (!target.empty()) return failWith(Error, fmt::format("Параметр {} задан дважды", arg));
        target = value;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return failWith(Error, fmt::format("Неизвестный параметр «{}»", arg));
    } else if (!Options.ProjectFile.empty()) {
      return failWith(Error, "Задано больше одного файла проекта");
    } else {
      Options.ProjectFile = arg;
    }
  }
  if (Options.ProjectFile.empty()) return failWith(Error, "Не задан файл проекта");
  // The project would be written and then replaced by the node table, both with success.
  if (!Options.SaveFile.empty() && !Options.NodesFile.empty() && isSameFile(Options.SaveFile, Options.NodesFile))
    return failWith(Error, fmt::format("Параметры --save и --nodes задают один и тот же файл «{}»", Options.SaveFile));
  return true;
}

}  // namespace tools
