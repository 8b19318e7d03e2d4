// Views of the results that only the calculation driver and its stages use.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Common.SmallSet.h"
#include "RuvoltCore.Lib.Editable.h"
#include "Unit_CommonExceptions.h"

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


// ---------------------------------------------------------------------------------------------------------
// Records and inner views of the results containers of the calculation areas

// A count given to a results array as a size; a negative count is a fault of the caller (ECEInvalidValue
// "Where: Value >= 0"), never an enormous allocation.
inline size_t ResultsArrayLength(int32_t Value, const char* Where) {
  if (Value < 0) throw common::ECEInvalidValue(std::string(Where) + ": Value >= 0");
  return size_t(Value);
}

// Operations on the mesh triangle record that the solvers share.
struct TMeshElemHelper {
  TMeshElemHelper() = delete;
  static bool HasPointIndex(const TMeshElem& Elem, int32_t Index) {
    return Elem.Point1Index == Index || Elem.Point2Index == Index || Elem.Point3Index == Index;
  }
};

// The piece of a linear load inside one mesh element.
struct TResultsLinearLoadRec {
  int32_t ElemID;                          // index of the mesh element
  common::TLPoint CrossP1;                 // where the load line meets the element's sides (m)
  common::TLPoint CrossP2;
  common::TBaricentricCoordinates CrossB1;  // CrossP1 in the element's area coordinates
  common::TBaricentricCoordinates CrossB2;
  double Value1;                           // intensity at CrossP1 (N/m)
  double Value2;                           // intensity at CrossP2 (N/m)
  double Len;                              // |CrossP1 CrossP2| (m)
  int32_t Bound;  // 1, 2, 3: along the side opposite that vertex; -1: through the inside
  // The load's moments per metre at CrossP1 and CrossP2 (N·m/m), shared as the intensities are.
  double MomentX1 = 0, MomentY1 = 0, MomentX2 = 0, MomentY2 = 0;
  static TResultsLinearLoadRec Make(int32_t ElemID, const common::TLPoint& CrossP1, const common::TLPoint& CrossP2,
                                    const common::TBaricentricCoordinates& CrossB1,
                                    const common::TBaricentricCoordinates& CrossB2, double Value1, double Value2,
                                    double Len, int32_t Bound) {
    return {ElemID, CrossP1, CrossP2, CrossB1, CrossB2, Value1, Value2, Len, Bound, 0, 0, 0, 0};
  }
};

// The pressure of a flat load element by element (the loads stage's, before it is put onto the nodes): empty
// when the load was made from node pressures only (a plate solver's contact pressures).
struct IInnerResultsFlatDistLoad : virtual IResultsFlatDistLoad {
  static constexpr TGUID IID = guid("{3C5E8A71-94B2-4D6F-A1E3-7B2F0C9D5E14}");
  virtual const std::vector<double>& GetElemSigmas() = 0;
  virtual void SetElemSigmas(std::vector<double> Value) = 0;
};

struct IInnerResultsLinearLoad : virtual IResultsLinearLoad {
  static constexpr TGUID IID = guid("{82B2BC73-BA47-5A44-8ED4-EF693C48BF9F}");
  virtual TResultsLinearLoadRec GetRec(int32_t Index) = 0;
};

struct IInnerResultsSoilNodeLayerwiseSummation : virtual IResultsSoilNodeLayerwiseSummationEditable {
  static constexpr TGUID IID = guid("{86FBD034-459F-5658-8CC6-0A1DDD626B34}");
  virtual void SetHcData(const IPtr<IHcData>& Value) = 0;
};

struct IResultsPlateAreaEditable : virtual IResultsPlateArea {
  static constexpr TGUID IID = guid("{6475A2F9-3342-5A2A-B6B8-CBC11593B155}");
  virtual void SetSurfLoad(const IPtr<IResultsFlatDistLoad>& Value) = 0;
};

// Fills the element arrays of an area data set through its writable view (the finite-element solver's
// moments and stresses from its displacements).
using TElemArraysProducer = std::function<void(IResultsAreaDataEditable& Data)>;

struct IInnerResultsAreaData : virtual IResultsAreaDataEditable {
  static constexpr TGUID IID = guid("{F66033AD-B731-40C4-AA43-6BE5EE86C13B}");
  // Runs once, at the first access to the element values or arrays after it is set, and is dropped then.
  // Until it has run, element values that no writer asked a pointer for read as three NaN.
  virtual void SetElemArraysProducer(TElemArraysProducer Producer) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Inner views of result plates and result fields

struct IInnerResultsPlate : virtual IResultsPlateEditable {
  static constexpr TGUID IID = guid("{F18B618B-A3B3-56C3-AF7F-01816D12A166}");
  // Merges the meshes of the plate's areas (read from Results) into the plate mesh with its maps.
  virtual void UnionAreasToPlate(const IPtr<IResults>& Results) = 0;
};


}  // namespace core
