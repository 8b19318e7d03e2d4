/*
 * Turns the jet columns of each calculation area into result piles and works out the stiffness
 * each contributes under a plate. For every pile the order is fixed: it gets a position and a
 * borehole, then its layers are cut from that borehole, and only then is its stiffness computed,
 * because the formulas read the top layer and the borehole averages. Stiffness is either one
 * number per pile or a row of an inverted flexibility matrix that couples the piles of one area.
 * The plates' pile lists are gathered area by area and tested for stability last. A stop request
 * ends the work early without an error.
 */
#include "RuvoltCore.Solver.Pile.h"

#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "Common.Helper.Float.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Types.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.SourceData.ColumnRow.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Pile.h"

namespace core {

using common::ECEInvalidValue;
using common::IPtr;
using common::Supports;
using common::TFloatHelper;
using common::isZero;

namespace {

// Value above Than at the default resolution (values equal at that resolution are not above).
bool isAbove(double Value, double Than) { return common::compareValue(Value, Than) == 1; }

double kv(double Nu) { return 2.82 - 3.78 * Nu + 2.18 * Nu * Nu; }

// Pi / 4, which turns a squared diameter into a circle's area: a diameter of 1.2 gives about 1.13.
constexpr double cQuarterPi = 0.78539816339744830963;

// The calculation geometry placed the piles: some area holds a special vertex that names its pile.
bool isPlacedByGeometry(const IPtr<IResults>& Results) {
  for (int32_t i = 0; i < Results->GetAreaCount(); ++i)
    if (const IPtr<IResultsArea> area = Results->GetArea(i)) {
      const IPtr<IResultsGeometry> geometry = area->GetGeometry();
      for (int32_t k = 0; k < geometry->GetSpecialVertexCount(); ++k)
        if (geometry->GetSpecialVertexField(k) >= 0) return true;
    }
  return false;
}

}  // namespace

TSolverPile::TSolverPile(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
                         const IPtr<ISettings>& ASettings)
    : FModel(AModel), FCalculatedData(ACalculatedData), FSettings(ASettings) {}

double TSolverPile::GetK(const IPtr<IPile>& Pile) { return CalcK(GetStiffnessData(Pile)); }

// Applies only where a cluster matrix will really be built; other methods and single piles pass
// whatever their number. FillPiles calls it once the count of an area is known and before
// AddKData, so an oversized matrix is refused with a readable message before it is allocated. An
// estimate exactly at the bound is accepted.
void TSolverPile::CheckClusterSize(const IPtr<IModel>& Model, const IPtr<ISettings>& Settings, int32_t PlateIndex,
                                   int32_t PileCount) {
  const IPtr<ISettingsModel> model = Settings->GetModel();
  const TJetCalcMethod method = model->GetJetCalcMethod();
  if ((method != jcmRigidStanding && method != jcmPile) || model->GetPileCountType() != pctCluster) return;
  const double memory = ClusterMemoryOf(PileCount);
  if (!(memory > MaxClusterMemory)) return;
  throw ECalcBalance(
      fmt::format("Сваи поля Jet в сетке {} рассчитываются кустом: {} свай потребовали бы около {:.1f} ГБ памяти "
                  "(матрица куста растёт как квадрат числа свай), а расчёт куста принимает не более {:.0f} ГБ. "
                  "Выберите в настройках модели расчёт свай по одной или уменьшите число свай под плитой. "
                  "Расчёт остановлен.",
                  AreaNameOf(Model, PlateIndex), PileCount, memory / 1e9, MaxClusterMemory / 1e9),
      std::string());
}

void TSolverPile::Solve(const IPtr<IModel>& Model, const IPtr<IResults>& Results) {
  // A null Model means the model given at construction.
  const IPtr<IModel> model = Model ? Model : FModel;
  // Taken flags outlive the loop, so a pile on the border of two areas goes to the earlier one and
  // is not made twice.
  std::vector<std::vector<bool>> taken;
  // A pile at a column takes the column's borehole, which holds the same data.
  TColumnBoreholes columns(Results);
  for (int32_t i = 0; i < Results->GetAreaCount(); ++i) {
    if (IsStopped()) return;
    const IPtr<IResultsArea> area = Results->GetArea(i);
    if (!area) continue;  // an entry cleared with the results
    FillPiles(model, Results, i, taken, &columns);
    const int32_t plateIndex = area->GetGeometry()->GetPlateIndex();
    // Runs after the area's piles are complete. An area outside the plates has index -1, and its
    // piles stay in the area's own list.
    if (plateIndex != -1) Results->GetPlate(plateIndex)->GetPiles()->AddList(area->GetPiles());
  }
  Check(Results);
}

// Has two ways to find the piles of an area: from the special vertices when the geometry has
// placed them, otherwise by testing each field's pile points against the area. Both end with the
// size check and then the stiffnesses, which need the full list because cluster values depend on
// every pile of the area.
void TSolverPile::FillPiles(const IPtr<IModel>& Model, const IPtr<IResults>& Results, int32_t AreaIndex,
                            std::vector<std::vector<bool>>& Taken, TColumnBoreholes* Columns) {
  const TJetCalcMethod method = FSettings->GetModel()->GetJetCalcMethod();
  if (method != jcmRigidStanding && method != jcmPile) return;
  const IPtr<IResultsArea> area = Results->GetArea(AreaIndex);
  if (!area) return;
  const IPtr<IResultsGeometry> geometry = area->GetGeometry();
  const IPtr<IResultsPileList> piles = area->GetPiles();
  const IPtr<IJetFieldList> fields = Model->GetJetFields();
  // The head is set at the field's top level. The borehole must be attached before the layers are
  // filled, and the same borehole object serves both, so the later averages and the layer cuts
  // rest on the same soil.
  const auto addPile = [&](const IPtr<IJetField>& Field, double X, double Y) {
    const IPtr<IResultsPileEditable> pile =
        Supports<IResultsPileEditable>(piles->AddNew(area->GetMesh(), X, Y, Field->GetZTop()));
    pile->SetAreaID(AreaIndex);
    const IPtr<IBorehole> made = FCalculatedData->GetBoreholeData()->CreateVirtualBorehole(X, Y, false);
    const IPtr<IBorehole> borehole = Columns ? Columns->Share(made) : made;
    if (!borehole) throw ECEInvalidValue("TSolverPile.FillPiles: Borehole");
    pile->GetPile()->SetBorehole(borehole);
    FillPileLayersByBorehole(pile->GetPile(), borehole, Field);
  };
  // The question is put to all areas, not just this one. An area without special vertices in a
  // placed geometry therefore gets no piles, instead of falling through to the scan and taking
  // piles that belong to a neighbour.
  if (isPlacedByGeometry(Results)) {
    // The calculation geometry placed every pile once, snapped, in the area that holds it: the k-th pile of the
    // area is its k-th special vertex.
    for (int32_t k = 0; k < geometry->GetSpecialVertexCount(); ++k) {
      if (IsStopped()) return;
      const int32_t f = geometry->GetSpecialVertexField(k);
      // In a placed geometry every special vertex of the area must name an existing field and a
      // pile; anything else raises rather than being skipped, which keeps pile k and special
      // vertex k in step.
      if (f < 0 || f >= fields->GetCount() || geometry->GetSpecialVertexPile(k) < 0)
        throw ECEInvalidValue("TSolverPile.FillPiles: SpecialVertexField");
      const IPtr<common::IKVPoint> point = geometry->GetSpecialVertex(k);
      addPile(fields->GetItem(f), point->GetX(), point->GetY());
    }
    CheckClusterSize(Model, FSettings, geometry->GetPlateIndex(), piles->GetCount());
    AddKData(piles);
    return;
  }
  // Only ever grows, so the flags set by earlier areas survive the call.
  if (Taken.size() < size_t(fields->GetCount())) Taken.resize(size_t(fields->GetCount()));
  for (int32_t f = 0; f < fields->GetCount(); ++f) {
    const IPtr<IJetField> field = fields->GetItem(f);
    std::vector<bool>& taken = Taken[size_t(f)];
    if (taken.size() < size_t(field->GetPileCount())) taken.resize(size_t(field->GetPileCount()), false);
    for (int32_t j = 0; j < field->GetPileCount(); ++j) {
      if (IsStopped()) return;
      if (taken[size_t(j)]) continue;
      const IPtr<common::IKVPoint> point = field->GetPilePoint(j);
      const double x = point->GetX(), y = point->GetY();
      if (!geometry->IsContainPoint(x, y)) continue;
      // Without placed piles a column gets one mesh node, in the first area that contains it.
      taken[size_t(j)] = true;
      addPile(field, x, y);
    }
  }
  CheckClusterSize(Model, FSettings, geometry->GetPlateIndex(), piles->GetCount());
  AddKData(piles);
}

// Gives the pile one layer per stretch of soil it crosses, with the diameter and modulus the field
// defines for that soil. The head may be level with the borehole's top but not above it, since
// there would be no soil to take values from.
void TSolverPile::FillPileLayersByBorehole(const IPtr<IPile>& Pile, const IPtr<IBorehole>& Borehole,
                                           const IPtr<IJetField>& JetField) {
  if (isAbove(PileHeadOf(Pile).Z, TopZOf(*Borehole)))
    throw ECEInvalidValue("TSolverPile.FillPileLayersByBorehole: Pile.Position.Z > Borehole.Position.Z");
  const double head = JetField->GetZTop();
  const double toe = head - JetField->GetLength();
  const std::vector<TPileSegment> segments = GetColumnSegments(Borehole, head, toe);
  std::vector<TPileLayerValues> layers;
  layers.reserve(segments.size());
  const TBoreholeLayerReader soilLayers(Borehole);
  const IPtr<ISoilList> soils = FModel->GetGeology()->GetSoils();
  for (const auto& [layerIndex, length] : segments) {
    if (layerIndex < 0 || layerIndex >= soilLayers.SoilCount())
      throw ECEInvalidValue("TSolverPile.FillPileLayersByBorehole: SoilLayer");
    // The jet soils are looked up by the soil's position in the model's soil list, so the two
    // lists must run in the same order. A soil missing from the list gives a negative index and
    // raises.
    const int32_t soilIndex = soils->IndexOf(soilLayers.Soil(layerIndex));
    if (soilIndex < 0 || soilIndex >= JetField->GetJetSoilCount())
      throw ECEInvalidValue("TSolverPile.FillPileLayersByBorehole: JetSoil");
    const IPtr<IJetSoil> jetSoil = JetField->GetJetSoil(soilIndex);
    layers.push_back({jetSoil->GetDiameter(), jetSoil->GetDefMod(), length});
  }
  SetPileLayersOf(Pile, layers);
}

// Cuts the column at the layer boundaries between head and toe. With the borehole top at 100,
// layers 3 and 5 thick, head 98 and toe 92, the levels kept are 98, 97 and 92, and the result is
// layer 0 with length 1 and layer 1 with length 5.
std::vector<TPileSegment> TSolverPile::GetColumnSegments(const IPtr<IBorehole>& Borehole, double Head, double Toe) {
  const double z0 = TopZOf(*Borehole);
  const TBoreholeLayerReader soilLayers(Borehole);
  std::vector<double> candidates = {z0, Head, Toe};
  double depth = 0;
  for (int32_t i = 0; i < soilLayers.SoilCount(); ++i) {
    depth += soilLayers.L(i);
    candidates.push_back(z0 - depth);
  }
  std::vector<double> levels;
  for (double level : candidates)
    if (Toe <= level && level <= Head) levels.push_back(level);
  // The walk below goes from the head down, so the levels must descend; a rising order would give
  // negative lengths. Duplicates arise when the head or toe lies on a layer boundary.
  levels = TFloatHelper::Sort(TFloatHelper::DeleteDuplicates(levels), false);
  std::vector<TPileSegment> result;
  double prev = Head;
  for (double level : levels) {
    // The layer is looked up at the middle of the piece, because a depth exactly on a boundary
    // could belong to either layer.
    const int32_t index = soilLayers.IndexByH(z0 - (prev + level) / 2);
    const double length = prev - level;
    prev = level;
    // Neighbouring pieces in the same layer are joined. The first level is normally the head
    // itself, which gives a piece of zero length that must not start a segment.
    if (!result.empty() && result.back().first == index)
      result.back().second += length;
    else if (!isZero(length))
      result.emplace_back(index, length);
  }
  return result;
}

// Collects what the stiffness formulas need. The diameter and modulus of the top layer stand for
// the whole column, even where lower layers differ.
TPileStiffnessData TSolverPile::GetStiffnessData(const IPtr<IPile>& Pile) {
  TPileStiffnessData d;
  d.L = Pile->GetLength();
  // A column without length has no stiffness: the formulas would divide 0 by 0.
  if (!(d.L > 0) || isZero(d.L)) throw ECEInvalidValue("TSolverPile.CalcK: Pile.Length");
  const TPileLayerValues top = PileLayerValuesOf(Pile, 0);
  d.D = top.Diameter;
  d.E = top.DefMod;
  const IPtr<IBoreholeCalculator> borehole = Supports<IBoreholeCalculator>(Pile->GetBorehole());
  if (!borehole) throw ECEInvalidValue("TSolverPile.CalcK: Pile.Borehole");
  // Depth of the head below the borehole's top; the averages are asked by depth, not by level.
  const double h0 = TopZOf(*borehole) - PileHeadOf(Pile).Z;
  d.A = cQuarterPi * d.D * d.D;
  d.Nu1 = borehole->GetAvgNuByH(h0, h0 + d.L);
  d.G1 = borehole->GetAvgShearMod(h0, h0 + d.L);
  // The first pair of averages covers the column's length, the second the soil below the toe down
  // to half a length more. A head at depth 2 with length 10 uses 2 to 12 and then 12 to 17.
  d.Nu2 = borehole->GetAvgNuByH(h0 + d.L, h0 + 1.5 * d.L);
  d.G2 = borehole->GetAvgShearMod(h0 + d.L, h0 + 1.5 * d.L);
  FAverageCallCount += 4;
  return d;
}

// Returns load per unit settlement of one column standing alone. Nothing is checked here: zero
// moduli or a logarithm of a small argument can give an infinite, NaN or negative result, which
// checkedK rejects in the callers that store or invert it.
double TSolverPile::CalcK(const TPileStiffnessData& Data) {
  const TPileStiffnessData& d = Data;
  switch (FSettings->GetModel()->GetPileType()) {
    case ptFloating: {
      // Stiffness of the column relative to the soil. As it grows, lambda1 tends to 1 and the last
      // term of beta to 0, so beta tends to betaS and compression of the column itself stops
      // mattering.
      const double chi = d.E * d.A / (d.G1 * d.L * d.L);
      const double betaS = 0.17 * std::log(kv((d.Nu1 + d.Nu2) / 2) * d.G1 * d.L / (d.G2 * d.D));
      const double alphaS = 0.17 * std::log(kv(d.Nu1) * d.L / d.D);
      const double chi75 = 2.12 * std::pow(chi, 0.75);
      const double lambda1 = chi75 / (1 + chi75);
      const double beta = betaS / lambda1 + (1 - betaS / alphaS) / chi;
      return d.G1 * d.L / beta;
    }
    // Two flexibilities in series, the soil under the toe and the shortening of the column, so the
    // result is softer than either alone. The simple variant below keeps only the shortening.
    case ptStanding: return 1 / (0.22 / (d.G2 * d.D) + d.L / (d.E * d.A));
    case ptStandingSimple: return d.E * d.A / d.L;
  }
  throw ECEInvalidValue("TPileSettlementSolver.CalcK: FSettings.Model.PileType");
}

// Settlement that a unit load on the column described by Data causes at distance a. It fades with
// the logarithm and is cut to zero where x reaches 1, so there is no jump and no negative
// influence. With a kv of 2, equal shear moduli and length 10 the reach is 10; at distance 5, x is
// 2 and the result is about 0.118 / (G1 * L). The distance must be above zero.
double TSolverPile::GetDelta(const TPileStiffnessData& Data, double a) {
  const TPileStiffnessData& d = Data;
  const double x = kv((d.Nu1 + d.Nu2) / 2) * d.G1 * d.L / (2 * d.G2 * a);
  if (!isAbove(x, 1)) return 0;
  return 0.17 * std::log(x) / (d.G1 * d.L);
}

namespace {

// A single-pile stiffness that can become a spring: finite and above zero.
double checkedK(double K) {
  // The negated comparison also catches NaN, and isZero rejects positive values too small to
  // divide by.
  if (!std::isfinite(K) || !(K > 0) || isZero(K)) throw ECEInvalidValue("TSolverPile.AddKData: K");
  return K;
}

}  // namespace

// Writes each pile's stiffness entries: slot, index of the pile it refers to within the area's
// list, value. A single pile has one entry that names itself; in a cluster pile i gets row i of
// the matrix, one entry for every pile of the area.
void TSolverPile::AddKData(const IPtr<IResultsPileList>& ResPiles) {
  const int32_t n = ResPiles->GetCount();
  switch (FSettings->GetModel()->GetPileCountType()) {
    case pctSingle:
      for (int32_t i = 0; i < n; ++i) {
        const IPtr<IResultsPileEditable> pile = Supports<IResultsPileEditable>(ResPiles->GetItem(i));
        const double k = checkedK(GetK(pile->GetPile()));
        pile->SetPileCount(1);
        pile->SetPileData(0, i, k);
      }
      return;
    case pctCluster: {
      const common::TDenseMatrix kc = CalcKs_Cluster(ResPiles);
      // A stopped calculation returns a matrix of another size; the piles are then left without
      // entries.
      if (kc.size() != size_t(n)) return;  // stopped
      for (int32_t i = 0; i < n; ++i) {
        if (IsStopped()) return;
        const IPtr<IResultsPileEditable> pile = Supports<IResultsPileEditable>(ResPiles->GetItem(i));
        pile->SetPileCount(n);
        for (int32_t j = 0; j < n; ++j) pile->SetPileData(j, j, kc[size_t(i)][size_t(j)]);
      }
      return;
    }
  }
  throw ECEInvalidValue("TSolverPile.AddKData: FSettings.Model.PileCountType");
}

// Builds the flexibility matrix, settlement of pile i under a unit load on pile j, and inverts it
// to get stiffnesses. For two piles with 0.01 on the diagonal and 0.002 off it, the inverse has
// about 104.2 on the diagonal and -20.8 off it.
common::TDenseMatrix TSolverPile::CalcKs_Cluster(const IPtr<IResultsPileList>& ResPiles) {
  const size_t n = size_t(ResPiles->GetCount());
  if (n == 0) return {};
  // The soil averages of every pile once: the flexibility entries of a column all use the same values.
  std::vector<TPileStiffnessData> data(n);
  std::vector<common::TLPoint> positions(n);
  for (size_t i = 0; i < n; ++i) {
    if (IsStopped()) return {};
    const IPtr<IPile> pile = ResPiles->GetItem(int32_t(i))->GetPile();
    data[i] = GetStiffnessData(pile);
    const TPileHead head = PileHeadOf(pile);
    positions[i] = common::TLPoint::Make(head.X, head.Y);
  }
  common::TDenseMatrix f(n, common::TDenseVector(n, 0.0));
  for (size_t i = 0; i < n; ++i) {
    const double k = CalcK(data[i]);
    // Raised separately so that a zero stiffness is reported under this method's name; NaN is let
    // through to checkedK on the next line.
    if (!std::isnan(k) && isZero(k)) throw ECEInvalidValue("TSolverPile.CalcKs_Cluster: CurrK");
    f[i][i] = 1 / checkedK(k);
  }
  for (size_t i = 0; i < n; ++i) {
    if (IsStopped()) return {};
    for (size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const double a = std::hypot(positions[i].X - positions[j].X, positions[i].Y - positions[j].Y);
      // Two columns at one place would couple without bound.
      if (isZero(a)) throw ECEInvalidValue("TSolverPile.CalcKs_Cluster: a");
      // Uses the data of the loaded pile j, so the matrix need not be symmetric when the columns
      // or their soil differ.
      f[i][j] = GetDelta(data[j], a);
    }
  }
  return common::SLAUSolver().GaussInverse(f, FStop);
}

// A plate on its columns alone turns about a row of them, straight or bent: the columns must leave the row by
// the row rule of the jet stage (ColumnRowOf) and by a third of the plate's reach across it, not merely make a
// triangle of some area.
bool TSolverPile::IsStable(const IPtr<IResultsPileList>& Piles, const IPtr<IPlate>& Plate) {
  const int32_t n = Piles->GetCount();
  // A plate without columns is not judged here and counts as stable, while one or two columns
  // always lie in a row and fail.
  if (n == 0) return true;
  if (n < 3) return false;
  std::vector<common::TPoint2D> points;
  points.reserve(size_t(n));
  // NaN marks that no diameter has been seen yet, so the first pile's value is taken whatever it
  // is.
  double diameter = std::numeric_limits<double>::quiet_NaN();
  for (int32_t i = 0; i < n; ++i) {
    const IPtr<IPile> pile = Piles->GetItem(i)->GetPile();
    const TPileHead head = PileHeadOf(pile);
    points.push_back(common::TPoint2D::Make(head.X, head.Y));
    if (const double d = pile->GetMaxDiameter(); std::isnan(diameter) || d > diameter) diameter = d;
  }
  TColumnRow row = ColumnRowOf(points, diameter);
  if (Plate) row.ReachOfPlate(*Plate);
  return row.HoldsPlate();
}

// Applies only to the method in which the plate stands on its columns alone. It needs the complete
// pile lists of the plates, so Solve calls it after the loop over the areas.
void TSolverPile::Check(const IPtr<IResults>& Results) {
  if (FSettings->GetModel()->GetJetCalcMethod() != jcmRigidStanding) return;
  // All failing plates are gathered first, so that one event names them all instead of only the
  // first.
  std::vector<int32_t> failing;
  const IPtr<IPlateList> modelPlates = FModel->GetPlates();
  for (int32_t j = 0; j < Results->GetPlateCount(); ++j) {
    // Results plate j is model plate j.
    const IPtr<IPlate> plate = j < modelPlates->GetCount() ? modelPlates->GetItem(j) : nullptr;
    if (!IsStable(Results->GetPlate(j)->GetPiles(), plate)) failing.push_back(j);
  }
  if (failing.empty()) return;
  const IPtr<IResultsEditable> results = Supports<IResultsEditable>(Results);
  if (!results) throw ECEInvalidValue("TSolverPile.Check: Results");
  if (!results->GetEvents()) results->SetEvents(common::Make<TSCEventList>());
  const IPtr<common::IModelObjectList> evil = common::Make<common::TModelObjectList>();
  for (int32_t j : failing) evil->Add(modelPlates->GetItem(j));
  // The event goes into the results before the exception leaves, because the exception text does
  // not say which plates failed.
  results->GetEvents()->Add(common::Make<TSCEvent>(scecError, scetJetOfPlateInvalid, evil));
  throw EPlatePilesInvalid("TSolverPile.Check: WrongPlateIDs");
}

}  // namespace core
