// Jet-grouting fields prepared for a calculation: for every field of the model one results field with the
// column points, their Delaunay triangulation, the cell area of each triangle, the part of each column's
// section in each triangle corner and the virtual borehole at each column.
#pragma once

#include "Common.Stop.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

class TSolverJet : public common::TInterfacedObject, public virtual ISolverJet {
 public:
  TSolverJet(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
             const IPtr<ISettings>& ASettings);
  RV_INTERFACES(TInterfacedObject, ISolverJet)

  // Appends one results jet field per model jet field, in model order.
  // Ends early, with the fields made so far, when the stop query says stop (IsStopped tells).
  void FillJet(const IPtr<IResultsEditable>& Results) override;
  // Not owned; nil never stops.
  void SetStop(const common::TStopQuery* Value) { FStop = Value; }
  bool IsStopped() const { return FIsStopped; }

  // Whether the field's values vary with the borehole under each column (see the jet model types): then the
  // calculation reads them triangle by triangle, else column by column.
  bool IsComplex(const IPtr<IJetField>& Field);
  static bool IsComplex(IJetField& Field, ISettingsModel& Model);

 private:
  IPtr<IModel> FModel;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISettings> FSettings;
  const common::TStopQuery* FStop = nullptr;
  bool FIsStopped = false;
  bool IsStopNow() { return FIsStopped = FIsStopped || (FStop && FStop->IsStopNow()); }
};

}  // namespace core
