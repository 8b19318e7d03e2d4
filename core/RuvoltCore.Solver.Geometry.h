// Calculation geometry: the overlay of plates, area loads and linear loads into calculation areas that lie
// each wholly inside one plate or outside all plates, with the pile points of the jet fields as special
// vertices. Rigid plates stay whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common.Stop.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.Snap.h"

namespace core {

// The origin of the calculation's local frame: the lower-left corner of the plates' box, as given (near the
// site, subtracting it is exact, so it needs no rounding). False when no plate has a finite vertex.
bool CalcFrameOrigin(const IPtr<IModel>& Model, double& X, double& Y);

// The tolerance the overlay of the plates and loads merges points by: the snap Eps, kept to a part of the least
// gap between plates that lie apart. The stages after the geometry cut loads with the same one.
double OverlayEpsBetweenPlates(const IPtr<IPlateList>& Plates, double Eps);

// Where a wall from A to B is cut by the sides it crosses (Crossings: their places along it, 0 at A, 1 at B, in
// any order): 0, every crossing in order that is another point than the wall's end B and than the cut before it,
// and 1. A wall drawn or snapped onto a side crosses it at its end, a rounding off at a site: that makes no cut.
std::vector<double> WallCuts(const common::TLPoint& A, const common::TLPoint& B, std::vector<double> Crossings);
// The wall A–B runs along the side S1–S2 over a length: two distinct points of the four ends lie each on the other
// segment. The lines of such a wall and side are one up to rounding, and where they cross says nothing: the wall
// is cut at the side's ends that lie on it.
bool IsWallAlongSide(const common::TLPoint& A, const common::TLPoint& B, const common::TLPoint& S1,
                     const common::TLPoint& S2);

class TSolverGeometry : public common::TInterfacedObject, public virtual ISolverGeometry {
 public:
  TSolverGeometry(const IPtr<IModel>& AModel, const IPtr<ISettings>& ASettings, const IPtr<IPlateData>& APlateData)
      : FModel(AModel), FSettings(ASettings), FPlateData(APlateData) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverGeometry)

  // Results must have the writable view. A plate vertex, area-load vertex or linear-load node with a
  // coordinate that is not finite raises ECEInvalidValue naming it, before anything is built.
  // False when the stop query said stop during the overlay.
  bool FillGeometry(const IPtr<IResults>& Results) override;
  // Not owned; nil never stops.
  void SetStop(const common::TStopQuery* Value) { FStop = Value; }
  // The holder that the stages after this one read the snap from; the stage keeps one of its own until given.
  void SetSnaps(std::shared_ptr<TModelSnapHolder> Value) { FSnaps = std::move(Value); }

  // The model's snapped linear loads cut where they cross the sides of rigid plates: new objects, the model's
  // loads untouched. A load that crosses nothing is cloned.
  IPtr<ILinearLoadList> SplitLinearLoads();

 private:
  void CheckCoordinates();
  // The first plate in model order that contains the polygon, -1 for none.
  int32_t PlateIndexOfPolygon(const IPtr<common::IKVPolygon>& Polygon);
  int32_t PlateIndexOfPoint(double X, double Y);
  // Tells the user of the piles (their indices in Field) that stand outside every plate.
  void NoteOutsidePiles(const IPtr<IResultsEditable>& Results, const IPtr<IJetField>& Field,
                        const std::vector<int32_t>& Piles);

  IPtr<IModel> FModel;
  IPtr<ISettings> FSettings;
  IPtr<IPlateData> FPlateData;
  const common::TStopQuery* FStop = nullptr;
  std::shared_ptr<TModelSnapHolder> FSnaps = std::make_shared<TModelSnapHolder>();
};

}  // namespace core
