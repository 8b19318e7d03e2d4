/*
 * Answers point queries (nearest soil node, element, pile) on calculation results, words the
 * checker messages, and condenses the settlements of a plate into extremes, means, largest
 * gradients and resultants. The manager locks the results at each query; the coordinate queries
 * also require them to be valid and share one point index, built at the first lookup. A plate
 * summary reads the plate's computed node data where there is some, and otherwise rebuilds the
 * figures from the soil nodes of its areas. Both ways go through the same statistics, area-mean
 * and gradient helpers, and NaN marks a figure that could not be had.
 */
#include "RuvoltCore.Results.Manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "RuvoltCore.Results.FieldManager.h"
#include "RuvoltCore.Solver.FEPlate.Element.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;

namespace {

// Marks a missing figure. It compares false with everything, itself included, so the code below
// tests it with isnan and writes some conditions negated.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Gives -1 for a null area or one without geometry, so callers can compare the answer with a plate
// index without checking first.
int32_t plateIndexOf(const IPtr<IResultsArea>& Area) {
  auto geometry = Area ? Area->GetGeometry() : nullptr;
  return geometry ? geometry->GetPlateIndex() : -1;
}

// Needs a non-null area and a non-negative index. An area without soil, or with fewer soil nodes
// than the index asks for, gives null.
IPtr<IResultsSoilNode> soilNodeOf(const IPtr<IResultsArea>& Area, int32_t NodeIndex) {
  auto soil = Area->GetSoil();
  if (!soil || NodeIndex >= soil->GetSoilNodeCount()) return nullptr;
  return soil->GetSoilNode(NodeIndex);
}

}  // namespace

TResultsStatistics TResultsStatistics::Of(const std::vector<double>& Values) {
  TResultsStatistics result;
  if (Values.empty()) return result;
  double sum = 0;
  for (double value : Values) {
    // The sum is taken before the NaN test on purpose of the order: one NaN value makes Avg NaN,
    // while Min and Max pass over it. For 2, NaN, 4 the average is NaN although the largest value
    // is still 4.
    sum += value;
    if (std::isnan(value)) continue;
    if (std::isnan(result.Min) || result.Min > value) result.Min = value;
    if (std::isnan(result.Max) || result.Max < value) result.Max = value;
  }
  result.Avg = sum / double(Values.size());
  return result;
}

