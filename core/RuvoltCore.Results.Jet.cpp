/*
 * Stores the triangulated points of a jet field and copies them out as mesh data. SetData checks
 * and copies the raw arrays, then AssignData moves the copies in and sizes the arrays that depend
 * on them. The setters by index only work after that.
 */
#include "RuvoltCore.Results.Jet.h"

#include <memory>
#include <utility>

#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::TLPoint;
using common::TLTriangle;

// Only points and triangles are set here; the area and borehole arrays stay empty until SetData,
// so reading them by index throws.
TResultsJetField::TResultsJetField(std::vector<TLPoint> Points, std::vector<TLTriangle> Triangles)
    : FPoints(std::move(Points)), FTriangles(std::move(Triangles)) {}

// A field that the jet stage marked as without area and that has no triangles gives an empty mesh.
IPtr<ISimpleMeshData> TResultsJetField::GetMeshData() {
  if (!FIsComplex && FTriangles.empty()) return TSimpleMeshData::CreateL(nullptr, nullptr);
  // The mesh gets its own copies, so a later SetData does not change a mesh already handed out.
  return TSimpleMeshData::CreateL(std::make_shared<const std::vector<TLPoint>>(FPoints),
                                  std::make_shared<const std::vector<TLTriangle>>(FTriangles));
}

void TResultsJetField::SetData(const TLPoint* PointArr, int32_t PointCount, const TLTriangle* TriangleArr,
                               int32_t TriangleCount, int32_t SoilLayerCount) {
  if (PointCount < 0 || TriangleCount < 0 || SoilLayerCount < 0 || (PointCount > 0 && !PointArr) ||
      (TriangleCount > 0 && !TriangleArr))
    throw common::ECEInvalidValue("TResultsJetField.SetData: Count");
  // A null array with count 0 passes the check and gives an empty vector.
  std::vector<TLPoint> points(PointArr, PointArr + PointCount);
  std::vector<TLTriangle> triangles(TriangleArr, TriangleArr + TriangleCount);
  AssignData(std::move(points), std::move(triangles), SoilLayerCount);
}

void TResultsJetField::AssignData(std::vector<TLPoint> Points, std::vector<TLTriangle> Triangles,
                                  int32_t SoilLayerCount) {
  FPoints = std::move(Points);
  FTriangles = std::move(Triangles);
  // One row per soil, one entry per triangle: 2 soils and 5 triangles give 2 rows of 5. The
  // lengths are taken from the members because the parameters have been moved from.
  FTrianglePileAreas.resize(size_t(SoilLayerCount));
  for (auto& row : FTrianglePileAreas) row.resize(FTriangles.size());
  FTriangleCellAreas.resize(FTriangles.size(), 0.0);
  FPileBoreholes.resize(FPoints.size());
}

IPtr<IResultsJetField> TResultsJetFieldList::CreateNew() {
  return common::Make<TResultsJetField>(std::vector<TLPoint>{}, std::vector<TLTriangle>{});
}

IPtr<IResultsJetField> TResultsJetFieldList::AddNew() {
  IPtr<IResultsJetField> result = CreateNew();
  Add(result);
  return result;
}

}  // namespace core
