// Irregular jet fields drawn any way: turned by any angle and moved to the site, a field keeps its outline and the
// values the calculation reads; outer columns a hair off their row settle the plate as the exact grid does.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.SourceData.Jet.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;
using common::TLPoint;

// p -> (X0, Y0) + R(Degrees) p, in long double, so that only the rounding of the result is left.
TLPoint placed(long double X, long double Y, double Degrees, double X0, double Y0) {
  const long double a = Degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
  return TLPoint::Make(double(X0 + c * X - s * Y), double(Y0 + s * X + c * Y));
}

// Two soils with columns of another modulus in each, so that the field is read triangle by triangle.
IPtr<IRuvoltProjectExt> projectWithSoils(double X0, double Y0) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::AddExampleGeology(project->GetModel(),
                              {{"1", "Суглинок", 19400, 20000, 12e6, 0.35}, {"2", "Песок", 19800, 20500, 25e6, 0.3}},
                              {{X0 - 5, Y0 - 5, 100.0, {4.0, 20.0}},
                               {X0 + 17, Y0 - 5, 100.0, {4.0, 20.0}},
                               {X0 + 17, Y0 + 17, 100.0, {4.0, 20.0}},
                               {X0 - 5, Y0 + 17, 100.0, {4.0, 20.0}}});
  return project;
}

void setColumns(const IPtr<IJetField>& Field, double Diameter, bool IsEqualLayers) {
  Field->SetZTop(99.0);
  Field->SetLength(6);
  for (int32_t i = 0; i < Field->GetJetSoilCount(); ++i) {
    Field->GetJetSoil(i)->SetDiameter(Diameter);
    Field->GetJetSoil(i)->SetDefMod(IsEqualLayers || i == 0 ? 2e8 : 3e8);
    Field->GetJetSoil(i)->SetWeight(21000);
  }
}

// ---------------------------------------------------------------------------------------------------------
// A field turned by any angle

struct TFieldValues {
  int32_t VertexCount = 0;
  double Area = 0;
  int32_t ColumnsOutside = 0;
};

// The columns on the border of an N × N grid of step 2 m and Inner columns at random places inside, turned by
// Degrees about the grid's centre, which stands at (X0, Y0). The border's rows are straight only up to the rounding
// of the turned coordinates; the inner columns make a triangulation that the turn does not change (a full grid of
// as many columns takes long to triangulate turned).
TFieldValues turnedField(int32_t N, int32_t Inner, double Degrees, double X0, double Y0) {
  const IPtr<IRuvoltProjectExt> project = projectWithSoils(X0, Y0);
  const auto field = project->GetModel()->GetJetFields()->AddNewIrregular();
  setColumns(field, 0.6, false);
  const double step = 2, half = step * (N - 1) / 2.0;
  std::vector<TLPoint> columns;
  for (int32_t j = 0; j < N; ++j)
    for (int32_t i = 0; i < N; ++i)
      if (i == 0 || j == 0 || i == N - 1 || j == N - 1) columns.push_back(placed(step * i - half, step * j - half, Degrees, X0, Y0));
  std::mt19937 random(5);
  std::uniform_real_distribution<double> inside(-half + 1, half - 1);
  for (int32_t k = 0; k < Inner; ++k) {
    const double x = inside(random), y = inside(random);
    columns.push_back(placed(x, y, Degrees, X0, Y0));
  }
  for (const TLPoint& p : columns) field->GetPilePointList()->AddNew(p.X, p.Y);
  TFieldValues r;
  const auto outline = field->GetField();
  if (!outline) return r;
  r.VertexCount = outline->GetPoints()->GetCount();
  r.Area = outline->GetArea();
  const std::vector<TLPoint> ring = common::RingOf(outline);
  for (const TLPoint& p : columns) r.ColumnsOutside += common::PlaceOfPoint(ring, p) == common::ppOutside;
  return r;
}