// Adds one mesh to the running totals, so several areas can be gathered before Mean is asked for.
// The plain node sum is kept even without a mesh, as the fallback of Mean. Values past the mesh's
// points count in that node sum but in no element.
void TResultsAreaMean::Add(const IPtr<IResultsMesh>& Mesh, const std::vector<double>& Values,
                           const std::vector<double>* RotationsX, const std::vector<double>* RotationsY) {
  for (const double value : Values) FNodeSum += value;
  FNodeCount += Values.size();
  if (!Mesh) return;
  const size_t count = std::min(Values.size(), size_t(std::max(Mesh->GetPointCount(), 0)));
  // The cubic field needs both rotations for each node an element may refer to; shorter arrays
  // turn the whole mesh over to linear integration.
  const bool isPlateElement = RotationsX && RotationsY && RotationsX->size() >= count && RotationsY->size() >= count;
  for (int32_t e = 0; e < Mesh->GetElemCount(); ++e) {
    const TMeshElem elem = Mesh->GetElem(e);
    const int32_t n[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
    // Skips an element that refers to a node without a value or outside the mesh, as reading it
    // would run past the arrays.
    if (!std::all_of(std::begin(n), std::end(n), [&](int32_t k) { return k >= 0 && size_t(k) < count; })) continue;
    const TTrianglePoints points{Mesh->GetPoint(n[0]), Mesh->GetPoint(n[1]), Mesh->GetPoint(n[2])};
    const TFPElement element = TFPElement::Make(points);
    // Written negated so that a NaN area is skipped together with zero and negative ones.
    if (!(element.A > 0)) continue;
    TVector9 u{};
    bool hasRotations = isPlateElement;
    for (size_t c = 0; c < 3; ++c) {
      // The element may hold its corners in another order than the mesh, so values and rotations
      // are fetched through Order; otherwise they would be paired with the wrong shape functions.
      const auto node = size_t(n[element.Order[c]]);
      u[3 * c] = Values[node];
      if (hasRotations) {
        u[3 * c + 1] = (*RotationsX)[node];
        u[3 * c + 2] = (*RotationsY)[node];
        // One non-finite rotation drops this element alone to the linear rule. The loop still goes
        // on to fill the three nodal values, which that rule needs.
        hasRotations = std::isfinite(u[3 * c + 1]) && std::isfinite(u[3 * c + 2]);
      }
    }
    double integral = 0;
    if (hasRotations) {
      // The element's cubic field by the rule exact to degree three whose weights are exact fractions (the
      // tabled rules carry their weights to ten decimals): the centroid 27/60, the corners 3/60 and the side
      // midpoints 8/60 of the area.
      static constexpr double third = 1.0 / 3;
      static constexpr struct {
        double L1, L2, L3, W;
      } rule[] = {{third, third, third, 27}, {1, 0, 0, 3},     {0, 1, 0, 3},     {0, 0, 1, 3},
                  {0.5, 0.5, 0, 8},          {0, 0.5, 0.5, 8}, {0.5, 0, 0.5, 8}};
      for (const auto& point : rule) {
        const TVector9 shape = element.GetN({point.L1, point.L2, point.L3});
        double value = 0;
        for (size_t i = 0; i < 9; ++i) value += shape[i] * u[i];
        integral += point.W * value;
      }
      // The weights add up to 60 (27 + 3 times 3 + 3 times 8), so a field equal to 2 at all seven
      // points sums to 120 and gives twice the area.
      integral *= element.A / 60;
    } else {
      // The integral of a linear field is the area times the mean of the corners: area 6 with
      // values 1, 2 and 3 gives 12.
      integral = element.A * (u[0] + u[3] + u[6]) / 3;
    }
    FIntegral += integral;
    FArea += element.A;
  }
}

// Weights each element by its area, so mesh density does not shift the result: areas 1 and 3 with
// means 10 and 2 give 16 / 4 = 4. Without any element area it falls back to the plain node
// average, and without values to NaN.
double TResultsAreaMean::Mean() const {
  if (FArea > 0) return FIntegral / FArea;
  return FNodeCount > 0 ? FNodeSum / double(FNodeCount) : NaN;
}

// Takes the field as linear on each triangle, where its gradient is constant, and returns the
// largest length found. No values give NaN; values without a mesh, or without a usable element,
// give 0.
double ResultsGradientMax(const IPtr<IResultsMesh>& Mesh, const std::vector<double>& Values) {
  if (Values.empty()) return NaN;
  double result = 0;
  if (!Mesh) return result;
  const auto count = int32_t(Values.size());
  const int32_t pointCount = Mesh->GetPointCount();
  for (int32_t e = 0; e < Mesh->GetElemCount(); ++e) {
    const TMeshElem elem = Mesh->GetElem(e);
    const int32_t n[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
    bool isInside = true;
    for (int32_t k : n) isInside = isInside && k >= 0 && k < count && k < pointCount;
    if (!isInside) continue;
    const common::TLPoint p1 = Mesh->GetPoint(n[0]), p2 = Mesh->GetPoint(n[1]), p3 = Mesh->GetPoint(n[2]);
    const double w1 = Values[size_t(n[0])], w2 = Values[size_t(n[1])], w3 = Values[size_t(n[2])];
    // Twice the signed area. Its sign cancels in the divisions below, so the winding of the
    // corners does not matter.
    const double a = (p2.X - p1.X) * (p3.Y - p1.Y) - (p3.X - p1.X) * (p2.Y - p1.Y);
    // A degenerate triangle would divide by nearly zero and win the maximum with a meaningless
    // slope.
    if (!(std::fabs(a) > 1e-12)) continue;
    // For points (0,0), (2,0), (0,1) with values 0, 6, 4 the divisor is 2, gx is 6 / 2 = 3, gy is
    // 8 / 2 = 4 and the gradient is 5.
    const double gx = ((w2 - w1) * (p3.Y - p1.Y) - (w3 - w1) * (p2.Y - p1.Y)) / a;
    const double gy = ((p2.X - p1.X) * (w3 - w1) - (p3.X - p1.X) * (w2 - w1)) / a;
    const double g = std::sqrt(gx * gx + gy * gy);
    // A NaN gradient fails this comparison, so elements with a missing value do not affect the
    // maximum.
    if (g > result) result = g;
  }
  return result;
}

TResultsManager::TResultsManager(const IPtr<IResults>& AResults)
    : FResults(AResults), FFieldManager(Make<TFieldManager>()) {}

TResultsManager::~TResultsManager() = default;

// The returned pointer keeps the results alive while a query works on them; it is null when they
// are gone or not valid.
IPtr<IResults> TResultsManager::ValidResults() const {
  auto results = FResults.Lock();
  return results && results->GetIsValid() ? results : nullptr;
}

// The index is built from the results of the first call and returned unchanged afterwards,
// whatever Results a later call passes.
TResultsPointIndex& TResultsManager::PointIndex(IResults& Results) {
  if (!FPointIndex) FPointIndex = std::make_unique<TResultsPointIndex>(Results);
  return *FPointIndex;
}

// Dereferences Results, so callers test them for null first.
bool TResultsManager::FindNode(const IPtr<IResults>& Results, double X, double Y, int32_t& AreaIndex,
                               int32_t& NodeIndex) {
  return PointIndex(*Results).FindNode(X, Y, AreaIndex, NodeIndex);
}

IPtr<IResultsSoilNode> TResultsManager::GetSoilNode(double X, double Y) {
  auto results = ValidResults();
  int32_t area = -1, node = -1;
  if (!results || !FindNode(results, X, Y, area, node)) return nullptr;
  return soilNodeOf(results->GetArea(area), node);
}

// On failure SoilNode is null and the other outputs keep their former values, since the search
// works on local variables. Success can still come with a null SoilNode, when the area has no soil
// data for that node.
bool TResultsManager::GetSoilNodeData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex,
                                      int32_t& NodeIndex, IPtr<IResultsSoilNode>& SoilNode, double& XRes,
                                      double& YRes, double& SurfaceCoef) {
  SoilNode = nullptr;
  auto results = ValidResults();
  int32_t areaIndex = -1, node = -1;
  if (!results || !FindNode(results, X, Y, areaIndex, node)) return false;
  auto area = results->GetArea(areaIndex);
  auto mesh = area->GetMesh();
  const common::TLPoint p = mesh->GetPoint(node);
  AreaIndex = areaIndex;
  PlateIndex = plateIndexOf(area);
  NodeIndex = node;
  XRes = p.X;
  YRes = p.Y;
  SoilNode = soilNodeOf(area, node);
  SurfaceCoef = mesh->GetSurfaceCoef(node);
  return true;
}

bool TResultsManager::GetElemData(double X, double Y, int32_t& AreaIndex, int32_t& ElemIndex) {
  auto results = ValidResults();
  return results && PointIndex(*results).FindElem(X, Y, AreaIndex, ElemIndex);
}

bool TResultsManager::GetPileData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex, int32_t& PileIndex,
                                  double& XRes, double& YRes, double& K, double& S, double& F) {
  // The three indices are reset before anything can fail, so a caller sees -1 after a false
  // answer. The coordinates and K, S, F are left untouched in that case.
  AreaIndex = -1;
  PlateIndex = -1;
  PileIndex = -1;
  auto results = ValidResults();
  if (!results) return false;
  int32_t areaIndex = -1, pileIndex = -1;
  if (!PointIndex(*results).FindPile(X, Y, areaIndex, pileIndex)) return false;
  AreaIndex = areaIndex;
  PileIndex = pileIndex;
  auto area = results->GetArea(AreaIndex);
  PlateIndex = plateIndexOf(area);
  auto position = area->GetPiles()->GetItem(PileIndex)->GetPile()->GetPosition();
  XRes = position->GetX();
  YRes = position->GetY();
  auto data = area->GetData();
  if (data && data->GetPileCount() > 0) {
    K = data->GetPileK(PileIndex);
    S = data->GetPileS(PileIndex);
    F = data->GetPileF(PileIndex);
  } else {
    // The pile was found by its position, but no pile results exist for it; the call still
    // succeeds.
    K = S = F = NaN;
  }
  return true;
}

