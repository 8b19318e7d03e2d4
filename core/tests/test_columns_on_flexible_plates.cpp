// A column on a flexible plate: a node on the column and a node a hair beside it take the same stress and settle
// alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;

// The kernel of a point load against the point solution, and continuous in the node's place: on the load, 1e-7 mm
// beside it, 0.99, 1.01 and 1.5 mm from it, from 2 mm to 3 m down, at the site. Before, a node within 1 mm took
// the force spread over a 1 cm square by a three-point rule and one beyond it the point solution: at a shallow
// level they differed by the square's size.
TEST(PointLoadNearField, ThePointLoadKernelIsContinuousInTheNodesPlace) {
  const double px = 512345.678, py = 6012345.912, F = 1.6e6, turn = 0.37;
  const auto at = [&](double H, double DZ) {
    return TSolverStress::PointLoadKernel(px + H * std::cos(turn), py + H * std::sin(turn), px, py, F, DZ);
  };
  const auto exact = [&](double H, double DZ) {
    return std::min(F * DZ * DZ * DZ / std::pow(H * H + DZ * DZ, 2.5), F / 1e-4);
  };
  for (const double dz : {0.002, 0.005, 0.01, 0.05, 0.2, 1.0, 3.0}) {
    SCOPED_TRACE(dz);
    for (const double h : {0.0, 1e-10, 0.00099, 0.00101, 0.0015, 0.02, 0.3}) {
      // The place at the site is known to about 1e-10 m.
      const double expected = exact(std::max(h, 0.001), dz);
      EXPECT_NEAR(at(h, dz), expected, 1e-6 * expected) << h;
    }
    EXPECT_NEAR(at(0.00101, dz) / at(0.00099, dz), 1, 1e-3);
  }
}

// The flexible 30 × 18 m raft of these tests under 20 kPa with its four columns of 1.6 MN.
IPtr<IPlate> addRaftWithColumns(const IPtr<IModel>& Model) {
  const auto plate = AddConcretePlate(Model, ptFlexible);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const auto& [x, y] : {std::pair{15.0, 11.0}, {45.0, 11.0}, {45.0, 29.0}, {15.0, 29.0}}) outline->AddNew(x, y);
  Model->GetLoads()->GetPlateLoads()->AddNew(plate, 20e3);
  for (const auto& [x, y] : {std::pair{21.3, 17.1}, {21.0, 23.0}, {39.0, 17.0}, {39.0, 23.0}})
    Model->GetLoads()->GetPointLoads()->AddNew(x, y, 1.6e6, 0, 0);
  return plate;
}

// One pile of 0.5 m and 500 MPa, 12 m long, at (X, Y), calculated as a pile.
void addPileAt(TSyntheticRun& Run, double X, double Y) {
  const auto field = Run.Project->GetModel()->GetJetFields()->AddNewIrregular();
  field->GetPilePointList()->AddNew(X, Y);
  field->SetZTop(-2);
  field->SetLength(12);
  for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
    field->GetJetSoil(s)->SetDiameter(0.5);
    field->GetJetSoil(s)->SetDefMod(5e8);
  }
  Run.Project->GetSettings()->GetModel()->SetJetCalcMethod(jcmPile);
}

// A flexible 30 × 18 m raft under 20 kPa with four columns of 1.6 MN and a pile (which a flexible plate
// ignores, but whose node the mesh has) at D from a column: the largest settlement is that of the column's own
// place whether the node lies on the column or a few millimetres beside it (neighbouring within 1 %), at mesh
// sides 1–3 m, at the origin and turned at the site.
double largestWithAPileBesideAColumn(double Side, double D, const TPlaneTransform& Frame, std::string& Failure) {
  TSyntheticRun run(Side);
  const auto model = run.Project->GetModel();
  addRaftWithColumns(model);
  addPileAt(run, 21.3 + 0.6 * D, 17.1 + 0.8 * D);
  TransformModel(model, Frame);
  run.Execute();
  Failure = run.Failure;
  return run.Failure.empty() ? run.Results->GetResultsManager()->GetPlateSummary(0)->GetSpMax() : NAN;
}

