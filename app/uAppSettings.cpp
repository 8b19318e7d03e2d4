#include "uAppSettings.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "Common.FormatSettings.h"
#include "Unit_CommonExceptions.h"
#include "Unit_AppSettings.h"
#include "Unit_IniFile.h"
#include "Unit_KorvaneApplication.h"

namespace app {

using common::IPtr;

namespace {

constexpr std::array<const char*, scenes::ModelObjTypeCount> KindNames = {
    "moUnknown", "moBoreHole", "moPlate", "moPntLoad", "moPlgnLoad", "moLineLoad", "moJetField", "moSubstrate"};

// Real numbers go in the user's number format: the locale's decimal separator, all digits kept.
void writeFloat(TIniFile& Ini, const std::string& Section, const std::string& Key, double Value) {
  std::string text = fmt::format("{}", Value);
  for (char& c : text)
    if (c == '.') c = common::FormatSettings().DecimalSeparator;
  Ini.WriteString(Section, Key, text);
}

// Unreadable, infinite or NaN text gives the default.
double readFloat(const TIniFile& Ini, const std::string& Section, const std::string& Key, double Default) {
  double value = 0;
  if (!common::TextToFloat(Ini.ReadString(Section, Key, ""), value) || !std::isfinite(value)) return Default;
  return value;
}

// A grid step must be above zero: a damaged file must not give the editor a grid it cannot draw.
double readStep(const TIniFile& Ini, const std::string& Key) {
  const double step = readFloat(Ini, "Grid", Key, 1.0);
  return step > 0 ? step : 1.0;
}

bool runSettingsForm(const IPtr<editor::IEditorSettings>& EditorSettings, const IPtr<scenes::IModelScene>& Scene) {
  editor::TfrmAppSettings form;
  form.SetEditorSettings(EditorSettings);
  form.SetModelScene(Scene);
  const bool applied = form.Execute();
  form.SetEditorSettings({});
  return applied;
}

}  // namespace

TAppSettingsController::TAppSettingsController(const TPathProvider* PathProvider,
                                               TEditorModuleController* EditorModuleController,
                                               IPtr<scenes::IModelScene> ModelScene,
                                               IPtr<IDataViewSettings> DataViewSettings)
    : FPathProvider(PathProvider),
      FEditorModuleController(EditorModuleController),
      FModelScene(std::move(ModelScene)),
      FDataViewSettings(std::move(DataViewSettings)),
      FDialogRunner(runSettingsForm) {}

std::string TAppSettingsController::FileName() const {
  return FPathProvider ? FPathProvider->GetFullPathSettingsDir() + FSettingsFileName : std::string();
}

IPtr<editor::IGridSettings> TAppSettingsController::gridSettings() const {
  if (!FEditorModuleController || !FEditorModuleController->GetEditor()) return {};
  const IPtr<editor::IEditorSettings> settings = FEditorModuleController->GetEditor()->GetEditorSettings();
  return settings ? settings->GetGridderSettings() : IPtr<editor::IGridSettings>();
}

IPtr<scenes::IModelSceneSettings> TAppSettingsController::sceneSettings() const {
  return FModelScene ? FModelScene->GetSettings() : IPtr<scenes::IModelSceneSettings>();
}

void TAppSettingsController::LoadFromFile() {
  if (!FPathProvider) return;
  const TIniFile ini(FileName());
  if (const IPtr<editor::IGridSettings> grid = gridSettings()) {
    grid->SetIsAdaptive(ini.ReadBool("Grid", "IsAdaptive", grid->GetIsAdaptive()));
    grid->SetGridParams(readFloat(ini, "Grid", "X0", 0), readFloat(ini, "Grid", "Y0", 0), readStep(ini, "dX"),
                        readStep(ini, "dY"));
  }
  if (const IPtr<scenes::IModelSceneSettings> scene = sceneSettings()) {
    for (int32_t k = 0; k < scenes::ModelObjTypeCount; ++k) {
      const auto kind = scenes::TModelObjType(k);
      // Every kind shows after a start, whatever the file says; only the captions are restored.
      scene->SetObjectVisible(kind, true);
      scene->SetObjectCaptionVisible(
          kind, ini.ReadBool("ModelScene", std::string(KindNames[k]) + "Caption", scene->GetObjectCaptionVisible(kind)));
    }
  }
  if (FDataViewSettings) {
    // Only 0 and 1 name a weight display; anything else is the default, density.
    const int32_t weight = ini.ReadInteger("DataView", "WeightData", 0);
    FDataViewSettings->SetWeightDataType(weight == wdtWeight ? wdtWeight : wdtDencity);
  }
  if (FCheckUpdates) *FCheckUpdates = ini.ReadBool("Update", "CheckUpdates", true);
}

void TAppSettingsController::SaveToFile() {
  if (!FPathProvider) return;
  TIniFile ini(FileName());
  if (const IPtr<editor::IGridSettings> grid = gridSettings()) {
    ini.WriteBool("Grid", "IsAdaptive", grid->GetIsAdaptive());
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    grid->GetGridParams(x0, y0, dx, dy);
    writeFloat(ini, "Grid", "X0", x0);
    writeFloat(ini, "Grid", "Y0", y0);
    writeFloat(ini, "Grid", "dX", dx);
    writeFloat(ini, "Grid", "dY", dy);
  }
  if (const IPtr<scenes::IModelSceneSettings> scene = sceneSettings()) {
    for (int32_t k = 0; k < scenes::ModelObjTypeCount; ++k) {
      const auto kind = scenes::TModelObjType(k);
      ini.WriteBool("ModelScene", KindNames[k], scene->GetObjectVisible(kind));
      ini.WriteBool("ModelScene", std::string(KindNames[k]) + "Caption", scene->GetObjectCaptionVisible(kind));
    }
  }
  if (FDataViewSettings) ini.WriteInteger("DataView", "WeightData", FDataViewSettings->GetWeightDataType());
  if (FCheckUpdates) ini.WriteBool("Update", "CheckUpdates", *FCheckUpdates);
  if (!ini.UpdateFile())
    throw common::Exception("Не удалось записать файл настроек программы «" + FileName() +
                            "». Прежние настройки сохранены.");
}

void TAppSettingsController::Execute() {
  if (!FEditorModuleController || !FEditorModuleController->GetEditor()) return;
  if (FDialogRunner(FEditorModuleController->GetEditor()->GetEditorSettings(), FModelScene)) SaveToFile();
  if (FModelScene) FModelScene->Repaint();
}

}  // namespace app
