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

}  // namespace core