TEST(ColumnOnAFlexiblePlate, ANodeOnTheColumnOrAHairBesideItSettlesAlike) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 30, 20, 512345.678, 6012345.912}};
  for (const auto& [side, frame] : {std::pair{2.0, 0}, std::pair{1.0, 1}, std::pair{3.0, 1}}) {
    SCOPED_TRACE("mesh " + std::to_string(side) + (frame ? ", turned at the site" : ""));
    double previous = NAN;
    for (const double d : frame ? std::vector<double>{0, 0.001, 0.005} : std::vector<double>{0, 1e-10, 0.0005, 0.001, 0.005}) {
      std::string failure;
      const double largest = largestWithAPileBesideAColumn(side, d, frames[frame], failure);
      ASSERT_EQ(failure, "") << d;
      if (std::isfinite(previous)) {
        EXPECT_NEAR(largest / previous, 1, 0.01) << d;
      }
      previous = largest;
    }
  }
}

// Newmark's corner factor of a uniformly loaded rectangle B × L at depth z (m = B / z, n = L / z): the stress
// under its corner over the pressure.
double newmarkCorner(double m, double n) {
  const double m2 = m * m, n2 = n * n, s = std::sqrt(m2 + n2 + 1);
  return (2 * m * n * s / (m2 + n2 + m2 * n2 + 1) * (m2 + n2 + 2) / (m2 + n2 + 1) +
          std::atan2(2 * m * n * s, m2 + n2 + 1 - m2 * n2)) /
         (4 * M_PI);
}

// A column's footprint against Newmark's rectangles (under its centre, its corner and a node outside it, made of
// signed rectangles), the point solution far off, the whole force through a level (the stress summed over a wide
// grid), and continuous across the footprint's edge.
TEST(ColumnFootprint, TheKernelIsTheLoadedSquare) {
  const double px = 512345.678, py = 6012345.912, F = 1.6e6, a = kColumnFootprintSide, q = F / (a * a);
  const auto sigma = [&](double DX, double DY, double DZ) {
    return kBoussinesqFactor * TSolverStress::ColumnFootprintKernel(px + DX, py + DY, px, py, F, DZ);
  };
  for (const double z : {0.01, 0.1, 0.2, 1.0, 5.0}) {
    SCOPED_TRACE(z);
    const double centre = 4 * q * newmarkCorner(a / 2 / z, a / 2 / z);
    EXPECT_NEAR(sigma(0, 0, z), centre, 1e-9 * centre);
    const double corner = q * newmarkCorner(a / z, a / z);
    // (The corner's place at the site is known to about 1e-10 m, where the stress falls steeply.)
    EXPECT_NEAR(sigma(a / 2, -a / 2, z), corner, 1e-7 * centre);
    // 0.3 m right of the centre and 0.05 m up: the rectangle from the node over [−0.4, −0.2] × [−0.15, 0.05].
    const auto rect = [&](double B, double L) { return q * newmarkCorner(B / z, L / z); };
    const double outside = rect(0.4, 0.15) - rect(0.2, 0.15) + rect(0.4, 0.05) - rect(0.2, 0.05);
    EXPECT_NEAR(sigma(0.3, 0.05, z), outside, 1e-9 * centre);
    // Continuous across the edge, on a side and at a corner.
    EXPECT_NEAR(sigma(a / 2 - 1e-9, 0, z) / sigma(a / 2 + 1e-9, 0, z), 1, 1e-6);
    EXPECT_NEAR(sigma(a / 2 - 1e-9, a / 2 - 1e-9, z) / sigma(a / 2 + 1e-9, a / 2 + 1e-9, z), 1, 1e-6);
  }
  // Far off the square is a point.
  const double r2 = 5.0 * 5.0 + 2.0 * 2.0;
  EXPECT_NEAR(sigma(3, 4, 2), kBoussinesqFactor * F * 8 / (r2 * r2 * std::sqrt(r2)), 2e-3 * sigma(3, 4, 2));
  // At its own level the column counts nothing (the level's row is the plate's own pressure), as a point.
  EXPECT_EQ(sigma(0.03, 0.01, 0), 0);
  EXPECT_EQ(sigma(0.3, 0.01, 0), 0);
  // Every level carries the force: the stress summed over 0.05 m cells of a 40 m square 1 m down.
  double sum = 0;
  const double h = 0.05;
  for (double x = -20 + h / 2; x < 20; x += h)
    for (double y = -20 + h / 2; y < 20; y += h) sum += sigma(x, y, 1) * h * h;
  EXPECT_NEAR(sum / F, 1, 2e-3);
}

