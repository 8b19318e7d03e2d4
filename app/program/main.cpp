// Ruvolt Pro.
#include "App.ErrorBox.h"
#include "App.Program.h"

int main(int argc, char** argv) {
  app::TApplication application(argc, argv);
  return app::RunProgram();
}
