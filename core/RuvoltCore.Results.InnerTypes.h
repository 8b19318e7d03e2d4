// Views of the results that only the calculation driver and its stages use.
#pragma once

#include "Common.SmallSet.h"
#include "RuvoltCore.Lib.Editable.h"

namespace core {

// The stages of the calculation whose results are present (declaration order; the driver runs them in its own).
enum TResultsElement : int32_t {
  reRoundValues,
  reGeometry,
  reMesh,
  rePlates,
  reBoundaryConditions,
  reJet,
  rePiles,
  reGeology,
  reLoads,
  reSettlement,
  reFields
};
using TResultElements = common::TSmallSet<TResultsElement>;

struct IInnerResults : virtual IResultsEditable {
  static constexpr TGUID IID = guid("{1898EAFA-DCBA-5669-BD45-82343BEEC9C5}");
  virtual void AddElement(TResultsElement Element) = 0;
  virtual bool HasElement(TResultsElement Element) = 0;
};

}  // namespace core