// The total length of the edges of a mesh that only one triangle has: the mesh's outline, and any crack in it.
double openEdgeLength(const IPtr<IResultsMesh>& Mesh) {
  std::map<std::pair<int32_t, int32_t>, int> triangles;
  for (int32_t e = 0; e < Mesh->GetElemCount(); ++e) {
    const TMeshElem elem = Mesh->GetElem(e);
    const int32_t n[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
    for (int k = 0; k < 3; ++k) ++triangles[std::minmax(n[k], n[(k + 1) % 3])];
  }
  double length = 0;
  for (const auto& edge : triangles)
    if (edge.second == 1) {
      const common::TLPoint a = Mesh->GetPoint(edge.first.first), b = Mesh->GetPoint(edge.first.second);
      length += std::hypot(b.X - a.X, b.Y - a.Y);
    }
  return length;
}

// The raft of 30 × 18 m under 20 kPa with four 1.6 MN columns, and one more object at D from the first column
// along a slanted line: a pile (which a flexible plate ignores, but whose node the mesh has), the corner of a
// 6 × 4 m load of 50 kPa, or a second column of 0.2 MN.
enum class TBeside { Pile, LoadCorner, Column };

struct TLargestAndMean {
  double Largest = NAN, Mean = NAN;
  double OpenLength = NAN;  // the length of the mesh's edges that only one triangle has
};

TLargestAndMean settlementBesideAColumn(TBeside What, double Side, double D, const TPlaneTransform& Frame,
                                        std::string& Failure) {
  TSyntheticRun run(Side);
  const auto model = run.Project->GetModel();
  addRaftWithColumns(model);
  const auto loads = model->GetLoads();
  const double x = 21.3 + 0.6 * D, y = 17.1 + 0.8 * D;
  switch (What) {
    case TBeside::Pile: addPileAt(run, x, y); break;
    case TBeside::LoadCorner: {
      const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
      for (const auto& [u, v] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 4.0}, {0.0, 4.0}})
        polygon->GetPoints()->AddNew(x + u, y + v);
      loads->GetAreaLoads()->AddNew(polygon, -2, 50e3);
      break;
    }
    case TBeside::Column:
      loads->GetPointLoads()->AddNew(x, y, 0.2e6, 0, 0);
      break;
  }
  TransformModel(model, Frame);
  run.Execute();
  Failure = run.Failure;
  if (!run.Failure.empty()) return {};
  const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
  return {summary->GetSpMax(), summary->GetSpAvg(), openEdgeLength(run.Results->GetArea(0)->GetMesh())};
}

// The raft with a pile, a load corner or a second column moved from 0 to 3 m off the first column, past the
// snap (1 mm), at mesh sides 2 and 3 m, at the origin and turned at the site: every run valid, the mesh whole, and
// the largest and mean settlement continuous in the distance (neighbouring distances within 1 %). Before, the
// largest was whatever node sampled the column's spike (118 mm with no node nearer than the mesh, 674 mm with a
// pile node on the column) and one node on a column raised the mean by two thirds. The second column moves the
// largest by physics: it falls as the column moves off, and stays within 1 % while the distance is a hair.
// HairTolerance, MeanTolerance: the neighbouring means' bounds up to 2 cm and beyond.
void sweepBesideAColumn(TBeside What, const std::vector<double>& Distances, double HairTolerance = 0.01,
                        double MeanTolerance = 0.01) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 30, 20, 512345.678, 6012345.912}};
  std::vector<double> largestAt2;
  for (const auto& [side, frame] : {std::pair{2.0, 0}, std::pair{3.0, 1}}) {
    SCOPED_TRACE("mesh " + std::to_string(side) + (frame ? ", turned at the site" : ""));
    TLargestAndMean previous;
    for (size_t k = 0; k < Distances.size(); ++k) {
      const double d = Distances[k];
      SCOPED_TRACE(d);
      std::string failure;
      const TLargestAndMean now = settlementBesideAColumn(What, side, d, frames[frame], failure);
      ASSERT_EQ(failure, "");
      // The plate's mesh is whole: only the plate's outline has edges of one triangle.
      EXPECT_NEAR(now.OpenLength, 96, 1e-6);
      // The largest is the column's own settlement on any mesh.
      if (side == 2.0) largestAt2.push_back(now.Largest);
      else EXPECT_NEAR(now.Largest / largestAt2[k], 1, 0.005);
      if (k > 0) {
        EXPECT_NEAR(now.Mean / previous.Mean, 1, d <= 0.02 ? HairTolerance : MeanTolerance);
        if (What == TBeside::Column && d > 0.005 && d <= 1)
          EXPECT_LE(now.Largest, previous.Largest * (1 + 1e-6));
        else
          EXPECT_NEAR(now.Largest / previous.Largest, 1, 0.01);
      }
      previous = now;
    }
  }
}

