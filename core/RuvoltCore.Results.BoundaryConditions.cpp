/*
 * Sizes the constraint list with filler records that constrain nothing, and sets a constraint by
 * node and type, replacing the value if that pair is present.
 */
#include "RuvoltCore.Results.BoundaryConditions.h"

#include <limits>

#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

void TResultsAreaBoundaryConditions::SetCount(int32_t Value) {
  FRecs.resize(ResultsArrayLength(Value, "TResultsAreaBoundaryConditions.SetCount"),
               TBoundaryConditionsRec::Make(-1, bctUZ, std::numeric_limits<double>::quiet_NaN()));
}

void TResultsAreaBoundaryConditions::SetBC(int32_t NodeIndex, TBoundaryConditionType BCType, double Value) {
  for (TBoundaryConditionsRec& rec : FRecs)
    if (rec.NodeIndex == NodeIndex && rec.BCType == BCType) {
      rec.Value = Value;
      return;
    }
  // The filler record added here is overwritten by the next line.
  SetCount(GetCount() + 1);
  FRecs.back() = TBoundaryConditionsRec::Make(NodeIndex, BCType, Value);
}

}  // namespace core
