// Wider views of core objects for the code that builds them (the borehole data fills the jet layers of
// virtual boreholes through these).
#pragma once

#include <cstdint>

#include "Common.Lists.h"
#include "RuvoltCore.Lib.h"

namespace core {

// Setters store without events.
struct IBoreholeJetLayerEditable : virtual IBoreholeJetLayer {
  static constexpr TGUID IID = guid("{699AEE47-92DE-4CB2-ADAD-F536E4368C0D}");
  virtual void SetH1(double Value) = 0;
  virtual void SetH2(double Value) = 0;
  virtual void SetSoilID(int32_t Value) = 0;
  // IDs of the jet-grouting fields acting in the layer, and one share per ID in the same order.
  virtual IPtr<common::IIntegerList> GetJFIDList() = 0;
  virtual IPtr<common::IDoubleList> GetCoefList() = 0;
};

struct IBoreholeJetEditable : virtual IBoreholeJet {
  static constexpr TGUID IID = guid("{8537655B-6B28-4D53-826F-79F6FE4A619F}");
  virtual IPtr<IBoreholeJetLayerList> GetJetLayerList() = 0;
};


// The writers' view of a results jet field (the jet stage of the calculation).
struct IResultsJetFieldEditable : virtual IResultsJetField {
  static constexpr TGUID IID = guid("{C5BEB704-341C-5939-A951-49FC7CF3A307}");
  virtual void SetSourceJetField(const IPtr<IJetField>& Value) = 0;
  virtual void SetIsComplex(bool Value) = 0;
  virtual void SetTrianglePileArea(int32_t SoilIndex, int32_t TriangleIndex, const common::TLTriangleValue& Value) = 0;
  virtual void SetTriangleCellArea(int32_t TriangleIndex, double Value) = 0;
  virtual void SetPileBorehole(int32_t PointIndex, const IPtr<IBorehole>& Value) = 0;
  // Takes PointCount points and TriangleCount triangles and sizes the value arrays (SoilLayerCount pile-area
  // rows); entries that exist keep their values, new ones are zero.
  virtual void SetData(const common::TLPoint* PointArr, int32_t PointCount, const common::TLTriangle* TriangleArr,
                       int32_t TriangleCount, int32_t SoilLayerCount) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Results root

struct IResultsAreaList;
struct IResultsPlateList;

// The results root as the core writes it (the project, the driver, the plate solvers, the repairer).
struct IResultsEditable : virtual IResults {
  static constexpr TGUID IID = guid("{A6AF4C5F-CAAB-56E0-90F4-8EC881E997E1}");
  virtual void SetIsValid(bool Value) = 0;
  // Stored as given (nil allowed).
  virtual void SetEvents(const IPtr<ISchemeCheckerEventList>& Value) = 0;
  // The lists themselves; writers clear and fill them.
  virtual IPtr<IResultsAreaList> GetAreaList() = 0;
  virtual IPtr<IResultsPlateList> GetPlateList() = 0;
  virtual IPtr<IResultsJetFieldList> GetJetFieldList() = 0;
  virtual void SetCalcResult(TCalcResult Value) = 0;
  virtual void Clear(bool IsWithEvents) = 0;
};

}  // namespace core
