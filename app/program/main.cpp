// Ruvolt Pro.
#include "App.ErrorBox.h"
#include "App.Program.h"
#include "Common.Allocator.h"

// The allocator is set up before the application object makes its first allocations.
int main(int argc, char** argv) {
  common::UseOneAllocatorArena();
  app::TApplication application(argc, argv);
  return app::RunProgram();
}
