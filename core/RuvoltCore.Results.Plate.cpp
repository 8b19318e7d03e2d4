/*
 * Merges the meshes of a plate's calculation areas into one plate mesh and keeps the maps between
 * the two numberings. The area IDs must be in the pre-calculation data before UnionAreasToPlate
 * runs; it joins coinciding nodes of different areas and records, for each area, where its nodes
 * and triangles went. GetAreaElemIndex later reads the element maps backwards, which works because
 * triangles are appended area by area. The plate list creates plates and makes copies of itself
 * that share them.
 */
#include "RuvoltCore.Results.Plate.h"

#include <memory>

#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.Pile.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;
using common::TLPoint;

TResultsPlate::TResultsPlate()
    : FPreCalc(Make<TResultsPlatePreCalc>()), FPiles(Make<TResultsPileList>()) {}

// Nil removes the mesh. A mesh without the editable interface raises an error and the old one
// stays. The node and element maps are not touched here; they describe the last merge.
void TResultsPlate::SetMesh(const IPtr<IResultsMesh>& Value) {
  if (!Value) {
    FMesh = nullptr;
    return;
  }
  auto mesh = common::Supports<IResultsMeshEditable>(Value);
  if (!mesh) throw common::EIntfCastError();
  FMesh = mesh;
}

// Subtracts the triangle counts of the areas in turn until the index falls inside one. With areas
// of 5 and 3 triangles, index 6 gives position 1 and triangle 1, and index 8 gives false.
// AreaIDIndex is the position in the list of area IDs, not the ID itself. On false both outputs
// keep their values.
bool TResultsPlate::GetAreaElemIndex(int32_t PlateElemIndex, int32_t& AreaIDIndex, int32_t& ElemIndex) {
  if (PlateElemIndex < 0) return false;
  int32_t elem = PlateElemIndex;
  for (size_t position = 0; position < FMeshElemIndices.size(); ++position) {
    const auto length = int32_t(FMeshElemIndices[position].size());
    if (elem < length) {
      AreaIDIndex = int32_t(position);
      ElemIndex = elem;
      return true;
    }
    elem -= length;
  }
  return false;
}

void TResultsPlate::UnionAreasToPlate(const IPtr<IResults>& Results) {
  const int32_t areaCount = FPreCalc->GetAreaIDCount();
  // Without areas the call leaves an earlier mesh and its maps in place, and Results may even be
  // nil.
  if (areaCount == 0) return;
  if (!Results) throw common::ECEInvalidValue("TResultsPlate.UnionAreasToPlate: Results");
  // Every mesh is fetched before anything changes, so a bad area leaves the plate as it was.
  std::vector<IPtr<IResultsMesh>> meshes;
  for (int32_t i = 0; i < areaCount; ++i) {
    auto area = Results->GetArea(FPreCalc->GetAreaID(i));
    auto mesh = area ? area->GetMesh() : nullptr;
    if (!mesh) throw common::ECEInvalidValue("TResultsPlate.UnionAreasToPlate: Area");
    meshes.push_back(mesh);
  }

  auto points = std::make_shared<std::vector<TLPoint>>();
  auto coefs = std::make_shared<std::vector<double>>();
  auto elems = std::make_shared<std::vector<TMeshElem>>();
  auto specials = std::make_shared<std::vector<int32_t>>();
  std::vector<std::vector<int32_t>> nodeMaps(static_cast<size_t>(areaCount));
  std::vector<std::vector<int32_t>> elemMaps(static_cast<size_t>(areaCount));
  for (size_t i = 0; i < meshes.size(); ++i) {
    const auto& mesh = meshes[i];
    const int32_t elemCount = mesh->GetElemCount(), pointCount = mesh->GetPointCount();
    auto& elemMap = elemMaps[i];
    elemMap.resize(size_t(elemCount));
    // The triangles themselves are appended further down, so the size is still the count of all
    // earlier areas: after an area of 5, the next one maps to 5, 6, 7 and so on.
    for (int32_t e = 0; e < elemCount; ++e) elemMap[size_t(e)] = int32_t(elems->size()) + e;
    // Only nodes merged from earlier areas are searched: equal nodes of one area stay apart.
    const size_t earlier = points->size();
    auto& nodeMap = nodeMaps[i];
    nodeMap.assign(size_t(pointCount), -1);
    for (int32_t j = 0; j < pointCount; ++j) {
      const TLPoint point = mesh->GetPoint(j);
      for (size_t k = 0; k < earlier; ++k)
        if ((*points)[k].IsEqual(point)) {
          nodeMap[size_t(j)] = int32_t(k);
          break;
        }
    }
    // Nodes still at -1 have no equal in an earlier area and are appended. If the plate has 4
    // nodes and the second of an area's three nodes equals plate node 2, the map becomes {4, 2,
    // 5}. A joined node keeps the surface coefficient of the area that brought it first.
    for (int32_t j = 0; j < pointCount; ++j) {
      if (nodeMap[size_t(j)] != -1) continue;
      nodeMap[size_t(j)] = int32_t(points->size());
      points->push_back(mesh->GetPoint(j));
      coefs->push_back(mesh->GetSurfaceCoef(j));
    }
    // A node index outside the area's mesh is a damaged mesh: refused before the plate changes.
    auto merged = [&nodeMap](int32_t Node) {
      if (Node < 0 || size_t(Node) >= nodeMap.size())
        throw common::ECEInvalidValue("TResultsPlate.UnionAreasToPlate: NodeIndex");
      return nodeMap[size_t(Node)];
    };
    for (int32_t e = 0; e < elemCount; ++e) {
      const TMeshElem elem = mesh->GetElem(e);
      const int32_t p1 = merged(elem.Point1Index), p2 = merged(elem.Point2Index), p3 = merged(elem.Point3Index);
      elems->push_back(TMeshElem::Make(p1, p2, p3));
    }
    // Special vertices are appended without a search for duplicates, so each area's entries stay
    // together and in their order.
    for (int32_t v = 0; v < mesh->GetSpecialVertexCount(); ++v) specials->push_back(merged(mesh->GetSpecialVertexID(v)));
  }
  // Mesh and maps are replaced together only after all areas went through, so an error above
  // leaves the old set complete.
  FMesh = Make<TResultsMesh>(std::numeric_limits<double>::quiet_NaN(), points, coefs, elems, specials);
  FMeshNodeIndices = std::move(nodeMaps);
  FMeshElemIndices = std::move(elemMaps);
}

IPtr<IResultsPlate> TResultsPlateList::CreateNew() { return Make<TResultsPlate>(); }

IPtr<IResultsPlate> TResultsPlateList::AddNew() {
  auto plate = CreateNew();
  Add(plate);
  return plate;
}

// The new list holds the same plate objects: adding or removing affects one list, but a change to
// a plate shows in both.
IPtr<IResultsPlateList> TResultsPlateList::Clone() {
  auto list = Make<TResultsPlateList>();
  for (int32_t i = 0; i < GetCount(); ++i) list->Add(GetItem(i));
  return list;
}

}  // namespace core
