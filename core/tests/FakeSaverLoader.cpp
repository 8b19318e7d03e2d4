// A saver/loader for the project tests. What it answers is chosen by the file name: a name with "-false" gets
// False (with a reason), one with "-raise" an exception, any other True. Save writes a small file; Load reads
// into the model like a real file would: a point load, a plate load without plate (for the model's repair) and
// a current iteration of the debug settings (for the repairer).
#include <fstream>
#include <stdexcept>

#include "RuvoltSaverLoader.Lib.h"

namespace {

using namespace core;

class TFakeSaverLoader : public common::TInterfacedObject, public virtual IProjectSaverLoader {
 public:
  RV_INTERFACES(TInterfacedObject, IProjectSaverLoader)

  int32_t GetFormatVersion() override { return 1; }
  void SetTempDir(const std::string& TempDir) override { FTempDir = TempDir; }

  bool Save(const std::string& FileName, const IPtr<IRuvoltProject>&) override {
    if (Answer(FileName, "Нет доступа к файлу")) std::ofstream(FileName) << "fake project\n" << FTempDir << "\n";
    return FError.empty();
  }

  bool Load(const std::string& FileName, const IPtr<IRuvoltProject>& Project) override {
    Answer(FileName, "Файл проекта повреждён");
    Project->GetModel()->GetLoads()->GetPointLoads()->AddNew(1, 2, 3, 0, 0);
    Project->GetModel()->GetLoads()->GetPlateLoads()->AddNew(nullptr, 1000);
    Project->GetSettings()->GetDebug()->SetCurrIterIndex(7);
    return FError.empty();
  }

  std::string GetErrorText() override { return FError; }

 private:
  // True when the call goes on; raises for "-raise"; False with the reason kept for "-false".
  bool Answer(const std::string& FileName, const char* Reason) {
    FError.clear();
    if (FileName.find("-raise") != std::string::npos) throw std::runtime_error("Сбой библиотеки");
    if (FileName.find("-false") != std::string::npos) FError = Reason;
    return FError.empty();
  }

  std::string FTempDir;
  std::string FError;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void CreateSaverLoader(core::IProjectSaverLoader** Result) {
  if (Result) *Result = common::IPtr<core::IProjectSaverLoader>(common::Make<TFakeSaverLoader>()).detach();
}

// An export that makes nothing.
extern "C" __attribute__((visibility("default"))) void CreateNothing(core::IProjectSaverLoader** Result) {
  if (Result) *Result = nullptr;
}
