/*
 * Turns the stored results of a calculation into display fields: three values per mesh triangle
 * for each iteration, plus one value per pile. Recalc writes the settlement parts into the
 * iteration data of each area. Refresh then copies the triangles and their node weights into one
 * shared layout, writes the points in that order and gives each triangle field a producer that
 * reads the layout and the iteration data. Since points and values are matched by position alone,
 * the order of areas, elements and corners must stay the same throughout. GetJetCoefs supplies the
 * layout's jet coefficients and looks up scattered ones through a grid over the field's triangles.
 */
#include "RuvoltCore.Solver.Fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.Types.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.Results.Field2D.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SourceData.Pile.h"

namespace core {

using common::Supports;

namespace {

// Marks a place without a value. It compares unequal even to itself, so it has to be tested with
// std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------------------
// The layout every producer of one Refresh reads: the areas' triangles in field order, their areas and the
// node weights of the flat averages. Immutable once made.

struct TAreaLayout {
  std::vector<TMeshElem> Elems;
  std::vector<double> ElemAreas;    // Heron's formula
  std::vector<double> NodeWeights;  // the areas of the triangles at each node
  int32_t NodeCount = 0;
  int32_t PileCount = 0;
  bool IsOnPlate = false;  // the area is a piece of a plate, not of the ground outside every plate
  std::vector<double> JetPileCoefs;  // per node, empty when no node has one
  std::vector<double> JetSoilCoefs;
};

using TLayout = std::vector<TAreaLayout>;
using TLayoutRef = std::shared_ptr<const TLayout>;
// Per area, the data of one iteration (nil for an area without stored iterations).
using TIterDatas = std::vector<IPtr<IResultsAreaData>>;

// Sides 3, 4 and 5 give s = 6, a product of 6 * 3 * 2 * 1 = 36 and an area of 6. For corners
// nearly on one line, rounding can push the product slightly below zero, where the square root
// would give NaN, so such a triangle counts as area 0 and adds no weight to its nodes.
double heronArea(const common::TLPoint& P1, const common::TLPoint& P2, const common::TLPoint& P3) {
  const double a = std::hypot(P3.X - P2.X, P3.Y - P2.Y);
  const double b = std::hypot(P3.X - P1.X, P3.Y - P1.Y);
  const double c = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
  const double s = (a + b + c) / 2;
  const double product = s * (s - a) * (s - b) * (s - c);
  return product <= 0 ? 0 : std::sqrt(product);
}

using TNodeGetter = double (IResultsAreaData::*)(int32_t);
using TElemGetter = TElemValue (IResultsAreaData::*)(int32_t);

// The value of node Node of Data, NaN when the data has no such node.
double nodeValue(IResultsAreaData* Data, TNodeGetter Getter, int32_t Node) {
  if (!Data || Node < 0 || Node >= Data->GetNodeCount()) return NaN;
  return (Data->*Getter)(Node);
}

// Writes the three corner values of every element; Corner(area, elem, k) gives them.
template <typename TCorner>
void writeCorners(IResultsField2DEditable& Field, const TLayout& Layout, TCorner&& Corner) {
  // The counter runs on across areas, so corner k of element e lands at 3 * (elements of earlier
  // areas + e) + k. With 2 elements in area 0, corner 2 of element 1 in area 1 is value 3 * (2 +
  // 1) + 2 = 11. Refresh writes the mesh points in the same order.
  int32_t out = 0;
  for (size_t a = 0; a < Layout.size(); ++a)
    for (size_t e = 0; e < Layout[a].Elems.size(); ++e)
      for (int32_t k = 0; k < 3; ++k) Field.SetValue(out++, Corner(a, e, k));
}

// K runs from 0 to 2; whatever is neither 0 nor 1 gives the third corner.
int32_t cornerNode(const TMeshElem& Elem, int32_t K) {
  return K == 0 ? Elem.Point1Index : K == 1 ? Elem.Point2Index : Elem.Point3Index;
}

// The node averages of an element field weighted by the triangle areas, written as the flat values.
void writeFlat(IResultsField2DEditable& Field, const TLayout& Layout) {
  // Index of the current area's first value. Sums are kept per area, so nodes of two areas that
  // lie at the same place are not averaged together.
  int32_t base = 0;
  std::vector<double> sums;
  for (const TAreaLayout& area : Layout) {
    sums.assign(size_t(area.NodeCount), 0.0);
    for (size_t e = 0; e < area.Elems.size(); ++e)
      for (int32_t k = 0; k < 3; ++k) {
        // Reads back the corner values, so writeCorners must have filled the field first. A node
        // in triangles of area 2 and 6 with corner values 10 and 30 gets (20 + 180) / 8 = 25. One
        // NaN corner value makes the average of that node NaN.
        const int32_t node = cornerNode(area.Elems[e], k);
        if (node >= 0 && node < area.NodeCount)
          sums[size_t(node)] += Field.GetValue(base + int32_t(3 * e) + k) * area.ElemAreas[e];
      }
    // Needs its own pass, because a node's sum is complete only after all triangles of the area
    // have been added.
    for (size_t e = 0; e < area.Elems.size(); ++e)
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t node = cornerNode(area.Elems[e], k);
        // A node whose triangles all have area 0 has no weight to divide by and stays without a
        // value.
        const bool isKnown = node >= 0 && node < area.NodeCount && area.NodeWeights[size_t(node)] > 0;
        Field.SetFlatValue(base + int32_t(3 * e) + k,
                           isKnown ? sums[size_t(node)] / area.NodeWeights[size_t(node)] : NaN);
      }
    base += int32_t(3 * area.Elems.size());
  }
}

// The default branch serves rftSigXYb and also any type not listed. A type added to the range that
// Refresh loops over needs its own case here, or it will show the values of GetSigXYb.
TElemGetter elemGetterOf(TResultsFieldType Type) {
  switch (Type) {
    case rftQEps1: return &IResultsAreaData::GetQEps1;
    case rftQEps2: return &IResultsAreaData::GetQEps2;
    case rftQEps3: return &IResultsAreaData::GetQEps3;
    case rftMx: return &IResultsAreaData::GetMx;
    case rftMy: return &IResultsAreaData::GetMy;
    case rftMxy: return &IResultsAreaData::GetMxy;
    case rftSigXt: return &IResultsAreaData::GetSigXt;
    case rftSigXb: return &IResultsAreaData::GetSigXb;
    case rftSigYt: return &IResultsAreaData::GetSigYt;
    case rftSigYb: return &IResultsAreaData::GetSigYb;
    case rftSigXYt: return &IResultsAreaData::GetSigXYt;
    default: return &IResultsAreaData::GetSigXYb;
  }
}

// One row of the table that Refresh walks to set up the node fields: which field to fill and which
// getter of the iteration data feeds it.
struct TNodeFieldSource {
  TResultsFieldType Type;
  TNodeGetter Getter;
  bool IsPlateOnly = false;  // the areas outside every plate show nothing in it
};

// The node fields in their filling order. The plate settlement and the foundation's settlements are the
// plates' own: the soil solver fills their arrays of an area outside every plate with the ground's settlement,
// which the soil settlement field shows.
constexpr TNodeFieldSource NodeFields[] = {
    {rftSurfaceLoad, &IResultsAreaData::GetP},     {rftS, &IResultsAreaData::GetSg},
    {rftSPlate, &IResultsAreaData::GetSp, true},   {rftSef, &IResultsAreaData::GetSpfef, true},
    {rftSp, &IResultsAreaData::GetSpfp, true},     {rftSc, &IResultsAreaData::GetSpfc, true},
    {rftCoSR, &IResultsAreaData::GetKg},       {rftFiX, &IResultsAreaData::GetFiX},
    {rftFiY, &IResultsAreaData::GetFiY}};

// The pile counterpart of the node table, with the getter called by pile number within the area.
struct TPileFieldSource {
  TResultsPileFieldType Type;
  TNodeGetter Getter;
};

constexpr TPileFieldSource PileFields[] = {{rpftStiffness, &IResultsAreaData::GetPileK},
                                           {rpftSettlement, &IResultsAreaData::GetPileS},
                                           {rpftForce, &IResultsAreaData::GetPileF}};

// Fetches one field of an iteration and sizes it before a producer is attached. ElemCount is in
// triangles, not in values, so callers pass E although the field receives 3 * E corner values.
// IsFlatable is set for fields whose producer also writes flat values.
IPtr<IInnerResultsField2D> fieldOf(IResultsFieldManagerEditable& Manager, int32_t Iter, TResultsFieldType Type,
                                   int32_t ElemCount, bool IsFlatable) {
  auto field = Supports<IInnerResultsField2D>(Manager.GetSubField2D(Iter, Type));
  if (!field) throw common::ECEInvalidValue("TSolverFields.Refresh: Field is IInnerResultsField2D");
  field->SetElemCount(ElemCount);
  if (IsFlatable) field->SetIsFlatable(true);
  return field;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TJetTriangleLocator

namespace {

bool isFinitePoint(const common::TLPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

// The scale the shared tests give a query point.
double scaleOf(double X, double Y) { return std::fmax(std::fabs(X), std::fabs(Y)); }

}  // namespace

// Hands the whole list to the shared search without using the grid; the result is an index into
// Triangles.
int32_t TJetTriangleLocator::FindPlain(const std::vector<common::TTriangle>& Triangles, double X, double Y) {
  return common::TriangleOfPoint(Triangles, common::TLPoint::Make(X, Y));
}

// Builds two grids over the same cells. FCells lists a triangle in each cell its widened box
// touches and answers which triangles may hold a point; FCentroidCells lists it once, by centroid,
// and serves the nearest search. The first pass over the triangles collects boxes and the total
// extent, which the cell size depends on, and the second pass fills the cells. Without a usable
// triangle both grids stay empty, and the searches test for that.
TJetTriangleLocator::TJetTriangleLocator(std::vector<common::TTriangle> Triangles) : FTriangles(std::move(Triangles)) {
  // Widened boxes: the shared tests count a point within the tolerance of a side as on it, and that tolerance
  // grows with the side and with the coordinates' magnitude.
  struct TBox {
    double X1, Y1, X2, Y2;
  };
  std::vector<TBox> boxes(FTriangles.size());
  std::vector<bool> isUsable(FTriangles.size(), false);
  // The extent starts inverted so that the first box replaces it; if it is still inverted after
  // the loop, no triangle was usable.
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
  for (size_t t = 0; t < FTriangles.size(); ++t) {
    common::TLPoint p[3];
    common::CornersOf(FTriangles[t], p[0], p[1], p[2]);
    if (!isFinitePoint(p[0]) || !isFinitePoint(p[1]) || !isFinitePoint(p[2])) continue;  // never found
    isUsable[t] = true;
    double side = 0, scale = 0;
    for (int32_t k = 0; k < 3; ++k) {
      side = std::max(side, std::hypot(p[k].X - p[(k + 1) % 3].X, p[k].Y - p[(k + 1) % 3].Y));
      scale = std::max(scale, scaleOf(p[k].X, p[k].Y));
    }
    // FindContaining looks into a single cell, so a box must cover each point that the distance
    // test may still count as on the triangle. A box that is too small would hide the triangle
    // from that cell.
    const double margin = 4 * common::GeoTolerance(side, 2 * scale + side);
    boxes[t] = {std::min({p[0].X, p[1].X, p[2].X}) - margin, std::min({p[0].Y, p[1].Y, p[2].Y}) - margin,
                std::max({p[0].X, p[1].X, p[2].X}) + margin, std::max({p[0].Y, p[1].Y, p[2].Y}) + margin};
    x1 = std::min(x1, boxes[t].X1);
    y1 = std::min(y1, boxes[t].Y1);
    x2 = std::max(x2, boxes[t].X2);
    y2 = std::max(y2, boxes[t].Y2);
    const double cx = (p[0].X + p[1].X + p[2].X) / 3, cy = (p[0].Y + p[1].Y + p[2].Y) / 3;
    // The longest distance from a centroid to its own corner over all usable triangles.
    // FindNearest needs it to bound how far a triangle can reach out of its centroid's cell.
    for (const auto& q : p) FMaxRadius = std::max(FMaxRadius, std::hypot(q.X - cx, q.Y - cy));
  }
  if (!(x1 <= x2)) return;  // no usable triangle
  const double w = x2 - x1, h = y2 - y1;
  const double n = double(FTriangles.size());
  // The first term aims at about one cell per triangle, the second keeps a long thin extent from
  // being cut too finely, and the third avoids dividing by zero when the extent is a point. For
  // 100 triangles over 50 by 20 the terms are 3.16, 0.5 and 1e-9, so the step is 3.16 and the grid
  // has 16 by 7 cells.
  FStep = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1e-9});
  // The step grows by half until the grid fits this limit, which keeps memory in proportion to the
  // number of triangles: at most 416 cells for 100 of them.
  const double cellLimit = 4 * n + 16;
  while ((std::floor(w / FStep) + 1) * (std::floor(h / FStep) + 1) > cellLimit) FStep *= 1.5;
  FX0 = x1;
  FY0 = y1;
  FNX = int64_t(std::floor(w / FStep)) + 1;
  FNY = int64_t(std::floor(h / FStep)) + 1;
  FCells.assign(size_t(FNX * FNY), {});
  FCentroidCells.assign(size_t(FNX * FNY), {});
  // Clamping keeps rounding at the border from giving an index outside the grid.
  const auto clampI = [this](double X) { return std::clamp<int64_t>(int64_t(std::floor((X - FX0) / FStep)), 0, FNX - 1); };
  const auto clampJ = [this](double Y) { return std::clamp<int64_t>(int64_t(std::floor((Y - FY0) / FStep)), 0, FNY - 1); };
  for (size_t t = 0; t < FTriangles.size(); ++t) {
    if (!isUsable[t]) continue;
    const common::TTriangle& tr = FTriangles[t];
    // Triangles are added in rising index order, so each cell's list is sorted by index.
    // FindContaining relies on this to return the lowest index.
    for (int64_t j = clampJ(boxes[t].Y1); j <= clampJ(boxes[t].Y2); ++j)
      for (int64_t i = clampI(boxes[t].X1); i <= clampI(boxes[t].X2); ++i) FCells[size_t(j * FNX + i)].push_back(int32_t(t));
    const double cx = (tr.GetPoint1().X + tr.GetPoint2().X + tr.GetPoint3().X) / 3;
    const double cy = (tr.GetPoint1().Y + tr.GetPoint2().Y + tr.GetPoint3().Y) / 3;
    // One cell per triangle means that the ring search meets each triangle at most once.
    FCentroidCells[size_t(clampJ(cy) * FNX + clampI(cx))].push_back(int32_t(t));
  }
}

// Gives the cell of a point without limiting it to the grid, since FindNearest needs to know how
// far outside the point lies. With FX0 = 10 and FStep = 2, X = 5 gives floor(-2.5) = -3. The
// caller must first check that the grid is not empty, because FStep is set only then, and must not
// pass NaN, which has no integer value.
void TJetTriangleLocator::CellOf(double X, double Y, int64_t& I, int64_t& J) const {
  // Far points are kept within a range that the ring arithmetic cannot overflow.
  const double limit = 4e15;
  I = int64_t(std::clamp(std::floor((X - FX0) / FStep), -limit, limit));
  J = int64_t(std::clamp(std::floor((Y - FY0) / FStep), -limit, limit));
}

double TJetTriangleLocator::DistanceTo(int32_t T, double X, double Y) const {
  common::TLPoint a, b, c;
  common::CornersOf(FTriangles[size_t(T)], a, b, c);
  return common::TriangleDistance(a, b, c, common::TLPoint::Make(X, Y));
}

// Tests only the triangles listed in the point's cell and returns the first at distance 0, which
// is the one with the lowest index among those that hold the point.
int32_t TJetTriangleLocator::FindContaining(double X, double Y) const {
  if (FCells.empty()) return -1;
  int64_t i, j;
  CellOf(X, Y, i, j);
  // The grid spans all widened boxes, so a point outside it lies in no triangle.
  if (i < 0 || j < 0 || i >= FNX || j >= FNY) return -1;
  for (int32_t t : FCells[size_t(j * FNX + i)])
    if (DistanceTo(t, X, Y) == 0) return t;
  return -1;
}

// Walks outward over square rings of cells around the point, measures the real distance to each
// triangle whose centroid lies there, and stops once farther rings cannot matter. The point may
// lie outside the grid.
int32_t TJetTriangleLocator::FindNearest(double X, double Y) const {
  if (FCentroidCells.empty()) return -1;
  int64_t ci, cj;
  CellOf(X, Y, ci, cj);
  const double scale = scaleOf(X, Y);
  // All measured triangles are kept, not just the closest so far, because one that is farther by
  // less than the tolerance may still be the shared choice.
  std::vector<std::pair<int32_t, double>> candidates;
  double best = std::numeric_limits<double>::infinity();
  const auto visit = [&](int64_t I, int64_t J) {
    for (int32_t t : FCentroidCells[size_t(J * FNX + I)]) {
      const double d = DistanceTo(t, X, Y);
      candidates.emplace_back(t, d);
      best = std::min(best, d);
    }
  };
  // The rings of cells around the point's cell. A triangle is no nearer than its centroid less the largest
  // reach of a corner from its centroid, so a ring past the best distance and its tolerance holds none that
  // the shared choice could take.
  const int64_t dx = ci < 0 ? -ci : ci >= FNX ? ci - FNX + 1 : 0;
  const int64_t dy = cj < 0 ? -cj : cj >= FNY ? cj - FNY + 1 : 0;
  // The first ring that touches the grid, so that a distant point does not walk through empty
  // rings. With FNX = 10, both ci = -3 and ci = 12 give dx = 3.
  const int64_t kFirst = std::max(dx, dy);
  // Large enough for the last ring to reach the far side of the grid, so the loop ends even if the
  // distance test never stops it.
  const int64_t kLast = std::max({std::abs(ci) + FNX, std::abs(cj) + FNY});
  for (int64_t k = kFirst; k <= kLast; ++k) {
    // A centroid in ring k is at least (k - 1) steps away. With a step of 2 and a largest reach of
    // 1.5, triangles of ring 4 are no nearer than 3 * 2 - 1.5 = 4.5. The factors next to 1 leave
    // room for rounding. The bound grows with k, so leaving the loop is enough, and while nothing
    // has been found best is infinite and the search goes on.
    if (double(k - 1) * FStep * (1 - 1e-9) - FMaxRadius * (1 + 1e-9) > best + 2 * common::GeoTolerance(best, scale))
      break;
    for (int64_t j = std::max<int64_t>(cj - k, 0); j <= std::min<int64_t>(cj + k, FNY - 1); ++j) {
      // The top and bottom rows of a ring are walked in full, the rows between them only at their
      // two ends. Ring 2 has 2 * 5 + 3 * 2 = 16 cells, less those outside the grid.
      if (j == cj - k || j == cj + k) {
        for (int64_t i = std::max<int64_t>(ci - k, 0); i <= std::min<int64_t>(ci + k, FNX - 1); ++i) visit(i, j);
      } else {
        if (ci - k >= 0 && ci - k < FNX) visit(ci - k, j);
        if (k > 0 && ci + k >= 0 && ci + k < FNX) visit(ci + k, j);
      }
    }
  }
  // Candidates come in ring order, not in index order, so the choice between nearly equal
  // distances is left to the shared function.
  return common::FirstOfNearest(candidates, scale);
}

// Prefers a triangle that holds the point and otherwise takes the nearest one, so a point outside
// all triangles still gets an index. The result is -1 for a NaN coordinate or when there is no
// usable triangle.
int32_t TJetTriangleLocator::Find(double X, double Y) const {
  if (std::isnan(X) || std::isnan(Y)) return -1;
  const int32_t found = FindContaining(X, Y);
  return found >= 0 ? found : FindNearest(X, Y);
}

// ---------------------------------------------------------------------------------------------------------
// TSolverFields

TSolverFields::TSolverFields(const IPtr<IModel>& AModel, const IPtr<ISettings>& ASettings)
    : FModel(AModel), FSettings(ASettings) {}

// Writes the three settlement parts of each node straight into the arrays of the area data. They
// come from the area's soil nodes, which do not depend on the iteration, so all stored iterations
// of an area receive the same values.
void TSolverFields::Recalc(const IPtr<IResults>& Results) {
  const bool isRigidStanding = FSettings->GetModel()->GetJetCalcMethod() == jcmRigidStanding;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = Results->GetArea(a);
    if (!area) continue;
    const IPtr<IResultsSoil> soil = area->GetSoil();
    const int32_t soilCount = soil ? soil->GetSoilNodeCount() : 0;
    for (int32_t d = 0; d < area->GetSubDataCount(); ++d) {
      const auto data = Supports<IResultsAreaDataEditable>(area->GetSubData(d));
      if (!data || data->GetNodeCount() == 0) continue;
      double* sef = data->GetSpfefArray();
      double* sp = data->GetSpfpArray();
      double* sc = data->GetSpfcArray();
      for (int32_t k = 0; k < data->GetNodeCount(); ++k) {
        // Node k of the data is paired with soil node k. With the rigid standing method, or past
        // the last soil node, there is no partner and the three parts become NaN.
        const IPtr<IResultsSoilNode> node = !isRigidStanding && k < soilCount ? soil->GetSoilNode(k) : nullptr;
        if (!node) {
          sef[k] = sp[k] = sc[k] = NaN;
        } else if (const auto pf = Supports<IResultsSoilNodeLayerwiseSummationPileFoundation>(node)) {
          sef[k] = pf->GetSef();
          sp[k] = pf->GetSp();
          sc[k] = pf->GetSc();
        } else {
          // A soil node without separate parts puts its whole settlement into the first one.
          // Zeros, not NaN, in the other two keep the sum of the parts equal to the settlement.
          sef[k] = node->GetSettlement();
          sp[k] = 0;
          sc[k] = 0;
        }
      }
    }
  }
}

