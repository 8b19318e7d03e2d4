/*
 * Builds the eight settings parts on one shared notifier, hands a reset on to five of them and
 * releases them all at the end.
 */
#include "RuvoltCore.Settings.h"

#include "RuvoltCore.Settings.Calc.h"
#include "RuvoltCore.Settings.DXF.h"
#include "RuvoltCore.Settings.Debug.h"
#include "RuvoltCore.Settings.Fields.h"
#include "RuvoltCore.Settings.Mesh.h"
#include "RuvoltCore.Settings.Model.h"
#include "RuvoltCore.Settings.Plate.h"
#include "RuvoltCore.Settings.Soil.h"

namespace core {

using namespace common;

TSettings::TSettings(const IPtr<INotifier>& ANotifier) : TCoreModelObject(ANotifier) {
  FMesh = Make<TSettingsMesh>(ANotifier);
  FPlate = Make<TSettingsPlate>(ANotifier);
  FFields = Make<TSettingsFields>(ANotifier);
  FDebug = Make<TSettingsDebug>(ANotifier);
  FCalc = Make<TSettingsCalc>(ANotifier);
  FSoil = Make<TSettingsSoil>(ANotifier);
  FModel = Make<TSettingsModel>(ANotifier);
  FDXF = Make<TSettingsDXF>(ANotifier);
}

// Releases the parts in the order of their creation; implicit member destruction would run the
// other way, from FDXF back to FMesh.
TSettings::~TSettings() {
  FMesh.reset();
  FPlate.reset();
  FFields.reset();
  FDebug.reset();
  FCalc.reset();
  FSoil.reset();
  FModel.reset();
  FDXF.reset();
}

// Mesh, fields and debug settings are not touched and keep their current values.
void TSettings::SetDefault() {
  FPlate->SetDefault();
  FCalc->SetDefault();
  FSoil->SetDefault();
  FModel->SetDefault();
  FDXF->SetDefault();
}

}  // namespace core
