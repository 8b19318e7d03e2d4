#include "RuvoltCore.CalculatedData.PileData.h"

#include <cmath>

#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"

namespace core {

using common::IKVPointList;
using common::IKVPolygon;
using common::Make;
using common::TFloatHelper;

namespace {

bool isUsableStep(double Step) { return std::isfinite(Step) && Step > 0; }

// Calls Take(x, y) for each node of the grid inside the polygon, in rows from the bottom, until Take answers
// False; False when the grid cannot be laid out (no bounds, a walk of more than kMaxPileGridNodes nodes).
template <class F>
bool walkGrid(const IPtr<IKVPolygon>& Polygon, double Step, double Diameter, bool IsQuad, F Take) {
  double xMin, yMin, xMax, yMax;
  if (!Polygon || !Polygon->GetBounds(xMin, yMin, xMax, yMax)) return false;
  for (double v : {xMin, yMin, xMax, yMax})
    if (!std::isfinite(v)) return false;
  const double r = Diameter / 2;
  const double sx = Step;
  const double sy = IsQuad ? Step : Step * std::sqrt(3.0) / 2;
  const double shift = IsQuad ? 0.0 : Step / 2;
  const double mx = std::max(sx / 2, r);
  const double my = std::max(sy / 2, r);
  // Bounded before anything is laid out: a tiny step would otherwise walk without end.
  const double columns = (xMax - xMin) / sx;
  const double rows = (yMax - yMin) / sy;
  if (!(columns <= kMaxPileGridColumns && rows <= kMaxPileGridColumns && columns * rows <= kMaxPileGridNodes))
    return false;
  if (std::fabs(mx) <= 1e-12 || std::fabs(my) <= 1e-12) return true;
  // Rows and columns are counted from the start, so that long walks collect no rounding of repeated sums.
  for (int64_t k = 0;; ++k) {
    const double y = yMin + my + double(k) * sy;
    if (!(y + r < yMax)) break;
    const double x0 = xMin + mx + (k % 2 == 1 ? shift : 0.0);
    for (int64_t j = 0;; ++j) {
      const double x = x0 + double(j) * sx;
      if (!(x + r < xMax)) break;
      if (Polygon->IsContainPoint(x, y, 0) && !Take(x, y)) return true;
    }
  }
  return true;
}

}  // namespace

IPtr<IKVPointList> TPileData::CalcPilePoints(const IPtr<IKVPolygon>& Polygon, double Step, double Diameter,
                                             bool IsQuad) {
  // Counted first, so that a grid of more columns than the calculation holds is never laid out.
  const int32_t count = CountPilePoints(Polygon, Step, Diameter, IsQuad);
  if (count < 0 || count > kMaxJetColumns) return nullptr;
  IPtr<IKVPointList> result = Make<common::TKVPointList>(nullptr);
  walkGrid(Polygon, Step, Diameter, IsQuad, [&](double x, double y) {
    result->AddNew(x, y);
    return true;
  });
  return result;
}

int32_t TPileData::CountPilePoints(const IPtr<IKVPolygon>& Polygon, double Step, double Diameter, bool IsQuad) {
  int32_t count = 0;
  const bool isLaidOut = walkGrid(Polygon, Step, Diameter, IsQuad, [&](double, double) { return ++count <= kMaxJetColumns; });
  return isLaidOut ? count : -1;
}

IPtr<IKVPointList> TPileData::GetPilePoints(const IPtr<IKVPolygon>& Polygon, double Step, double Diameter,
                                            bool IsQuad) {
  if (!Polygon || Polygon->GetPoints()->GetCount() == 0 || !isUsableStep(Step)) return nullptr;
  const double d = std::isnan(Diameter) ? Step / 2 : Diameter;
  TPileCacheRec* entry = nullptr;
  for (TPileCacheRec& rec : FPileCache)
    if (common::SameObject(rec.SourcePolygon, Polygon)) {
      entry = &rec;
      break;
    }
  if (entry && TFloatHelper::SameValue(entry->Step, Step) && TFloatHelper::SameValue(entry->Diameter, d) &&
      entry->IsQuad == IsQuad && entry->DataPolygon->Equal(Polygon))
    return entry->Points;
  TPileCacheRec fresh{Polygon, Polygon->Clone(nullptr, true), CalcPilePoints(Polygon, Step, d, IsQuad), Step, d,
                      IsQuad};
  if (entry)
    *entry = std::move(fresh);
  else
    FPileCache.push_back(std::move(fresh));
  return entry ? entry->Points : FPileCache.back().Points;
}

const IPtr<IPileData>& PileData() {
  static const IPtr<IPileData> instance = Make<TPileData>();
  return instance;
}

}  // namespace core
