#include "RuvoltCore.Solver.Jet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common.Geometry.Hull.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

using common::IPtr;
using common::Supports;

namespace {
constexpr double cTwoPi = 6.283185307179586477;
}

TSolverJet::TSolverJet(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
                       const IPtr<ISettings>& ASettings)
    : FModel(AModel), FCalculatedData(ACalculatedData), FSettings(ASettings) {}

bool TSolverJet::IsComplex(const IPtr<IJetField>& Field) { return IsComplex(*Field, *FSettings->GetModel()); }

bool TSolverJet::IsComplex(IJetField& Field, ISettingsModel& Model) {
  if (Supports<IJetFieldRegular>(&Field))
    return !(Model.GetRegularJetModelType() == jmtConstantTriangle_ByOneBorehole || Field.GetIsEqualLayers());
  // A row of columns (or a lone one) has no cells of triangles: its columns are read one by one, each with its
  // share of the row's outline.
  if (Supports<IJetFieldIrregular>(&Field))
    return !(Model.GetIrregularJetModelType() == jmtConstantTriangle_ByOneBorehole || Field.GetIsEqualLayers() ||
             (Field.GetPileCount() > 0 && Field.GetTriangleCount() == 0));
  return true;
}

void TSolverJet::FillJet(const IPtr<IResultsEditable>& Results) {
  const IPtr<IJetFieldList> fields = FModel->GetJetFields();
  const IPtr<IBoreholeData> boreholeData = FCalculatedData->GetBoreholeData();
  FIsStopped = false;
  for (int32_t f = 0; f < fields->GetCount() && !IsStopNow(); ++f) {
    const IPtr<IJetField> field = fields->GetItem(f);
    const IPtr<IResultsJetFieldEditable> result =
        Supports<IResultsJetFieldEditable>(Results->GetJetFieldList()->AddNew());
    result->SetSourceJetField(field);
    result->SetIsComplex(IsComplex(field));

    std::vector<common::TLPoint> points;
    for (int32_t i = 0; i < field->GetPileCount(); ++i) {
      const IPtr<common::IKVPoint> p = field->GetPilePoint(i);
      points.push_back(common::TLPoint::Make(p->GetX(), p->GetY()));
    }
    // One triangulator per field, relative to its first column so that site coordinates keep their digits.
    auto local = std::make_shared<std::vector<common::TPoint2D>>();
    for (const common::TLPoint& p : points)
      local->push_back(common::TPoint2D::Make(p.X - points.front().X, p.Y - points.front().Y));
    // An irregular field whose centres all have both coordinates holds the triangles of exactly these centres,
    // mended and peeled as below, made once while the field is unchanged (the scheme check made them already):
    // they are taken as they are, for peeling a large field again would cost as much as triangulating it.
    const bool isFieldMeshed = Supports<IJetFieldIrregular>(field) && Supports<IInnerJetField>(field) &&
                               points.size() <= size_t(kMaxJetColumns) &&
                               std::none_of(points.begin(), points.end(), [](const common::TLPoint& p) {
                                 return std::isnan(p.X) || std::isnan(p.Y);
                               });
    std::vector<common::TTriangle> triangles;
    if (isFieldMeshed) {
      const int32_t count = field->GetTriangleCount();
      triangles.reserve(size_t(count));
      for (int32_t t = 0; t < count; ++t) {
        const common::TLTriangle c = field->GetTriangle(t);
        triangles.push_back(common::TTriangle::Make(local, c.Point1ID, c.Point2ID, c.Point3ID));
      }
    } else if (!points.empty()) {
      // The field's own triangles of these centres: made once while the field is unchanged (the open and the
      // scheme check made them already).
      if (const IPtr<IInnerJetField> inner = Supports<IInnerJetField>(field)) {
        for (const common::TLTriangle& t : inner->GetPileTriangles(*local, FStop))
          triangles.push_back(common::TTriangle::Make(local, t.Point1ID, t.Point2ID, t.Point3ID));
      } else {
        common::TTriangulatorDelaunay_Exact triangulator;
        triangulator.SetPoints(local);
        triangulator.SetStop(FStop);
        triangles = triangulator.GetTriangles();
      }
      if (IsStopNow()) return;
      // Three columns of one row make no cell: a row turned off the axes is straight only up to the rounding of
      // the site coordinates, and the triangulator joins it into a triangle of no area, whose column shares would
      // fall on no cell (a point near it would take infinitely much column). Taken out alone, it left its middle
      // column without a triangle of its own.
      common::MendFlatTriangles(triangles, common::GeoScaleOf(points));
      // Columns a hair inside a row on the edge close it with slivers, whose column shares would fall on no area
      // and which the points outside the triangles beside them would take.
      common::PeelThinHullTriangles(triangles);
    }
    if (IsStopNow()) return;
    // A layout no wider than a column is one row, whose columns share the row's outline: it has no cells.
    if (Supports<IJetFieldIrregular>(field) && field->GetTriangleCount() == 0) triangles.clear();
    std::vector<common::TLTriangle> indices;
    for (const common::TTriangle& t : triangles)
      indices.push_back(common::TLTriangle::Make(t.Point1ID, t.Point2ID, t.Point3ID));
    const int32_t soilCount = field->GetJetSoilCount();
    result->SetData(points.data(), int32_t(points.size()), indices.data(), int32_t(indices.size()), soilCount);

    for (size_t t = 0; t < indices.size(); ++t) {
      if (t % 1024 == 0 && IsStopNow()) return;
      const common::TTriangle triangle = common::TTriangle::Make(local, indices[t].Point1ID, indices[t].Point2ID,
                                                                 indices[t].Point3ID);
      // The field's own triangles carry its cells, which pass over to the row's as the layout narrows to a row.
      result->SetTriangleCellArea(int32_t(t), isFieldMeshed ? field->GetTriangleCellArea(int32_t(t)) : triangle.GetArea());
      const double angles[3] = {triangle.GetAngle1(), triangle.GetAngle2(), triangle.GetAngle3()};
      for (int32_t s = 0; s < soilCount; ++s) {
        const double a = field->GetPileArea(s);
        result->SetTrianglePileArea(
            s, int32_t(t),
            common::TLTriangleValue::Make(angles[0] * a / cTwoPi, angles[1] * a / cTwoPi, angles[2] * a / cTwoPi));
      }
    }
    for (size_t i = 0; i < points.size(); ++i) {
      if (i % 64 == 0 && IsStopNow()) return;
      result->SetPileBorehole(int32_t(i), boreholeData->CreateVirtualBorehole(points[i].X, points[i].Y, false));
    }
  }
}

}  // namespace core
