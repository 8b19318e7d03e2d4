#include "RuvoltCalc.Options.h"

#include <fmt/format.h>

#include <sys/stat.h>
#include <unistd.h>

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

// The file an open descriptor writes to and the file a name reaches (links followed) are one file.
bool isDescriptorFile(const std::string& Name, int Descriptor) {
  struct stat named {}, open {};
  if (::stat(Name.c_str(), &named) != 0 || ::fstat(Descriptor, &open) != 0) return false;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

bool CheckCalcOutputs(const TCalcOptions& Options, std::string& Error) {
  struct TOutput {
    const char* Option;
    const std::string& Name;
  };
  const TOutput outputs[] = {{"--nodes", Options.NodesFile}, {"--save", Options.SaveFile}};
  for (const TOutput& output : outputs) {
    if (output.Name.empty()) continue;
    // The output is written to a file beside it and renamed over it: the stream's file would lose what the
    // program has printed and will print.
    if (isDescriptorFile(output.Name, STDOUT_FILENO))
      return failWith(Error, fmt::format("Параметр {} задаёт стандартный вывод программы («{}»): её сообщения "
                                         "были бы затёрты. Задайте отдельный файл",
                                         output.Option, output.Name));
    if (isDescriptorFile(output.Name, STDERR_FILENO))
      return failWith(Error, fmt::format("Параметр {} задаёт стандартный поток ошибок программы («{}»): её "
                                         "сообщения были бы затёрты. Задайте отдельный файл",
                                         output.Option, output.Name));
  }
  return true;
}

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
  // The project read would be replaced by its own node table.
  if (!Options.NodesFile.empty() && isSameFile(Options.NodesFile, Options.ProjectFile))
    return failWith(Error, fmt::format("Параметр --nodes задаёт файл проекта «{}»: проект был бы заменён таблицей "
                                       "узлов. Задайте отдельный файл",
                                       Options.ProjectFile));
  // The project would be written and then replaced by the node table, both with success.
  if (!Options.SaveFile.empty() && !Options.NodesFile.empty() && isSameFile(Options.SaveFile, Options.NodesFile))
    return failWith(Error, fmt::format("Параметры --save и --nodes задают один и тот же файл «{}»", Options.SaveFile));
  return true;
}

}  // namespace tools
