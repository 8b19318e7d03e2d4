// Writes the sample project of examples/ (the file name is the argument) through the core's interfaces and the
// project file library.
#include <cstdio>

#include "ExampleProject.h"
#include "ProjectDouble.h"
#include "RuvoltSaverLoader.SaverLoader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Запуск: make_example <файл.rvpx>\n");
    return 2;
  }
  const common::IPtr<core::IRuvoltProject> project = common::Make<outside::test::TProjectDouble>();
  examples::BuildExampleProject(project);
  const auto saver = common::Make<outside::TProjectSaverLoader>();
  if (!saver->Save(argv[1], project)) {
    std::fprintf(stderr, "%s\n", saver->GetErrorText().c_str());
    return 1;
  }
  return 0;
}
