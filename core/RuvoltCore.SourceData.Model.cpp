#include "RuvoltCore.SourceData.Model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "RuvoltCore.ModelObject.h"
#include "RuvoltCore.PlateOutlines.h"
#include "RuvoltCore.Settings.Calc.h"
#include "RuvoltCore.SourceData.BoundaryConditions.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "RuvoltCore.SourceData.LoadCollection.h"
#include "RuvoltCore.SourceData.Plate.h"

namespace core {

using namespace common;

// The jet-field list keeps the model only by a weak reference, so handing it `this` while the count is the
// constructor's 1 makes no cycle.
TModel::TModel(const IPtr<INotifier>& ANotifier, const IPtr<ISettings>& ASettings) : FNotifier(ANotifier) {
  FJetFieldList = Make<TJetFieldList>(ANotifier, IPtr<IModel>(static_cast<IModel*>(this)));
  FSettings = ASettings;
  FGeology = Make<TGeology>(ANotifier, FJetFieldList, ASettings ? ASettings->GetSoil() : nullptr, ASettings);
  FPlateList = Make<TPlateList>(ANotifier, ASettings);
  FLoadCollection = Make<TLoadCollection>(ANotifier);
  FBoundaryConditions = Make<TBoundaryConditions>(ANotifier);
  FSubscription = joinSubscribers(ANotifier, this);
  // A tolerance that would fold a plate or detach a condition is refused by the setter itself: saved with it,
  // the project would not open again, or open without the condition.
  if (auto* calc = ASettings ? dynamic_cast<TSettingsCalc*>(ASettings->GetCalc().get()) : nullptr)
    calc->SetCrossPolygonsEpsVeto([model = common::TWeakRef<IModel>(static_cast<IModel*>(this))](double Eps) {
      const IPtr<IModel> alive = model.Lock();
      return alive && std::isfinite(Eps) ? SnapFault(*alive, Eps) : std::string();
    });
}

// Leaves the subscribers first, so that no event of a dying part reaches a half-destroyed model.
TModel::~TModel() {
  leaveSubscribers(FSubscription, this);
  FGeology.reset();
  FJetFieldList.reset();
  FPlateList.reset();
  FLoadCollection.reset();
  FBoundaryConditions.reset();
  FNotifier.reset();
}

void TModel::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t ElemIndex, int32_t,
                    void* Param) {
  if (NotifyType != ntDelete || !FPlateList) return;
  // Only a removal from the model's own plate list (a list event's parameter is the list's identity).
  if (Param != static_cast<void*>(Identity(FPlateList))) return;
  if (const auto plate = Supports<IPlate>(Sender)) PlateDeleted(plate, ElemIndex);
}

void TModel::PlateDeleted(const IPtr<IPlate>& Plate, int32_t Index) {
  // Every plate load of the plate goes, unless the same plate object is still listed elsewhere in the list.
  const IPtr<IPlateLoadList> loads = FLoadCollection->GetPlateLoads();
  if (loads->GetCount() > 0 && FPlateList->IndexOf(Plate) < 0) {
    for (int32_t i = loads->GetCount() - 1; i >= 0; --i) {
      i = std::min(i, loads->GetCount() - 1);  // a subscriber of the deletions may have removed loads too
      if (i < 0) break;
      const IPtr<IPlateLoad> load = loads->GetItem(i);
      if (load && SameObject(load->GetPlate(), Plate)) loads->Delete(i);
    }
  }
  // Lines on the deleted plate lose it; lines on later plates follow their plate down by one.
  if (Index < 0) return;
  const IPtr<IBoundaryConditionLineList> lines = FBoundaryConditions->GetLines();
  for (const auto& line : lines->ToArray()) {
    if (!line) continue;
    const int32_t plateIndex = line->GetPlateIndex();
    if (plateIndex == Index)
      line->SetPlateIndex(-1);
    else if (plateIndex > Index)
      line->SetPlateIndex(plateIndex - 1);
  }
}

void TModel::Repaire() {
  const IPtr<IPlateLoadList> loads = FLoadCollection->GetPlateLoads();
  for (int32_t i = loads->GetCount() - 1; i >= 0; --i) {
    i = std::min(i, loads->GetCount() - 1);
    if (i < 0) break;
    const IPtr<IPlateLoad> load = loads->GetItem(i);
    const IPtr<IPlate> plate = load ? load->GetPlate() : nullptr;
    if (!plate || FPlateList->IndexOf(plate) < 0) loads->Delete(i);
  }
}

}  // namespace core