// Leaves both lists empty if there are no jet fields, mesh or geology. Otherwise each has one
// entry per mesh point, NaN where no coefficient was found, so a list that is not empty can be
// indexed by node number.
void TSolverFields::GetJetCoefs(const IPtr<IResultsArea>& Area, std::vector<double>& PileCoefs,
                                std::vector<double>& SoilCoefs) {
  PileCoefs.clear();
  SoilCoefs.clear();
  const IPtr<IJetFieldList> fields = FModel->GetJetFields();
  const IPtr<IResultsMesh> mesh = Area->GetMesh();
  const IPtr<IResultsGeology> geology = Area->GetGeology();
  if (!fields || fields->GetCount() == 0 || !mesh || !geology) return;
  const int32_t n = mesh->GetPointCount();
  PileCoefs.assign(size_t(n), NaN);
  SoilCoefs.assign(size_t(n), NaN);
  // The triangles of the fields whose coefficients vary over the plan, found once per field.
  std::map<int32_t, std::unique_ptr<TJetTriangleLocator>> locators;
  // Borehole c belongs to mesh point c; points beyond the last borehole keep NaN.
  for (int32_t c = 0; c < n && c < geology->GetBoreholeCount(); ++c) {
    const auto jet = Supports<IBoreholeJet>(geology->GetBorehole(c));
    if (!jet || jet->GetJetLayerCount() == 0) continue;
    // Only the first jet layer of a borehole and the first field of that layer count, even if
    // there are more.
    const IPtr<IBoreholeJetLayer> layer = jet->GetJetLayer(0);
    if (!layer || layer->GetJFIDCount() == 0) continue;
    const int32_t jfid = layer->GetJFID(0);
    if (jfid < 0 || jfid >= fields->GetCount()) continue;
    const IPtr<IJetField> field = fields->GetItem(jfid);
    const int32_t s = layer->GetSoilID();
    const common::TLPoint p = mesh->GetPoint(c);
    if (!Supports<IJetFieldIrregular>(field)) {
      PileCoefs[size_t(c)] = field->GetStressPileCoeffAt(s, p.X, p.Y);
      SoilCoefs[size_t(c)] = field->GetStressSoilCoeffAt(s, p.X, p.Y);
      continue;
    }
    // As the field answers a point: NaN outside its outline, 0 without triangles, else the value of the
    // triangle that the locator finds.
    if (!IsInJetFieldOutline(field->GetField(), p.X, p.Y, FSettings->GetCalc()->GetCrossPolygonsEps())) continue;
    const int32_t triangleCount = field->GetTriangleCount();
    if (triangleCount == 0) {
      PileCoefs[size_t(c)] = SoilCoefs[size_t(c)] = 0;
      continue;
    }
    std::unique_ptr<TJetTriangleLocator>& locator = locators[jfid];
    // Built when the first node needs this field and then reused, so the grid is not rebuilt for
    // each node.
    if (!locator) {
      // The triangles refer to these points by number, so the points must be added in pile point
      // order with none left out.
      auto points = std::make_shared<std::vector<common::TPoint2D>>();
      for (int32_t i = 0; i < field->GetPileCount(); ++i) {
        const IPtr<common::IKVPoint> q = field->GetPilePoint(i);
        points->push_back(common::TPoint2D::Make(q->GetX(), q->GetY()));
      }
      std::vector<common::TTriangle> triangles;
      for (int32_t t = 0; t < triangleCount; ++t) {
        const common::TLTriangle tr = field->GetTriangle(t);
        triangles.push_back(common::TTriangle::Make(points, tr.Point1ID, tr.Point2ID, tr.Point3ID));
      }
      locator = std::make_unique<TJetTriangleLocator>(std::move(triangles));
    }
    // The locator returns a position in the list built above. That list holds the field's
    // triangles in their own order, so the position is also the triangle number that the field
    // expects.
    const int32_t t = locator->Find(p.X, p.Y);
    if (t < 0) continue;
    PileCoefs[size_t(c)] = field->GetTriangleStressPileCoeff(t, s);
    SoilCoefs[size_t(c)] = field->GetTriangleStressSoilCoeff(t, s);
  }
}