// (A pile nearer than about 0.5 m puts its jet column under the column's node and changes its soil.)
TEST(ColumnOnAFlexiblePlate, APileBesideAColumnChangesNothingAbrupt) {
  sweepBesideAColumn(TBeside::Pile, {0, 1e-7, 0.00099, 0.00101, 0.005, 0.02, 0.1, 0.3});
}

// The mean follows the load as it moves through the rings round the column (their nodes give way to the
// load's outline) and as its own outline crosses the coarse mesh, which moves the mean of the plate with the
// same load and no columns by up to 4 % between the distances beyond 2 cm: 3 % there (on a mesh of 0.5 m the
// steps beyond 2 cm are 1.2 % at most). Before, turned at the site on the 3 m mesh the corner 5 mm off the
// column moved the mean by 1.1 %: the overlays left seven vertices on the load's side that no outline had, and
// the mesh split the side at them.
TEST(ColumnOnAFlexiblePlate, ALoadCornerBesideAColumnChangesNothingAbrupt) {
  sweepBesideAColumn(TBeside::LoadCorner, {0, 1e-7, 0.00099, 0.00101, 0.005, 0.02, 0.1, 0.3, 1, 3}, 0.01, 0.03);
}

// (The rings of the second column come in as it moves off the first: 1.2 % on the 3 m mesh at 1 m.)
TEST(ColumnOnAFlexiblePlate, ASecondColumnBesideAColumnChangesNothingAbrupt) {
  sweepBesideAColumn(TBeside::Column, {0, 1e-7, 0.00099, 0.00101, 0.005, 0.02, 0.1, 0.3, 1, 3}, 0.01, 0.015);
}

// Newmark's rectangles with signs: the stress at depth Z of pressure Q over [X1, X2] × [Y1, Y2], the node at
// the origin.
double rectangleStress(double Q, double X1, double X2, double Y1, double Y2, double Z) {
  const auto corner = [Z](double A, double B) {
    return (A < 0 ? -1 : 1) * (B < 0 ? -1 : 1) * newmarkCorner(std::fabs(A) / Z, std::fabs(B) / Z);
  };
  return Q * (corner(X2, Y2) - corner(X1, Y2) - corner(X2, Y1) + corner(X1, Y1));
}

// A rectangle [X1, X2] × [Y1, Y2] of pressure Q in the drawing's own frame.
struct TLoadedRectangle {
  double Q, X1, X2, Y1, Y2;
};

