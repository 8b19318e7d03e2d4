/*
 * Builds the four derived-data objects once, in the constructor, from the shared model, results
 * and settings; the getters then hand out these same objects.
 */
#include "RuvoltCore.CalculatedData.h"

#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.CalculatedData.FieldData.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "RuvoltCore.Lib.Editable.h"
#include "Unit_CommonExceptions.h"

namespace core {

TCalculatedData::TCalculatedData(const IPtr<common::INotifier>& ANotifier, const IPtr<IModel>& AModel,
                                 const IPtr<IResults>& AResults, const IPtr<ISettings>& ASettings)
    : FNotifier(ANotifier), FModel(AModel), FResults(AResults), FSettings(ASettings) {
  // Checked before any part is made: the borehole data takes the list of prepared jet fields
  // through this wider view.
  const auto editable = common::Supports<IResultsEditable>(FResults);
  if (!editable) throw common::ECEUnassignedInterface("IResultsEditable");
  FBoreholeData = common::Make<TBoreholeData>(FNotifier, FModel->GetGeology(), FModel->GetJetFields(),
                                              editable->GetJetFieldList(), FSettings);
  // TPlateData holds on to both objects and reads them at each query.
  FPlateData = common::Make<TPlateData>(FModel->GetPlates(), FSettings->GetPlate());
  // Its own pile data, not the process-wide one of the jet fields.
  FPileData = common::Make<TPileData>();
  FFieldData = common::Make<TFieldData>(FModel, FResults);
}

}  // namespace core
