// Writes the example projects of examples/ into a folder (the argument) through the core's interfaces and the
// project file library: build/bin/make_example examples
#include <cstdio>
#include <string>

#include "ExampleProjects.h"
#include "ProjectDouble.h"
#include "RuvoltSaverLoader.SaverLoader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Запуск: make_example <папка>\n");
    return 2;
  }
  for (const auto& example : examples::ExampleFiles()) {
    const common::IPtr<core::IRuvoltProject> project = common::Make<outside::test::TProjectDouble>();
    example.Build(project);
    const std::string fileName = std::string(argv[1]) + "/" + example.FileName;
    const auto saver = common::Make<outside::TProjectSaverLoader>();
    if (!saver->Save(fileName, project)) {
      std::fprintf(stderr, "%s\n", saver->GetErrorText().c_str());
      return 1;
    }
  }
  return 0;
}
