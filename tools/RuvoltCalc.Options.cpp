#include "RuvoltCalc.Options.h"

#include <fmt/format.h>

#include <charconv>

namespace tools {

const char* const CalcUsage = "Запуск: RuvoltCalc [--threads N] [--nodes ФАЙЛ.csv] [--save ФАЙЛ.rvpx] ПРОЕКТ.rvpx";

namespace {

constexpr int32_t MaxThreads = 1024;

bool failWith(std::string& Error, const std::string& Text) {
  Error = fmt::format("{}. {}", Text, CalcUsage);
  return false;
}

}  // namespace

bool ParseCalcOptions(int argc, const char* const* argv, TCalcOptions& Options, std::string& Error) {
  Options = {};
  bool hasThreads = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
  return true;
}

}  // namespace tools