// The settlement of a flexible plate's run (drawn in Frame) under a column against the closed form: the node of
// the largest (Column −1) or the one nearest to column Column (Columns, in the drawing's frame) stands on a column
// (within the snap, where the column's node stands on a side) and its rows carry the stress of the loaded
// rectangles (Loads) and the columns' footprints, each by Newmark's corner factors; the layerwise summation of
// that stress over the node's own rows, moduli and compressible thickness gives its settlement within 1 %.
// As in the run, the loaded rectangles' stress is capped by the node's own pressure or a higher one about it. Own: the pressure of the base's own row (NaN: the row as the run has it); Rows: the rows' bound beyond 1 %, Pa.
// The node's settlement.
double expectTheLoadedSquaresUnderAColumn(TSyntheticRun& Run, const TPlaneTransform& Frame,
                                          const std::vector<std::pair<double, double>>& Columns,
                                          const std::vector<TLoadedRectangle>& Loads, double Own, int32_t Column = -1,
                                          double Rows = 500) {
  const auto area = Run.Results->GetArea(0);
  std::vector<std::pair<double, double>> placed;
  for (auto [cx, cy] : Columns) {
    Frame.Apply(cx, cy);
    placed.push_back({cx, cy});
  }
  const auto distance = [&](int32_t Node, const std::pair<double, double>& To) {
    const common::TLPoint p = area->GetMesh()->GetPoint(Node);
    return std::hypot(To.first - p.X, To.second - p.Y);
  };
  int32_t best = -1;
  for (int32_t i = 0; i < area->GetSoil()->GetSoilNodeCount(); ++i)
    if (best < 0 || (Column < 0 ? area->GetSoil()->GetSoilNode(i)->GetSettlement() >
                                      area->GetSoil()->GetSoilNode(best)->GetSettlement()
                                : distance(i, placed[size_t(Column)]) < distance(best, placed[size_t(Column)])))
      best = i;
  const double settlementAt = area->GetSoil()->GetSoilNode(best)->GetSettlement();
  if (Column < 0) {
    EXPECT_DOUBLE_EQ(settlementAt, Run.Results->GetResultsManager()->GetPlateSummary(0)->GetSpMax());
  }
  // The node on a column; its place in the drawing's own frame for the plate, which may be turned.
  const common::TLPoint at = area->GetMesh()->GetPoint(best);
  EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](const auto& C) { return distance(best, C) < 1e-3 + 1e-6; }))
      << at.X << " " << at.Y;
  const double c = std::cos(Frame.Angle), s = std::sin(Frame.Angle);
  const double ux = at.X - Frame.CentreX - Frame.ShiftX, uy = at.Y - Frame.CentreY - Frame.ShiftY;
  const double x = Frame.CentreX + ux * c + uy * s, y = Frame.CentreY - ux * s + uy * c;
  const auto node = common::Supports<IResultsSoilNodeLayerwiseSummation>(area->GetSoil()->GetSoilNode(best));
  if (!node) {
    ADD_FAILURE() << "no layerwise summation";
    return NAN;
  }
  // The footprints' sides run along the site's axes.
  const double a = kColumnFootprintSide, q = 1.6e6 / (a * a);
  const auto closedForm = [&](double Z) {
    if (!(Z > 1e-9)) return std::isnan(Own) ? node->GetLayer(0)->GetSzp1() : Own;  // the base's own row
    double sigma = 0;
    for (const TLoadedRectangle& r : Loads) sigma += rectangleStress(r.Q, r.X1 - x, r.X2 - x, r.Y1 - y, r.Y2 - y, Z);
    // The loaded surface's stress never exceeds the node's own pressure (the base's row), raised to a higher
    // pressure of the plate within Z of the node (falling to none at 2·Z); the columns' apart.
    const double own = node->GetLayer(0)->GetSzp1();
    double cap = own;
    for (const TLoadedRectangle& r : Loads) {
      double pressure = 0;
      for (const TLoadedRectangle& o : Loads)
        if (o.X1 <= (r.X1 + r.X2) / 2 && (r.X1 + r.X2) / 2 <= o.X2 && o.Y1 <= (r.Y1 + r.Y2) / 2 && (r.Y1 + r.Y2) / 2 <= o.Y2)
          pressure += o.Q;
      const double d = std::hypot(std::max({0.0, r.X1 - x, x - r.X2}), std::max({0.0, r.Y1 - y, y - r.Y2}));
      cap = std::max(cap, own + (pressure - own) * std::clamp(2 - d / Z, 0.0, 1.0));
    }
    sigma = std::min(sigma, cap);
    for (const auto& [cx, cy] : placed)
      sigma += rectangleStress(q, cx - at.X - a / 2, cx - at.X + a / 2, cy - at.Y - a / 2, cy - at.Y + a / 2, Z);
    return sigma;
  };
  EXPECT_GT(node->GetHcLayerIndex(), 0);
  const double base = node->GetLayer(0)->GetH1();
  double settlement = 0;
  for (int32_t k = 0; k <= node->GetHcLayerIndex(); ++k) {
    const auto layer = node->GetLayer(k);
    SCOPED_TRACE(layer->GetH2() - base);
    const double p1 = closedForm(layer->GetH1() - base), p2 = closedForm(layer->GetH2() - base);
    EXPECT_NEAR(layer->GetSzp2(), p2, 0.01 * p2 + Rows);
    // Above the unloading the layer's settlement grows by 0.8 / E a pascal of its mean stress.
    const double mean = (p1 + p2) / 2, used = (layer->GetSzp1() + layer->GetSzp2()) / 2;
    EXPECT_GT(std::min(mean, used), layer->GetSzgamma());
    settlement += layer->GetDS() + 0.8 * (mean - used) * layer->GetDH() / layer->GetE();
  }
  EXPECT_NEAR(node->GetSef(), node->GetLayer(node->GetHcLayerIndex())->GetS(), 1e-12);
  EXPECT_NEAR(settlementAt / settlement, 1, 0.01);
  return settlementAt;
}

// The largest settlement of the raft (turned at the site, mesh 2 m) stands on a column, and its rows carry the
// stress of the closed form: the plate's 20 kPa and the four columns' footprints.
TEST(ColumnOnAFlexiblePlate, TheLargestIsTheColumnsLoadedSquare) {
  const TPlaneTransform frame{13 * M_PI / 180, 30, 20, 512345.678, 6012345.912};
  TSyntheticRun run(2);
  const auto model = run.Project->GetModel();
  addRaftWithColumns(model);
  TransformModel(model, frame);
  run.Execute();
  ASSERT_EQ(run.Failure, "");
  expectTheLoadedSquaresUnderAColumn(run, frame, {{21.3, 17.1}, {21.0, 23.0}, {39.0, 17.0}, {39.0, 23.0}},
                                     {{20e3, 15, 45, 11, 29}}, 20e3);
}

