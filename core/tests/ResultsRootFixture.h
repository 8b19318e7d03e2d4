// Building blocks of the tests of the results root, result plates and the results manager.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.Mesh.h"

namespace core::test {

inline IPtr<IResultsMesh> makeMesh(const std::vector<common::TLPoint>& Points, const std::vector<TMeshElem>& Elems,
                                   const std::vector<double>& Coefs = {}, const std::vector<int32_t>& Specials = {}) {
  std::vector<double> coefs = Coefs;
  if (coefs.empty()) coefs.assign(Points.size(), 1.0);
  return common::Make<TResultsMesh>(std::numeric_limits<double>::quiet_NaN(),
                                    std::make_shared<std::vector<common::TLPoint>>(Points),
                                    std::make_shared<std::vector<double>>(coefs),
                                    std::make_shared<std::vector<TMeshElem>>(Elems),
                                    std::make_shared<std::vector<int32_t>>(Specials));
}

// A new area of the root's area list with this mesh and plate index.
inline IPtr<IResultsAreaEditable> addArea(const IPtr<IResultsEditable>& Results, const IPtr<IResultsMesh>& Mesh,
                                          int32_t PlateIndex = -1) {
  auto area = common::Supports<IResultsAreaEditable>(Results->GetAreaList()->AddNewArea());
  area->SetMesh(Mesh);
  common::Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(PlateIndex);
  return area;
}

}  // namespace core::test