// The gift wrapping of the hull went round twice through the side columns of a field turned by 45° or 135° at the
// site (its rows straight only up to rounding), and the crossing test found no point inside that outline: the field
// fell out of a "valid" calculation. Measured on the old code with this field: at 45° and 135° at the site 20
// vertices, three times the area, 4 columns outside the outline.
TEST(TurnedJetField, OutlineDoesNotDependOnTheTurn) {
  const int32_t n = 60, inner = 150;
  const TFieldValues plain = turnedField(n, inner, 0, 0, 0);
  ASSERT_EQ(plain.VertexCount, 4);
  for (const double x0 : {0.0, 512345.678})
    for (const double degrees : {15.0, 30.0, 44.0, 45.0, 46.0, 90.0, 135.0, 137.3, 225.0}) {
      SCOPED_TRACE(::testing::Message() << degrees << "° at " << x0);
      const TFieldValues turned = turnedField(n, inner, degrees, x0, x0 * 11.7);
      EXPECT_EQ(turned.VertexCount, 4);
      EXPECT_NEAR(turned.Area, plain.Area, 1e-6 * plain.Area);
      EXPECT_EQ(turned.ColumnsOutside, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Outer columns a hair off their rows

// A finite-element plate 12 × 12 m under 100 kPa with 5 × 5 columns of 0.4 m on a 1.5 m grid under its middle;
// Offset moves the 12 outer columns between the corners inwards (outwards when negative).
TSettledPlates runPlate(TJetCalcMethod Method, bool IsEqualLayers, double Offset, double X0, double Y0) {
  const IPtr<IRuvoltProjectExt> project = projectWithSoils(X0, Y0);
  const auto model = project->GetModel();
  const auto plate = examples::AddRectanglePlate(model, "Плита", X0, Y0, X0 + 12, Y0 + 12, 99.0, 0.5);
  plate->SetPlateType(ptFiniteElement);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 100e3);
  const auto field = model->GetJetFields()->AddNewIrregular();
  setColumns(field, 0.4, IsEqualLayers);
  for (int32_t j = 0; j < 5; ++j)
    for (int32_t i = 0; i < 5; ++i) {
      double x = 3 + 1.5 * i, y = 3 + 1.5 * j;
      if ((i == 0 || i == 4) != (j == 0 || j == 4)) {
        x += i == 0 ? Offset : i == 4 ? -Offset : 0;
        y += j == 0 ? Offset : j == 4 ? -Offset : 0;
      }
      field->GetPilePointList()->AddNew(X0 + x, Y0 + y);
    }
  const auto settings = project->GetSettings();
  settings->GetPlate()->SetPlateType(ptFiniteElement);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(2.0);
  settings->GetModel()->SetJetCalcMethod(Method);
  return SettlePlates(project);
}

// Outwards, a side column became a corner of almost 180° of the hull, which the outline pushed out by the whole
// widening of a corner along its bisector; inwards, the side columns closed their row with slivers and kept half a
// cell. Measured on the old code (mesh side 1 m): reinforced soil −52 % at 1 µm and −56 % at 1 mm inwards, −4.3 %
// outwards (equal layers −7.7 % / −4.1 %); the conditional foundation refused the run («kA (JetFields[0]) задана
// некорректно»).
void expectSettlementOfTheExactGrid(TJetCalcMethod Method, bool IsEqualLayers) {
  const double x0 = 512300.25, y0 = 6012400.75;
  const TSettledPlates exact = runPlate(Method, IsEqualLayers, 0, x0, y0);
  ASSERT_EQ(exact.Failure, "");
  ASSERT_GT(exact.Mean, 0);
  for (const double offset : {1e-6, -1e-6, 1e-3, -1e-3}) {
    const TSettledPlates moved = runPlate(Method, IsEqualLayers, offset, x0, y0);
    ASSERT_EQ(moved.Failure, "") << offset;
    EXPECT_NEAR(moved.Mean, exact.Mean, 0.005 * exact.Mean) << offset;
  }
}

TEST(JetColumnsOffTheirRow, ReinforcedSoilSettlesAsTheExactGrid) { expectSettlementOfTheExactGrid(jcmMGSU, false); }
TEST(JetColumnsOffTheirRow, ReinforcedSoilOfEqualLayersSettlesAsTheExactGrid) {
  expectSettlementOfTheExactGrid(jcmMGSU, true);
}
TEST(JetColumnsOffTheirRow, ConditionalFoundationSettlesAsTheExactGrid) {
  expectSettlementOfTheExactGrid(jcmConditionalFoundation, false);
}
TEST(JetColumnsOffTheirRow, RigidStandingColumnsSettleAsTheExactGrid) {
  expectSettlementOfTheExactGrid(jcmRigidStanding, false);
}
TEST(JetColumnsOffTheirRow, ColumnsAsPilesSettleAsTheExactGrid) { expectSettlementOfTheExactGrid(jcmPile, false); }

// ---------------------------------------------------------------------------------------------------------
// A single row bent by its middle column

// The raft of the examples (finite elements, at the site, mesh side 3 m) over a row of five columns of 0.5 m, 3 m
// apart, across its middle, jet soil 250 MPa in every soil (IsEqualLayers) or 250 MPa and more below it; the
// middle column stands Bend off the row. Frame redraws the whole.
TSettledPlates runRow(bool IsEqualLayers, double Bend, const TPlaneTransform& Frame) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  examples::BuildRaftExample(project);
  project->GetSettings()->GetMesh()->SetSideSize(3);
  const auto model = project->GetModel();
  const auto field = model->GetJetFields()->AddNewIrregular();
  field->SetZTop(133.0);
  field->SetLength(9);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    field->GetJetSoil(i)->SetDiameter(0.5);
    field->GetJetSoil(i)->SetDefMod(IsEqualLayers ? 250e6 : 250e6 + 50e6 * i);
    field->GetJetSoil(i)->SetWeight(21000);
  }
  for (int32_t i = 0; i < 5; ++i) field->GetPilePointList()->AddNew(512609.0 + 3 * i, 6012709.0 + (i == 2 ? Bend : 0));
  project->GetSettings()->GetModel()->SetJetCalcMethod(jcmMGSU);
  TransformModel(model, Frame);
  return SettlePlates(project);
}