// A column on a load's side or on the plate's outline, and at 0.5, 0.99, 1.01, 2 and 5 × the snap (1 mm) from
// it, at the origin and turned at the site: the column has its node (on the side, within the snap), so the
// settlement under it is its footprint's by the closed form and continuous in the distance (neighbours within
// 1 %). Before, a column on a side had no node and its peak was sampled a ring (0.1 m) away, 15 % lower.
// The first column is moved: off the left side of a 6 × 6 m load of 50 kPa (outside the load), or up from the
// plate's bottom side. The plate's loads are taken element by element, so the rows carry the closed form on the
// side and beyond it alike, and the node's surface value is the pressure about it, continuous as it leaves the
// side: the settlement goes on within 1 %. Before, the side's nodes carried the load's 70 kPa into the triangles
// beyond it, and beyond the snap the node's own 20 kPa capped the loaded triangles' stress in its rows: the
// settlement stepped by 3.6 %.
TEST(ColumnOnAFlexiblePlate, AColumnOnASideHasItsNode) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 30, 20, 512345.678, 6012345.912}};
  const double snap = 0.001;
  for (const bool isOutline : {false, true})
    for (const int frame : {0, 1}) {
      SCOPED_TRACE(std::string(isOutline ? "outline" : "load side") + (frame ? ", turned at the site" : ""));
      double previous = NAN;
      for (const double k : {0.0, 0.5, 0.99, 1.01, 2.0, 5.0}) {
        SCOPED_TRACE(k);
        TSyntheticRun run(2);
        const auto model = run.Project->GetModel();
        const auto plate = AddConcretePlate(model, ptFlexible);
        const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
        for (const auto& [x, y] : {std::pair{15.0, 11.0}, {45.0, 11.0}, {45.0, 29.0}, {15.0, 29.0}}) outline->AddNew(x, y);
        model->GetLoads()->GetPlateLoads()->AddNew(plate, 20e3);
        const double cx = 21.3 + (isOutline ? 0 : -k * snap), cy = isOutline ? 11 + k * snap : 17.1;
        const std::vector<std::pair<double, double>> columns{{cx, cy}, {21.0, 23.0}, {39.0, 17.0}, {39.0, 23.0}};
        for (const auto& [x, y] : columns) model->GetLoads()->GetPointLoads()->AddNew(x, y, 1.6e6, 0, 0);
        std::vector<TLoadedRectangle> loads{{20e3, 15, 45, 11, 29}};
        if (!isOutline) {
          loads.push_back({50e3, 21.3, 27.3, 14, 20});
          const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
          for (const auto& [u, v] : {std::pair{21.3, 14.0}, {27.3, 14.0}, {27.3, 20.0}, {21.3, 20.0}})
            polygon->GetPoints()->AddNew(u, v);
          model->GetLoads()->GetAreaLoads()->AddNew(polygon, -2, 50e3);
        }
        TransformModel(model, frames[frame]);
        run.Execute();
        ASSERT_EQ(run.Failure, "");
        const double under = expectTheLoadedSquaresUnderAColumn(run, frames[frame], columns, loads, NAN, 0, 500);
        if (std::isfinite(previous)) {
          EXPECT_NEAR(under / previous, 1, 0.01);
        }
        previous = under;
      }
    }
}