// Rebuilds the manager's content in a fixed sequence: layout, mesh points, pile points, then the
// fields of each iteration. The triangle fields get producers, while the pile fields are filled at
// once.
void TSolverFields::Refresh(const IPtr<IResultsFieldManagerEditable>& FieldManager,
                            const IPtr<IResultsEditable>& Results) {
  const int32_t areaCount = Results->GetAreaCount();
  std::vector<IPtr<IResultsArea>> areas(static_cast<size_t>(areaCount));
  int32_t iterCount = 0;
  for (int32_t a = 0; a < areaCount; ++a) {
    areas[size_t(a)] = Results->GetArea(a);
    if (areas[size_t(a)]) iterCount = std::max(iterCount, areas[size_t(a)]->GetSubDataCount());
  }
  // Returning ahead of Clear means that results without stored iterations leave the manager as it
  // was.
  if (iterCount == 0) return;
  FieldManager->Clear();

  // The layout: triangles, points, piles.
  auto layout = std::make_shared<TLayout>(size_t(areaCount));
  // Totals are summed in 64 bits so that the limit check below sees the true number and not one
  // that has wrapped around.
  int64_t elemTotal = 0, pileTotal = 0;
  for (int32_t a = 0; a < areaCount; ++a) {
    TAreaLayout& al = (*layout)[size_t(a)];
    const IPtr<IResultsArea>& area = areas[size_t(a)];
    const IPtr<IResultsMesh> mesh = area ? area->GetMesh() : nullptr;
    // An area without a mesh keeps an empty layout entry and takes up no places in the point and
    // value order. Its piles are left out as well.
    if (!mesh) continue;
    const IPtr<IResultsGeometry> geometry = area->GetGeometry();
    al.IsOnPlate = geometry && geometry->GetPlateIndex() >= 0;
    al.NodeCount = mesh->GetPointCount();
    al.Elems.assign(mesh->GetElemArray(), mesh->GetElemArray() + mesh->GetElemCount());
    al.ElemAreas.resize(al.Elems.size());
    al.NodeWeights.assign(size_t(al.NodeCount), 0.0);
    const common::TLPoint* points = mesh->GetPointArray();
    for (size_t e = 0; e < al.Elems.size(); ++e) {
      const TMeshElem& el = al.Elems[e];
      // This check is what lets the code below, including the producers, use corner nodes as
      // indices into the points and the jet coefficients without testing them again.
      const bool isSound = std::min({el.Point1Index, el.Point2Index, el.Point3Index}) >= 0 &&
                           std::max({el.Point1Index, el.Point2Index, el.Point3Index}) < al.NodeCount;
      if (!isSound) throw common::ECEInvalidValue("TSolverFields.Refresh: Elem in Mesh");
      al.ElemAreas[e] = heronArea(points[el.Point1Index], points[el.Point2Index], points[el.Point3Index]);
      for (int32_t k = 0; k < 3; ++k) al.NodeWeights[size_t(cornerNode(el, k))] += al.ElemAreas[e];
    }
    const IPtr<IResultsPileList> piles = area->GetPiles();
    al.PileCount = piles ? piles->GetCount() : 0;
    GetJetCoefs(area, al.JetPileCoefs, al.JetSoilCoefs);
    elemTotal += int64_t(al.Elems.size());
    pileTotal += al.PileCount;
  }
  // Value indices are 32 bits wide and each triangle takes three of them, which limits the total
  // to 715827882 triangles.
  if (3 * elemTotal > std::numeric_limits<int32_t>::max() || pileTotal > std::numeric_limits<int32_t>::max())
    throw common::ECEInvalidValue("TSolverFields.Refresh: ElemCount");
  const auto E = int32_t(elemTotal);
  const auto P = int32_t(pileTotal);

  // Triangles do not share points here. Each brings its own three, so a field may jump from one
  // triangle to its neighbour.
  FieldManager->SetMeshPointCount(3 * E);
  int32_t out = 0;
  for (int32_t a = 0; a < areaCount; ++a) {
    const TAreaLayout& al = (*layout)[size_t(a)];
    if (al.Elems.empty()) continue;
    const common::TLPoint* points = areas[size_t(a)]->GetMesh()->GetPointArray();
    for (const TMeshElem& el : al.Elems)
      for (int32_t k = 0; k < 3; ++k) FieldManager->SetMeshPoint(out++, points[cornerNode(el, k)]);
  }
  FieldManager->SetPilePointCount(P);
  out = 0;
  for (int32_t a = 0; a < areaCount; ++a) {
    if ((*layout)[size_t(a)].PileCount == 0) continue;
    const IPtr<IResultsPileList> piles = areas[size_t(a)]->GetPiles();
    for (int32_t k = 0; k < piles->GetCount(); ++k, ++out) {
      const IPtr<IPile> pile = piles->GetItem(k) ? piles->GetItem(k)->GetPile() : nullptr;
      // A missing pile keeps its place with NaN coordinates; skipping it would shift the values of
      // all later piles.
      const TPileHead head = pile ? PileHeadOf(pile) : TPileHead{NaN, NaN, NaN};
      FieldManager->SetPilePoint(out, common::TLPoint::Make(head.X, head.Y));
      FieldManager->SetPileDiameter(out, pile ? pile->GetMaxDiameter() : NaN);
    }
  }
  FieldManager->SetIterCount(iterCount);

  // The producers share this one read-only layout, and each holds a reference that keeps it alive
  // after this call.
  const TLayoutRef shared = layout;
  for (int32_t i = 0; i < iterCount; ++i) {
    // Iteration i of each area, or its last one when it has fewer.
    auto datas = std::make_shared<TIterDatas>(size_t(areaCount));
    for (int32_t a = 0; a < areaCount; ++a) {
      const IPtr<IResultsArea>& area = areas[size_t(a)];
      const int32_t count = area ? area->GetSubDataCount() : 0;
      // If one area stored 3 iterations and another 5, iteration 4 takes min(4, 2) = 2 from the
      // first, which is its last state.
      if (count > 0) (*datas)[size_t(a)] = area->GetSubData(std::min(i, count - 1));
    }

    // The plate load: the three node pressures of every load triangle on a plate; a load on the ground outside
    // every plate is the soil pressure field's.
    std::vector<IPtr<IResultsDistLoad>> loads(static_cast<size_t>(areaCount));
    for (int32_t a = 0; a < areaCount; ++a)
      if (areas[size_t(a)]) loads[size_t(a)] = areas[size_t(a)]->GetLoad();
    // The producer captures by value and so does not depend on the locals of this loop. The inner
    // function may capture by reference because writeCorners calls it before returning.
    fieldOf(*FieldManager, i, rftPlateLoad, E, false)
        ->SetValuesProducer([shared, loads](IResultsField2DEditable& Field) {
          writeCorners(Field, *shared, [&](size_t A, size_t Elem, int32_t K) {
            if (!(*shared)[A].IsOnPlate) return NaN;
            IResultsDistLoad* load = loads[A].get();
            // Load triangles are matched to mesh triangles by number, and those beyond the end of
            // the load's list show no value.
            if (!load || int32_t(Elem) >= load->GetElemCount()) return NaN;
            const TLoadElem el = load->GetElem(int32_t(Elem));
            return K == 0 ? el.Pressure1 : K == 1 ? el.Pressure2 : el.Pressure3;
          });
        });

    for (const TNodeFieldSource& source : NodeFields) {
      const TNodeGetter getter = source.Getter;
      const bool isPlateOnly = source.IsPlateOnly;
      fieldOf(*FieldManager, i, source.Type, E, false)
          ->SetValuesProducer([shared, datas, getter, isPlateOnly](IResultsField2DEditable& Field) {
            writeCorners(Field, *shared, [&](size_t A, size_t Elem, int32_t K) {
              if (isPlateOnly && !(*shared)[A].IsOnPlate) return NaN;
              return nodeValue((*datas)[A].get(), getter, cornerNode((*shared)[A].Elems[Elem], K));
            });
          });
    }

    // Relies on the element field types being consecutive enumeration values, each with its getter
    // in elemGetterOf.
    for (int32_t t = rftQEps1; t <= rftSigXYb; ++t) {
      const TElemGetter getter = elemGetterOf(TResultsFieldType(t));
      fieldOf(*FieldManager, i, TResultsFieldType(t), E, true)
          ->SetValuesProducer([shared, datas, getter](IResultsField2DEditable& Field) {
            writeCorners(Field, *shared, [&](size_t A, size_t Elem, int32_t K) {
              IResultsAreaData* data = (*datas)[A].get();
              if (!data || int32_t(Elem) >= data->GetElemCount()) return NaN;
              const TElemValue v = (data->*getter)(int32_t(Elem));
              return K == 0 ? v.Value1 : K == 1 ? v.Value2 : v.Value3;
            });
            // Comes after the corners because the averages are computed from them.
            writeFlat(Field, *shared);
          });
    }

    for (const TPileFieldSource& source : PileFields) {
      const IPtr<IResultsPileField2DEditable> field =
          Supports<IResultsPileField2DEditable>(FieldManager->GetPileSubField2D(i, source.Type));
      if (!field) throw common::ECEInvalidValue("TSolverFields.Refresh: PileField is IResultsPileField2DEditable");
      field->SetPileCount(P);
      int32_t pile = 0;
      for (int32_t a = 0; a < areaCount; ++a) {
        IResultsAreaData* data = (*datas)[size_t(a)].get();
        // The count comes from the layout and not from the data, so the running pile index moves
        // on even when an area has no data, and the values stay in line with the pile points.
        const int32_t count = (*layout)[size_t(a)].PileCount;
        for (int32_t k = 0; k < count; ++k, ++pile)
          field->SetValue(pile, data && k < data->GetPileCount() ? (data->*source.Getter)(k) : NaN);
      }
    }

    // The jet stress fields: the node's coefficient (fixed for the calculation) times its contact pressure.
    for (const bool isPile : {true, false}) {
      fieldOf(*FieldManager, i, isPile ? rftStressJetPile : rftStressJetSoil, E, false)
          ->SetValuesProducer([shared, datas, isPile](IResultsField2DEditable& Field) {
            writeCorners(Field, *shared, [&](size_t A, size_t Elem, int32_t K) {
              const TAreaLayout& al = (*shared)[A];
              const std::vector<double>& coefs = isPile ? al.JetPileCoefs : al.JetSoilCoefs;
              const int32_t node = cornerNode(al.Elems[Elem], K);
              // The test for an empty list has to come first, since an area without jet fields has
              // no entry to look at.
              if (coefs.empty() || std::isnan(coefs[size_t(node)])) return NaN;
              // Uses the same node getter as the surface load field, so a pressure of 250 with a
              // coefficient of 1.2 shows as 300.
              return nodeValue((*datas)[A].get(), &IResultsAreaData::GetP, node) * coefs[size_t(node)];
            });
          });
    }
  }
}

}  // namespace core