std::string TResultsManager::GetErrorText(const IPtr<ISchemeCheckerEventList>& Events) {
  return FSchemeCheckerMessager.GetTextByEvents(SCText(sctCalculationNotDone), "", Events);
}

std::string TResultsManager::GetErrorText() {
  auto results = FResults.Lock();
  return GetErrorText(results ? results->GetEvents() : nullptr);
}

std::string TResultsManager::GetWarningText(const IPtr<ISchemeCheckerEventList>& Events) {
  // Errors take precedence: a list with at least one error is worded as a calculation that was not
  // done, not as a warning.
  if (Events && Events->GetErrorCount() > 0) return GetErrorText(Events);
  // After a finished calculation (valid results) its findings are told, not asked about.
  auto results = FResults.Lock();
  const bool isAfterRun = results && results->GetIsValid();
  return FSchemeCheckerMessager.GetTextByEvents("", isAfterRun ? std::string() : SCText(sctContinueAnyway), Events);
}

std::string TResultsManager::GetWarningText() {
  auto results = FResults.Lock();
  return GetWarningText(results ? results->GetEvents() : nullptr);
}

// Does not ask for valid results, merely existing ones. Null means that no area belongs to the
// plate or, from the fallback, that its first area has no soil nodes.
IPtr<IResultsPlateAreaSummary> TResultsManager::GetPlateSummary(int32_t PlateIndex) {
  // An area without geometry also reports -1, so without this test such an area would be taken for
  // the plate's own.
  if (PlateIndex == -1) return nullptr;
  auto results = FResults.Lock();
  if (!results) return nullptr;
  IPtr<IResultsArea> area;
  for (int32_t a = 0; a < results->GetAreaCount() && !area; ++a)
    if (auto candidate = results->GetArea(a); candidate && plateIndexOf(candidate) == PlateIndex) area = candidate;
  if (!area) return nullptr;
  // A plate index beyond the result plates (results being repaired) has no resultants.
  IPtr<IResultsPlate> plate;
  if (PlateIndex >= 0 && PlateIndex < results->GetPlateCount()) plate = results->GetPlate(PlateIndex);
  // A plate that another plate carries has no iteration of its own.
  if (area->GetSubDataCount() == 0) return GetFallbackSummary(results, PlateIndex, plate);
  auto data = area->GetData();
  if (data->GetNodeCount() <= 0) return GetFallbackSummary(results, PlateIndex, plate);
  const auto nodeCount = size_t(data->GetNodeCount());
  std::vector<double> sp(nodeCount), sg(nodeCount), hc(nodeCount), fiX(nodeCount), fiY(nodeCount);
  for (size_t i = 0; i < nodeCount; ++i) {
    sp[i] = data->GetSp(int32_t(i));
    sg[i] = data->GetSg(int32_t(i));
    hc[i] = data->GetHc(int32_t(i));
    fiX[i] = data->GetFiX(int32_t(i));
    fiY[i] = data->GetFiY(int32_t(i));
  }
  auto mesh = area->GetMesh();
  // A finite-element plate of several areas holds its nodes in the plate's merged mesh.
  IPtr<IResultsMesh> dataMesh = mesh;
  // The node data can be integrated only over a mesh with as many points; the merged mesh replaces
  // the area's mesh when its count fits. If neither fits, the area's mesh stays.
  if (plate && (!mesh || size_t(mesh->GetPointCount()) != nodeCount))
    if (auto merged = plate->GetMesh(); merged && size_t(merged->GetPointCount()) == nodeCount) dataMesh = merged;
  const bool isFiniteElement = plate && plate->GetPlateType() == ptFiniteElement;
  const auto sgStat = TResultsStatistics::Of(sg), spStat = TResultsStatistics::Of(sp),
             hStat = TResultsStatistics::Of(hc);
  const double sgMean = TResultsAreaMean::Of(dataMesh, sg);
  // A finite-element plate bends between its nodes, so its mean takes the rotations along for the
  // cubic field; other plates are integrated linearly.
  const double spMean = isFiniteElement ? TResultsAreaMean::Of(dataMesh, sp, &fiX, &fiY)
                                        : TResultsAreaMean::Of(dataMesh, sp);
  return Make<TResultsPlateAreaSummary>(sgStat.Min, sgStat.Max, sgMean, ResultsGradientMax(mesh, sg), spStat.Min,
                                        spStat.Max, spMean, ResultsGradientMax(mesh, sp), hStat.Min, hStat.Max,
                                        hStat.Avg, plate ? plate->GetFz() : NaN, plate ? plate->GetMx() : NaN,
                                        plate ? plate->GetMy() : NaN);
}