// A triangle under a constant pressure in closed form against Newmark's rectangles: a rectangle of 3 × 2 m cut
// along a diagonal into two triangles, turned by 13° and 45° at the site, under a node inside, on a side, on a
// corner, a hair beyond a side and far off, from 1 mm to 30 m down; the sum over the plane of the kernel's stress
// is the pressure.
TEST(UniformTriangleKernel, TwoTrianglesAreNewmarksRectangle) {
  const double ox = 512345.678, oy = 6012345.912;
  for (const double turn : {0.0, 13 * M_PI / 180, M_PI / 4}) {
    SCOPED_TRACE(turn);
    const double c = std::cos(turn), s = std::sin(turn);
    const auto place = [&](double U, double V) { return std::pair{ox + U * c - V * s, oy + U * s + V * c}; };
    const double u1 = -1.2, u2 = 1.8, v1 = -0.7, v2 = 1.3;
    const auto [ax, ay] = place(u1, v1);
    const auto [bx, by] = place(u2, v1);
    const auto [cx, cy] = place(u2, v2);
    const auto [dx, dy] = place(u1, v2);
    const double t1x[3] = {ax, bx, cx}, t1y[3] = {ay, by, cy}, t2x[3] = {ax, dx, cx}, t2y[3] = {ay, dy, cy};
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {u2, 0.3}, {u1, v1}, {u2 + 1e-3, 0.3}, {0.4, v2 - 1e-7}, {9.0, -7.0}})
      for (const double z : {0.001, 0.01, 0.2, 1.0, 5.0, 30.0}) {
        SCOPED_TRACE(::testing::Message() << u << " " << v << " z " << z);
        const auto [x, y] = place(u, v);
        const double sigma = kBoussinesqFactor * (TSolverStress::UniformTriangleKernel(x, y, t1x, t1y, z) +
                                                  TSolverStress::UniformTriangleKernel(x, y, t2x, t2y, z));
        const double expected = rectangleStress(1, u1 - u, u2 - u, v1 - v, v2 - v, z);
        // The place at the site is known to about 1e-9 m, on a side the stress changes by about 1 / (π·z) a metre.
        EXPECT_NEAR(sigma, expected, 1e-9 / z + 1e-9 * expected);
      }
  }
}

// The raft of 30 × 18 m under 20 kPa with a 6 × 6 m load of 50 kPa, meshed by Side, and a node drawn (by a
// column of 1 N, whose footprint presses nothing worth counting) at D left of the load's left side, outside
// it. Its settlement, the plate's largest and mean, and the node's rows.
struct TSideSweep {
  double Node = NAN, Largest = NAN, Mean = NAN;
  double OpenLength = NAN;  // the length of the mesh's edges that only one triangle has
  std::vector<double> Depths, Rows;  // below the base, and the rows' Szp
  double X = NAN, Y = NAN;           // the node in the drawing's own frame
};

TSideSweep settlementBesideALoadsSide(double Side, double D, bool IsLoadMoved, const TPlaneTransform& Frame,
                                      std::string& Failure) {
  TSyntheticRun run(Side);
  const auto model = run.Project->GetModel();
  const auto plate = AddConcretePlate(model, ptFlexible);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const auto& [x, y] : {std::pair{15.0, 11.0}, {45.0, 11.0}, {45.0, 29.0}, {15.0, 29.0}}) outline->AddNew(x, y);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 20e3);
  const double nodeX = IsLoadMoved ? 21.3 : 21.3 - D, loadX = IsLoadMoved ? 21.3 + D : 21.3, nodeY = 17.1;
  model->GetLoads()->GetPointLoads()->AddNew(nodeX, nodeY, 1.0, 0, 0);
  const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
  for (const auto& [u, v] : {std::pair{0.0, 14.0}, {6.0, 14.0}, {6.0, 20.0}, {0.0, 20.0}})
    polygon->GetPoints()->AddNew(loadX + u, v);
  model->GetLoads()->GetAreaLoads()->AddNew(polygon, -2, 50e3);
  TransformModel(model, Frame);
  run.Execute();
  Failure = run.Failure;
  if (!run.Failure.empty()) return {};
  double px = nodeX, py = nodeY;
  Frame.Apply(px, py);
  const auto area = run.Results->GetArea(0);
  int32_t best = -1;
  double nearest = INFINITY;
  for (int32_t i = 0; i < area->GetMesh()->GetPointCount(); ++i) {
    const common::TLPoint p = area->GetMesh()->GetPoint(i);
    if (const double d = std::hypot(p.X - px, p.Y - py); d < nearest) nearest = d, best = i;
  }
  EXPECT_LT(nearest, 1e-3 + 1e-6);
  const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
  TSideSweep result;
  result.Node = area->GetSoil()->GetSoilNode(best)->GetSettlement();
  result.Largest = summary->GetSpMax();
  result.Mean = summary->GetSpAvg();
  result.OpenLength = openEdgeLength(area->GetMesh());
  const auto node = common::Supports<IResultsSoilNodeLayerwiseSummation>(area->GetSoil()->GetSoilNode(best));
  if (node && node->GetLayerCount() > 0) {
    const double base = node->GetLayer(0)->GetH1();
    for (int32_t k = 0; k < node->GetLayerCount(); ++k) {
      result.Depths.push_back(node->GetLayer(k)->GetH2() - base);
      result.Rows.push_back(node->GetLayer(k)->GetSzp2());
    }
  }
  // The node's place in the drawing's frame.
  const common::TLPoint at = area->GetMesh()->GetPoint(best);
  const double c = std::cos(Frame.Angle), s = std::sin(Frame.Angle);
  const double ux = at.X - Frame.CentreX - Frame.ShiftX, uy = at.Y - Frame.CentreY - Frame.ShiftY;
  result.X = Frame.CentreX + ux * c + uy * s;
  result.Y = Frame.CentreY - ux * s + uy * c;
  return result;
}

