// Brings a freshly loaded project into the shape the calculation expects: the model repairs itself, every plate
// is rebuilt from its polygons (overlaid and cleaned), and result data that older files lack is completed so
// that stored results can be shown again without a new calculation.
#pragma once

#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

// What survives the rebuilding of a plate beside its type, name, ID, plate loads and boundary conditions.
struct TPlateRec {
  double Z;
  double DM;  // deformation modulus
  double Nu;
  double T;   // thickness
};

// A plain object: the project owns it.
class TRepairer {
 public:
  TRepairer(const IPtr<IInnerModel>& AModel, const IPtr<IResultsEditable>& AResults, const IPtr<IInnerSolver>& ASolver,
            const IPtr<ISettings>& ASettings);

  void Repaire();

  // The plate settlement at node I of an area of a plate of type PlateType (Plate nil for none).
  static double GetSPlate(TPlateType PlateType, const IPtr<IResultsPlate>& Plate, const IPtr<IResultsArea>& Area,
                          int32_t I);

 private:
  void RebuildPlates();
  // Completes areas without stored iterations; False when it stopped early.
  bool FixFields();

  IPtr<IInnerModel> FModel;
  IPtr<IResultsEditable> FResults;
  IPtr<IInnerSolver> FSolver;
  IPtr<ISettings> FSettings;
};

}  // namespace core
