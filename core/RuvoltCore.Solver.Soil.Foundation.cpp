#include "RuvoltCore.Solver.Soil.Foundation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/printf.h>

#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;
using common::Supports;

TSolverSoilFoundation::TSolverSoilFoundation(const IPtr<IModel>& AModel, const IPtr<IResultsEditable>& AResults,
                                             const IPtr<ICalculatedData>& ACalculatedData,
                                             const IPtr<ISettings>& ASettings, const IPtr<ISolverStress>& ASolverStress)
    : FModel(AModel),
      FResults(AResults),
      FCalculatedData(ACalculatedData),
      FSettings(ASettings),
      FSolverStress(ASolverStress) {
  const IPtr<ISettingsSoilMethodBasic> method = FSettings->GetSoil()->GetSP22();
  FSolverStd = Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011>(FModel, FResults, FCalculatedData, FSettings,
                                                                    method, FSolverStress);
  FSolverJet = Make<TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet>(FModel, FResults, FCalculatedData, FSettings,
                                                                        method, FSolverStress);
}

double TSolverSoilFoundation::BedCoefficient(double P, double S) {
  if (std::isnan(P) || std::isnan(S) || std::fabs(S) <= 1e-12) return std::numeric_limits<double>::quiet_NaN();
  const double k = P / S;
  return k < -1e-12 ? 0 : k;
}

bool TSolverSoilFoundation::SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) {
  FSolverSoil = FSettings->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation ? FSolverJet : FSolverStd;
  FSolverSoil->Clear();
  FSolverSoil->SetStop(IsIgnoreTerminate ? nullptr : &FStop);
  auto calc = FSettings->GetCalc();
  const bool isCorrectBounds = calc->GetIsCorrectBounds(), isOneHc = calc->GetIsOneHcForPlate();
  bool result = true;
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    auto area = FResults->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() != PlateIndex) continue;
    auto mesh = area->GetMesh();
    const int32_t count = mesh->GetPointCount();
    Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList()->SetCount(count);
    FSolverSoil->SetAreaIndex(a);
    FSolverSoil->SetUsedHc(isOneHc ? area->GetGeometry()->GetUsedHc() : std::numeric_limits<double>::quiet_NaN());
    if (result) {
      // The method settings are written once per area, on this thread; the nodes read the values taken then.
      FSolverSoil->FillSettings(FSolverSoil->GetSettingsMethod());
      for (int32_t j = 0; j < count; ++j) {
        FSolverSoil->SetPointIndex(j);
        if (isCorrectBounds) FSolverSoil->SetSurfaceCoef(mesh->GetSurfaceCoef(j));
        if (!IsIgnoreTerminate && IsTerminated()) {
          result = false;
          break;
        }
        FSolverSoil->SolvePrepared();
        if (FSolverSoil->GetIsStopped()) {
          result = false;
          break;
        }
        const double s = area->GetSoil()->GetSoilNode(j)->GetSettlement();
        if (!std::isfinite(s)) throw common::ECEInvalidValue("TSolverSoilFoundation.Solve: FSolverSoil.S");
      }
    }
    if (!result)
      for (int32_t k = 0; k < count; ++k) {
        FSolverSoil->SetPointIndex(k);
        FSolverSoil->SetEmpty();
      }
  }
  FSolverSoil->SetStop(nullptr);
  return result;
}

bool TSolverSoilFoundation::Solve(const int32_t* PlateIDs, int32_t Count) {
  Initialize();
  for (int32_t i = 0; i < Count; ++i) {
    SolvePlate(PlateIDs[i], false);
    SetProgress(double(i + 1) / Count);
    SetStepData(fmt::sprintf("Область %d / %d", i + 1, Count));
  }
  SaveSubData(PlateIDs, Count);
  StoreCalcResult(*FResults, false);
  SetStepData("");
  return true;
}

void TSolverSoilFoundation::SaveSubData(const int32_t* PlateIDs, int32_t Count) {
  const bool isCorrectBounds = FSettings->GetCalc()->GetIsCorrectBounds();
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    auto area = Supports<IResultsAreaEditable>(FResults->GetArea(a));
    const int32_t plateIndex = area->GetGeometry()->GetPlateIndex();
    if (std::find(PlateIDs, PlateIDs + Count, plateIndex) == PlateIDs + Count) continue;
    if (plateIndex != -1) {
      auto plate = Supports<IResultsPlateEditable>(FResults->GetPlate(plateIndex));
      plate->SetUz0(std::numeric_limits<double>::quiet_NaN());
      plate->SetFiX(std::numeric_limits<double>::quiet_NaN());
      plate->SetFiY(std::numeric_limits<double>::quiet_NaN());
    }
    auto soil = area->GetSoil();
    area->GetSubDataList()->AddNew()->SetNodeCount(soil->GetSoilNodeCount());
    auto data = area->GetDataE();
    auto mesh = area->GetMesh();
    for (int32_t i = 0; i < data->GetNodeCount(); ++i) {
      auto node = soil->GetSoilNode(i);
      const double s = node ? node->GetSettlement() : std::numeric_limits<double>::quiet_NaN();
      data->GetSpArray()[i] = s;
      data->GetSgArray()[i] = s;
      // The contact pressure: the table's top stress without the surface coefficient the node was solved with.
      double p = 0, hc = std::numeric_limits<double>::quiet_NaN();
      if (auto layerwise = Supports<IResultsSoilNodeLayerwiseSummation>(node)) {
        if (layerwise->GetLayerCount() > 0)
          p = layerwise->GetLayer(0)->GetSzp1() / (isCorrectBounds ? mesh->GetSurfaceCoef(i) : 1.0);
        if (auto record = layerwise->GetHcData()) hc = record->GetHc();
      }
      data->GetPArray()[i] = p;
      data->GetKgArray()[i] = BedCoefficient(data->GetP(i), data->GetSg(i));
      data->GetHcArray()[i] = hc;
    }
  }
}

}  // namespace core