// Rebuilds the summary from all areas of the plate, with settlements from the soil nodes and plate
// displacements from the plate's rigid motion. The caller has already found an area with this
// index, which is why the list is never empty at front().
IPtr<IResultsPlateAreaSummary> TResultsManager::GetFallbackSummary(const IPtr<IResults>& Results,
                                                                   int32_t PlateIndex,
                                                                   const IPtr<IResultsPlate>& Plate) {
  std::vector<IPtr<IResultsArea>> areas;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
    if (auto area = Results->GetArea(a); area && plateIndexOf(area) == PlateIndex) areas.push_back(area);
  auto firstSoil = areas.front()->GetSoil();
  if (!firstSoil || firstSoil->GetSoilNodeCount() == 0) return nullptr;

  const double uz0 = Plate ? Plate->GetUz0() : NaN, fiX = Plate ? Plate->GetFiX() : NaN,
               fiY = Plate ? Plate->GetFiY() : NaN;
  auto preCalc = Plate ? Plate->GetPreCalc() : nullptr;
  const double xc = preCalc ? preCalc->GetXc() : NaN, yc = preCalc ? preCalc->GetYc() : NaN;
  std::vector<double> sg, sp, h;
  TResultsAreaMean sgMean, spMean;
  double sgGrd = NaN, spGrd = NaN;
  for (const auto& area : areas) {
    auto soil = area->GetSoil();
    auto mesh = area->GetMesh();
    const int32_t count = soil ? soil->GetSoilNodeCount() : 0;
    const int32_t pointCount = mesh ? mesh->GetPointCount() : 0;
    std::vector<double> areaSg(static_cast<size_t>(count)), areaSp(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      auto node = soil->GetSoilNode(i);
      areaSg[size_t(i)] = node ? node->GetSettlement() : NaN;
      if (i < pointCount) {
        const common::TLPoint p = mesh->GetPoint(i);
        // Displacement of a rigid plane turned about the centre (xc, yc). With uz0 0.01, fiX
        // 0.001, fiY 0.002 and a point 3 along X and 2 along Y from the centre: 0.01 - 0.002 +
        // 0.006 = 0.014. Without a plate or its preliminary data the terms are NaN, and so is the
        // result.
        areaSp[size_t(i)] = uz0 - (p.Y - yc) * fiX + (p.X - xc) * fiY;
      } else {
        areaSp[size_t(i)] = NaN;
      }
      auto layerwise = common::Supports<IResultsSoilNodeLayerwiseSummation>(node);
      // A node without layerwise summation data support cannot give a depth, and the whole summary
      // is abandoned rather than returned with that node left out.
      if (!layerwise) throw common::ECEInvalidValue("TResultsManager.GetPlateAreaSummary->GetH: SoilNode");
      auto hcData = layerwise->GetHcData();
      h.push_back(hcData ? hcData->GetHc() : NaN);
    }
    // The largest gradient over every area of the plate (an area without nodes adds none).
    const auto keepLarger = [&mesh](double& Grd, const std::vector<double>& Values) {
      const double g = ResultsGradientMax(mesh, Values);
      // The first real gradient replaces the initial NaN; later ones must be larger.
      if (!std::isnan(g) && (std::isnan(Grd) || g > Grd)) Grd = g;
    };
    // Gradients and means are taken area by area, because node indices refer to the area's own
    // mesh. The values are pooled only afterwards, for the minimum and maximum over the plate.
    keepLarger(sgGrd, areaSg);
    keepLarger(spGrd, areaSp);
    sgMean.Add(mesh, areaSg);
    spMean.Add(mesh, areaSp);
    sg.insert(sg.end(), areaSg.begin(), areaSg.end());
    sp.insert(sp.end(), areaSp.begin(), areaSp.end());
  }
  const auto sgStat = TResultsStatistics::Of(sg), spStat = TResultsStatistics::Of(sp),
             hStat = TResultsStatistics::Of(h);
  return Make<TResultsPlateAreaSummary>(sgStat.Min, sgStat.Max, sgMean.Mean(), sgGrd, spStat.Min, spStat.Max,
                                        spMean.Mean(), spGrd, hStat.Min, hStat.Max, hStat.Avg, Plate ? Plate->GetFz() : NaN,
                                        Plate ? Plate->GetMx() : NaN, Plate ? Plate->GetMy() : NaN);
}

}  // namespace core