// A row was straight only within 1e-12 m: bent by a micrometre its columns made a field of slivers whose cells,
// and with them the widened outline, shrank to nothing; turned by an odd angle the straight row itself was
// refused («свая 1 лежит вне контура поля»); with jet soils unequal by layer a row took no part at all. Measured
// on the old code, mean / largest settlement: straight 7.54 / 8.58 mm; 1 µm, 1 mm and 1 cm off 7.98 / 9.74 mm,
// as without the row; 10 cm off 6.62 / 7.55 mm. A row no wider than a column has the row's outline, widened by
// the bend, and its columns are read one by one: the settlement follows the bend continuously (now 7.54 / 8.58,
// 7.54 / 8.58, 7.54 / 8.59, 7.58 / 8.68 mm).
TEST(JetColumnsInOneRow, ABendOfTheRowMovesTheSettlementContinuously) {
  constexpr double degree = std::numbers::pi / 180;
  struct TCase {
    const char* Name;
    bool IsEqualLayers;
    TPlaneTransform Frame;
  };
  const TCase cases[] = {{"equal layers at the site", true, {}},
                         {"equal layers turned 23.7°", true, {23.7 * degree, 512615, 6012709, 0, 0}},
                         {"unequal layers turned 45° and moved", false, {45 * degree, 512615, 6012709, -512000.5, 3.25}}};
  // The row takes part: the same plate without it settles more.
  const IPtr<IRuvoltProjectExt> without = Make<TProject>();
  examples::BuildRaftExample(without);
  without->GetSettings()->GetMesh()->SetSideSize(3);
  const TSettledPlates alone = SettlePlates(without);
  ASSERT_EQ(alone.Failure, "");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSettledPlates straight = runRow(c.IsEqualLayers, 0, c.Frame);
    ASSERT_EQ(straight.Failure, "");
    EXPECT_GT(alone.Mean, straight.Mean * 1.01);
    for (const double bend : {1e-6, 1e-3, 1e-2, 0.1}) {
      const TSettledPlates bent = runRow(c.IsEqualLayers, bend, c.Frame);
      ASSERT_EQ(bent.Failure, "") << bend;
      // The band around the row widens by the bend, a fraction Bend / d of its width, and the cells by as much:
      // the settlement moves by a part of that.
      const double tolerance = 1e-4 + 0.2 * bend / 0.5;
      EXPECT_NEAR(bent.Mean, straight.Mean, tolerance * straight.Mean) << bend;
      EXPECT_NEAR(bent.Max, straight.Max, tolerance * straight.Max) << bend;
    }
  }
}

}  // namespace
}  // namespace core::test