// A node at D outside a load's side, on the side (and within the snap, 1 mm), a hair beyond the snap and on to an
// element away: its rows are Newmark's for the plate's and the load's rectangles (within 2 % up to 1 cm from the
// side, and within 1 % from 4 m down, below the first rows, which follow the surface value, wherever the node
// is), and its settlement, the plate's largest and mean are continuous near the side (neighbours within 1 %, the
// node and the largest 1.5 % from 5 mm to 1 cm); meshes of 2 m and 1 m agree on the side; the plate's mesh has no
// crack. At the origin and turned 13° at the site; moving the load instead gives the same. Before, the node's own
// pressure stepped from the load's 70 kPa to the 20 kPa beyond as it left the side, and as the surface value and the
// bound of its rows it took the load's half out of every row near the top: 13.7 mm on the side, 2.4 mm a hair beyond
// it. And the load moved by half a millimetre at the site left a vertex on the side of one piece of the plate only:
// the two pieces' meshes split the load's side at points of their own, the mesh cracked along it (12 m of edges of
// one triangle) and the mean stepped by 1.3 %.
TEST(LoadSideOnAFlexiblePlate, ANodeAHairOffALoadsSideSettlesAsOneOnIt) {
  const TPlaneTransform frames[] = {{}, {13 * M_PI / 180, 30, 20, 512345.678, 6012345.912}};
  const double snap = 0.001;
  struct TCase {
    double Side;
    bool IsLoadMoved;
    int Frame;
  };
  double onTheSide[2] = {NAN, NAN};
  for (const TCase& c : {TCase{2, false, 0}, TCase{2, false, 1}, TCase{1, false, 1}, TCase{2, true, 1}}) {
    SCOPED_TRACE(::testing::Message() << "mesh " << c.Side << (c.IsLoadMoved ? ", the load moved" : ", the node moved")
                                      << (c.Frame ? ", turned at the site" : ""));
    TSideSweep previous;
    for (const double d : {0.0, 0.5 * snap, 0.99 * snap, 1.01 * snap, 1.5 * snap, 2 * snap, 5 * snap, 0.01, 0.1,
                           c.Side / 2, c.Side}) {
      SCOPED_TRACE(d);
      std::string failure;
      const TSideSweep now = settlementBesideALoadsSide(c.Side, d, c.IsLoadMoved, frames[c.Frame], failure);
      ASSERT_EQ(failure, "");
      ASSERT_FALSE(now.Rows.empty());
      // The plate's mesh is whole: only the plate's outline has edges of one triangle.
      EXPECT_NEAR(now.OpenLength, 96, 1e-6);
      const double loadX = c.IsLoadMoved ? 21.3 + d : 21.3;
      for (size_t k = 0; k < now.Rows.size(); ++k) {
        const double z = now.Depths[k];
        if (z > 10) break;
        SCOPED_TRACE(z);
        const double newmark = rectangleStress(20e3, 15 - now.X, 45 - now.X, 11 - now.Y, 29 - now.Y, z) +
                               rectangleStress(50e3, loadX - now.X, loadX + 6 - now.X, 14 - now.Y, 20 - now.Y, z);
        if (z >= 4 || d <= 0.01) {
          EXPECT_NEAR(now.Rows[k] / newmark, 1, z >= 4 ? 0.01 : 0.02);
        }
      }
      if (d == 0) onTheSide[c.Side == 1] = now.Node;
      if (std::isfinite(previous.Node) && d <= 0.01) {
        // From 5 mm to 1 cm the distance doubles and the node leaves the side's near field, where the settlement
        // falls off from the side with a steep (logarithmic) slope: there the step allowed is 1.5 %.
        const double step = d <= 5 * snap ? 0.01 : 0.015;
        EXPECT_NEAR(now.Node / previous.Node, 1, step);
        EXPECT_NEAR(now.Largest / previous.Largest, 1, step);
        EXPECT_NEAR(now.Mean / previous.Mean, 1, 0.01);
      }
      previous = now;
    }
  }
  EXPECT_NEAR(onTheSide[1] / onTheSide[0], 1, 0.005);
}

}  // namespace
}  // namespace core::test
