/*
 * Holds the current area, node and borehole of a settlement calculation and stores the outcome for
 * that node. The area has to be set before the node, because SetPointIndex takes the borehole from
 * the current area. Solve stores an empty node, asks the derived method's GetS for the settlement
 * and marks the node valid if the number is not NaN. Derived methods work in depths, and the
 * stress helpers turn these into levels before they ask the stress service.
 */
#include "RuvoltCore.Solver.Soil.h"

#include <cmath>

#include "RuvoltCore.Results.Soil.h"
#include "RuvoltCore.Solver.Soil.Settings.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core {

using common::Supports;

TSolverSoil::TSolverSoil(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults,
                         const IPtr<ICalculatedData>& ACalculatedData, const IPtr<ISettings>& ASettings,
                         const IPtr<ISettingsSoilMethodBasic>& ASettingsMethod,
                         const IPtr<ISolverStress>& ASolverStress)
    : FModel(AModel),
      FResults(AResults),
      FCalculatedData(ACalculatedData),
      FSolverStress(ASolverStress),
      FSettings(ASettings),
      FSettingsMethod(ASettingsMethod) {}

void TSolverSoil::SetAreaIndex(int32_t Value) {
  if (Value == FAreaIndex) return;
  FAreaIndex = Value;
  FPointIndex = -1;
  FBorehole = nullptr;
}

IPtr<IInnerPlate> TSolverSoil::GetPlate() {
  const int32_t plateIndex = FResults->GetArea(FAreaIndex)->GetGeometry()->GetPlateIndex();
  if (plateIndex == -1) return {};
  return Supports<IInnerPlate>(FModel->GetPlates()->GetItem(plateIndex));
}

void TSolverSoil::SetPointIndex(int32_t Value) {
  if (Value == FPointIndex) return;
  FPointIndex = Value;
  FBorehole = FResults->GetArea(FAreaIndex)->GetGeology()->GetBorehole(FPointIndex);
}

common::TLPoint TSolverSoil::GetPoint() { return FResults->GetArea(FAreaIndex)->GetMesh()->GetPoint(FPointIndex); }

void TSolverSoil::Solve() {
  // The empty node is stored before GetS runs, so if GetS throws, the node is left empty instead
  // of keeping an earlier result.
  SetResultNode(CreateEmptySoilNode());
  auto node = Supports<IResultsSoilNodeEditable>(GetResultNode());
  const double s = GetS();
  node->SetSettlement(s);
  if (!std::isnan(node->GetSettlement())) node->SetIsValid(true);
}

void TSolverSoil::SetEmpty() { SetResultNode(CreateEmptySoilNode()); }

void TSolverSoil::Clear() {
  FAreaIndex = -1;
  FPointIndex = -1;
  FSurfaceCoef = 1.0;
}

IPtr<IResultsSoilNode> TSolverSoil::CreateEmptySoilNode() { return TResultsSoilNode::CreateEmpty(); }

IPtr<ISettingsSoilMethodBasic> TSolverSoil::CreateEmptySettings() {
  // A model without INotifiableObject gives a null notifier to the new settings.
  auto notifiable = Supports<common::INotifiableObject>(FModel);
  return TSolverSoilSettings::CreateEmpty(notifiable ? notifiable->GetNotifier() : IPtr<common::INotifier>());
}

void TSolverSoil::FillSettings(const IPtr<ISettingsSoilMethodBasic>&) {}

IPtr<IResultsSoilNode> TSolverSoil::GetResultNode() {
  if (FNodeSlot) return *FNodeSlot;
  return FResults->GetArea(FAreaIndex)->GetSoil()->GetSoilNode(FPointIndex);
}

void TSolverSoil::SetResultNode(const IPtr<IResultsSoilNode>& Node) {
  // With a slot set the area's list is not touched, so node loops in several threads do not write
  // to it together.
  if (FNodeSlot) {
    *FNodeSlot = Node;
    return;
  }
  auto soil = Supports<IResultsSoilEditable>(FResults->GetArea(FAreaIndex)->GetSoil());
  soil->GetSoilNodeList()->SetItem(FPointIndex, Node);
}

// With the borehole top at 100 and H = 3.5 the level is 96.5. A borehole must have been taken
// before this is called.
double TSolverSoil::LevelOf(double H) { return TopZOf(*FBorehole) - H; }

TStressRec TSolverSoil::GetSigmaZRecAt(double H) {
  return FSolverStress->SigmaZRec(FAreaIndex, FPointIndex, LevelOf(H));
}

double TSolverSoil::GetWeightAt(double H) { return FSolverStress->Weight(FAreaIndex, FPointIndex, LevelOf(H)); }

TStressRec TSolverSoil::GetInitialLoadRecAt(double H) {
  if (FAreaIndex == -1) return TStressRec::Make(0, 0);
  return FSolverStress->InitialLoadRec(FAreaIndex, FPointIndex, LevelOf(H));
}

}  // namespace core
