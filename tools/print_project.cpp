// Opens a project file through RuvoltSaverLoader.so from the program folder, as the core does, and prints what
// the project holds.
#include <dlfcn.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ProjectDouble.h"
#include "RuvoltSaverLoader.Lib.h"

namespace {

using common::IPtr;
using namespace core;

// A value as the engineer reads it: scaled, or "—" when not given.
std::string value(double V, double Scale = 1, int Digits = 2) {
  if (std::isnan(V)) return "—";
  return fmt::format("{:.{}f}", V * Scale, Digits);
}

void print(const IPtr<IRuvoltProject>& Project) {
  const auto model = Project->GetModel();
  const auto settings = Project->GetSettings();
  const auto soils = model->GetGeology()->GetSoils();
  fmt::print("Расчёт: метод {}, не более {} итераций, точность {}\n", static_cast<int>(settings->GetCalc()->GetCalcMethod()),
             settings->GetCalc()->GetMaxIterCount(), settings->GetCalc()->GetNormEps());
  fmt::print("\nГрунты ({}):\n", soils->GetCount());
  for (const auto& s : soils->ToArray())
    fmt::print("  ИГЭ {:>3}  {:<28} γ = {} кН/м³, E = {} МПа, ν = {}, φ = {}°{}\n", s->GetIGE(), s->GetName(),
               value(s->GetG(), 1e-3), value(s->GetDefMod(), 1e-6, 1), value(s->GetNu()),
               value(s->GetFi(), 57.29577951308232, 1), s->GetIsAquiclude() ? ", водоупор" : "");
  const auto boreholes = model->GetGeology()->GetBoreholes();
  fmt::print("\nСкважины ({}):\n", boreholes->GetCount());
  for (const auto& b : boreholes->ToArray()) {
    const auto p = b->GetPosition();
    fmt::print("  {}: X = {}, Y = {}, устье {} м\n", b->GetName(), value(p->GetX()), value(p->GetY()), value(p->GetZ()));
    for (const auto& l : b->GetSoilLayers()->ToArray())
      fmt::print("    слой ИГЭ {:>3}: {} м\n", l->GetSoil() ? l->GetSoil()->GetIGE() : "—", value(l->GetL()));
    for (const auto& w : b->GetWaterLayers()->ToArray())
      fmt::print("    вода: от {} до {} м\n", value(w->GetZ1()), value(w->GetZ2()));
  }
  const auto plates = model->GetPlates();
  fmt::print("\nПлиты ({}):\n", plates->GetCount());
  for (const auto& p : plates->ToArray()) {
    fmt::print("  {}: отметка {} м, толщина {} м, E = {} МПа, ν = {}, площадь {} м²\n", p->GetName(), value(p->GetZ()),
               value(p->GetThickness()), value(p->GetDefMod(), 1e-6, 0), value(p->GetNu()), value(p->GetArea()));
  }
  const auto loads = model->GetLoads();
  fmt::print("\nНагрузки: сосредоточенных {}, линейных {}, распределённых {}, на плиты {}\n",
             loads->GetPointLoads()->GetCount(), loads->GetLinearLoads()->GetCount(),
             loads->GetAreaLoads()->GetCount(), loads->GetPlateLoads()->GetCount());
  for (const auto& l : loads->GetPointLoads()->ToArray())
    fmt::print("  F = {} кН в ({}; {}), Mx = {} кН·м, My = {} кН·м\n", value(l->GetForceZ(), 1e-3, 1),
               value(l->GetPoint()->GetX()), value(l->GetPoint()->GetY()), value(l->GetMomentX(), 1e-3, 1),
               value(l->GetMomentY(), 1e-3, 1));
  for (const auto& l : loads->GetLinearLoads()->ToArray())
    fmt::print("  {}: q1 = {} кН/м, q2 = {} кН/м, длина {} м\n", l->GetName(), value(l->GetLoadNode1()->GetForceZ(), 1e-3, 1),
               value(l->GetLoadNode2()->GetForceZ(), 1e-3, 1), value(l->GetLength()));
  for (const auto& l : loads->GetPlateLoads()->ToArray())
    fmt::print("  {}: {} кПа на плиту «{}»\n", l->GetName(), value(l->GetPressure(), 1e-3, 1),
               l->GetPlate() ? l->GetPlate()->GetName() : "—");
  const auto fields = model->GetJetFields();
  fmt::print("\nПоля струйной цементации ({}):\n", fields->GetCount());
  for (const auto& f : fields->ToArray()) {
    fmt::print("  {}: верх {} м, длина {} м, колонн {}\n", f->GetName(), value(f->GetZTop()), value(f->GetLength()),
               f->GetPileCount());
    for (int32_t i = 0; i < f->GetJetSoilCount(); ++i) {
      const auto j = f->GetJetSoil(i);
      fmt::print("    в ИГЭ {:>3}: d = {} м, E = {} МПа\n", j->GetSoil() ? j->GetSoil()->GetIGE() : "—",
                 value(j->GetDiameter()), value(j->GetDefMod(), 1e-6, 0));
    }
  }
  const auto sections = Project->GetAuxData()->GetSectionData();
  fmt::print("\nРазрезы ({}), активный №{}\n", sections->GetSectionCount(), sections->GetActiveIndex() + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Запуск: print_project <файл.rvpx>\n");
    return 2;
  }
  const std::string library = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "RuvoltSaverLoader.so").string();
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "Библиотека %s не найдена\n", library.c_str());
    return 1;
  }
  const auto create = reinterpret_cast<TCreateSaverLoaderProc>(::dlsym(handle, "CreateSaverLoader"));
  if (!create) {
    std::fprintf(stderr, "Функция CreateSaverLoader в библиотеке %s отсутствует\n", library.c_str());
    return 1;
  }
  int code = 0;
  {
    IProjectSaverLoader* raw = nullptr;
    create(&raw);
    const auto loader = IPtr<IProjectSaverLoader>::Adopt(raw);
    const IPtr<IRuvoltProject> project = common::Make<outside::test::TProjectDouble>();
    if (loader->Load(argv[1], project)) {
      fmt::print("Проект {}\n\n", argv[1]);
      print(project);
    } else {
      std::fprintf(stderr, "%s\n", loader->GetErrorText().c_str());
      code = 1;
    }
  }
  ::dlclose(handle);
  return code;
}
