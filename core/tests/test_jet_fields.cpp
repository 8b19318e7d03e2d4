// Jet grouting: jet soils, regular and irregular jet fields (cell areas, outlines, composite values,
// staleness) and the list of jet fields kept in step with the soil table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "GeologyStandIn.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;
using core::test::TGeologyStandIn;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = std::numbers::pi;
const double Sqrt3 = std::sqrt(3.0);

// A model of a geology and a jet-field list; the rest of the model is not needed here.
class TJetModel : public TInterfacedObject, public virtual IModel {
 public:
  explicit TJetModel(const IPtr<INotifier>& ANotifier)
      : FGeology(Make<TGeologyStandIn>(ANotifier)),
        FJetFields(Make<TJetFieldList>(ANotifier, IPtr<IModel>(static_cast<IModel*>(this)))) {}
  RV_INTERFACES(TInterfacedObject, IModel)
  IPtr<IGeology> GetGeology() override { return FGeology; }
  IPtr<IJetFieldList> GetJetFields() override { return FJetFields; }
  IPtr<IPlateList> GetPlates() override { throw ENotImplemented("not in the double"); }
  IPtr<ILoadCollection> GetLoads() override { throw ENotImplemented("not in the double"); }
  IPtr<IBoundaryConditions> GetBoundaryConditions() override { throw ENotImplemented("not in the double"); }

 private:
  IPtr<TGeologyStandIn> FGeology;
  IPtr<IJetFieldList> FJetFields;
};

struct JetTest : TNotifierFixture, ::testing::Test {
  IPtr<TJetModel> Model = Make<TJetModel>(Notifier);
  IPtr<ISoilList> Soils = Model->GetGeology()->GetSoils();
  IPtr<IJetFieldList> Fields = Model->GetJetFields();

  IPtr<ISoil> AddSoil(double DefMod) {
    IPtr<ISoil> soil = Soils->CreateNewEmpty();
    soil->SetDefMod(DefMod);
    Soils->Add(soil);
    return soil;
  }
  static void SetPolygon(const IPtr<IJetField>& Field, const std::vector<TLPoint>& Points) {
    for (const TLPoint& p : Points) Field->GetField()->GetPoints()->AddNew(p.X, p.Y);
  }
  static void AddPiles(const IPtr<IJetFieldIrregular>& Field, const std::vector<TLPoint>& Points) {
    for (const TLPoint& p : Points) Field->GetPilePointList()->AddNew(p.X, p.Y);
  }
  static bool IsStale(const IPtr<IJetField>& Field) {
    return dynamic_cast<TJetField*>(Field.get())->GetIsPilesChanged();
  }
  static std::vector<TLPoint> OutlineOf(const IPtr<IJetField>& Field) {
    std::vector<TLPoint> result;
    if (auto field = Field->GetField())
      for (const auto& p : field->GetPoints()->ToArray()) result.push_back(TLPoint::Make(p->GetX(), p->GetY()));
    return result;
  }
};

// A grid of nx by ny points of step s from (x0, y0); every odd row shifted by Shift.
std::vector<TLPoint> gridOf(int nx, int ny, double s, double x0, double y0, double rowStep, double shift) {
  std::vector<TLPoint> result;
  for (int k = 0; k < ny; ++k)
    for (int j = 0; j < nx; ++j) result.push_back(TLPoint::Make(x0 + j * s + (k % 2 ? shift : 0), y0 + k * rowStep));
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Jet soils

TEST_F(JetTest, JetSoilSettersSendOnlyRealChanges) {
  auto list = Make<TJetSoilList>(Notifier);
  IPtr<IJetSoil> row = list->CreateNewEmpty(nullptr);
  EXPECT_TRUE(std::isnan(row->GetDiameter()) && std::isnan(row->GetDefMod()) && std::isnan(row->GetWeight()));
  Recorder->Events.clear();
  row->SetDiameter(NaN);
  row->SetDefMod(NaN);
  EXPECT_TRUE(Recorder->Events.empty());
  std::vector<double> seen;
  Recorder->OnEvent = [&](const common::test::TEventRec& e) { seen.push_back(*static_cast<double*>(e.Param)); };
  row->SetDiameter(0.6);
  row->SetDiameter(0.6 * (1 + 1e-14));
  row->SetDefMod(1e8);
  row->SetWeight(21000);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{101, 101, 102, 102, 103, 103}));
  EXPECT_EQ(seen, (std::vector<double>{0.6, 0.6, 1e8, 1e8, 21000, 21000}));
}

TEST_F(JetTest, SmallestAndLargestDiameterSkipMissingOnes) {
  struct Row {
    std::vector<double> Diameters;
    double Min, Max;
  };
  const Row rows[] = {{{0.6, NaN, 0.5}, 0.5, 0.6},
                      {{0.6, 0.5, NaN}, 0.5, 0.6},
                      {{NaN, 0.4}, 0.4, 0.4},
                      {{NaN, 0.8, NaN, 0.3, 1.2}, 0.3, 1.2},
                      {{NaN}, NaN, NaN},
                      {{}, NaN, NaN}};
  for (const Row& row : rows) {
    auto list = Make<TJetSoilList>(nullptr);
    for (double d : row.Diameters) list->AddNew(nullptr, d, NaN, NaN);
    EXPECT_TRUE(TFloatHelper::SameValue(list->GetMinDiameter(), row.Min)) << row.Diameters.size();
    EXPECT_TRUE(TFloatHelper::SameValue(list->GetMaxDiameter(), row.Max)) << row.Diameters.size();
  }
}

TEST_F(JetTest, JetSoilCloneSharesTheRows) {
  auto list = Make<TJetSoilList>(Notifier);
  list->AddNewEmpty(nullptr);
  list->AddNewEmpty(nullptr);
  IPtr<IJetSoilList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  clone->GetItem(1)->SetDiameter(0.8);
  EXPECT_EQ(list->GetItem(1)->GetDiameter(), 0.8);
  EXPECT_TRUE(SameObject(list->GetItem(0), clone->GetItem(0)));
}

// ---------------------------------------------------------------------------------------------------------
// Composite values

TEST_F(JetTest, CompositeValuesOfAPileAgainstTheFormulas) {
  AddSoil(10e6);
  IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
  SetPolygon(field, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  field->GetJetSoil(0)->SetDiameter(0.6);
  field->GetJetSoil(0)->SetDefMod(100e6);
  ASSERT_GT(field->GetPileCount(), 0);
  const double es = 10e6, ej = 100e6, ac = 4.0, ap = Pi * 0.36 / 4;
  EXPECT_NEAR(field->GetCellArea(3), ac, 1e-12);
  EXPECT_NEAR(field->GetPileArea(0), 0.282743, 1e-6);
  EXPECT_NEAR(field->GetReinforcedDefMod(0, 0), (ej * ap + es * (ac - ap)) / ac, 1e-6);
  EXPECT_NEAR(field->GetReinforcedDefMod(0, 0) / 1e6, 16.3617, 1e-4);
  const double kPile = ac / (ap + es / ej * (ac - ap));
  EXPECT_NEAR(field->GetStressPileCoeff(0, 0), kPile, 1e-12);
  EXPECT_NEAR(field->GetStressPileCoeff(0, 0), 6.11182, 1e-5);
  EXPECT_NEAR(field->GetStressSoilCoeff(0, 0), 0.611182, 1e-6);
  // A regular field answers the same everywhere, also outside its polygon.
  EXPECT_EQ(field->GetReinforcedDefModAt(0, -50, 70), field->GetReinforcedDefMod(0, 0));
  EXPECT_EQ(field->GetStressSoilCoeffAt(0, 5, 5), field->GetStressSoilCoeff(0, 0));
  EXPECT_EQ(field->GetCellAreaAt(-50, 70), 4.0);
  EXPECT_TRUE(std::isnan(field->GetPileAreaAt(-50, 70)));
  EXPECT_EQ(field->GetPileAreaAt(5, 5), 0.0);
  // Share of the plan covered by columns of the largest diameter.
  EXPECT_NEAR(field->GetJetRatio(), field->GetPileCount() * ap / 100, 1e-12);
}

TEST_F(JetTest, CompositeValuesBalanceOnRandomInputs) {
  std::mt19937 random(15);
  std::uniform_real_distribution<double> modulus(1e6, 1e9), area(0.01, 10);
  for (int i = 0; i < 200; ++i) {
    const double es = modulus(random), ej = modulus(random), ac = area(random), ap = area(random) * ac / 10.5;
    const double kPile = TJetField::StressPileCoeff(ej, es, ap, ac), kSoil = TJetField::StressSoilCoeff(ej, es, ap, ac);
    EXPECT_NEAR(kPile * ap / ac + kSoil * (ac - ap) / ac, 1.0, 1e-12);
    EXPECT_NEAR(kSoil, kPile * es / ej, 1e-12 * kPile * es / ej);
    // The mean stress over the cell under the same settlement: modulus × strain, shared by area.
    EXPECT_NEAR(TJetField::ReinforcedDefMod(ej, es, ap, ac), (ej * ap + es * (ac - ap)) / ac, 1e-6);
  }
  // A column larger than its cell is cut to it; a column filling its cell leaves the ratio of stresses.
  EXPECT_EQ(TJetField::ReinforcedDefMod(100e6, 10e6, 5, 4), 100e6);
  EXPECT_EQ(TJetField::StressPileCoeff(100e6, 10e6, 5, 4), 1.0);
  EXPECT_NEAR(TJetField::StressSoilCoeff(100e6, 10e6, 5, 4), 0.1, 1e-15);
  // Equal moduli: the soil as it was, both coefficients 1.
  EXPECT_NEAR(TJetField::ReinforcedDefMod(10e6, 10e6, 1, 4), 10e6, 1e-6);
  EXPECT_NEAR(TJetField::StressPileCoeff(10e6, 10e6, 1, 4), 1.0, 1e-15);
  EXPECT_NEAR(TJetField::StressSoilCoeff(10e6, 10e6, 1, 4), 1.0, 1e-15);
  // A cell without area gives no value.
  EXPECT_TRUE(std::isnan(TJetField::ReinforcedDefMod(10e6, 10e6, 1, 0)));
  EXPECT_TRUE(std::isnan(TJetField::StressSoilCoeff(10e6, 10e6, 0, 0)));
}

TEST_F(JetTest, FieldWithoutPilesAnswersNaN) {
  AddSoil(10e6);
  IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
  EXPECT_EQ(field->GetZTop(), 100.0);
  EXPECT_EQ(field->GetLength(), 1.0);
  EXPECT_TRUE(IsStale(field));
  EXPECT_TRUE(std::isnan(field->GetReinforcedDefMod(0, 0)));
  EXPECT_TRUE(std::isnan(field->GetStressPileCoeff(0, 0)));
  EXPECT_TRUE(std::isnan(field->GetJetRatio()));
  EXPECT_FALSE(field->GetField());
  EXPECT_FALSE(field->IsContainedIn(-100, -100, 100, 100, true));
  EXPECT_TRUE(std::isnan(field->DistanceTo(0, 0)));
  EXPECT_TRUE(std::isnan(field->GetCellAreaAt(0, 0)));
  EXPECT_TRUE(std::isnan(field->GetPileAreaAt(0, 0)));
  EXPECT_EQ(field->GetMeshData()->GetTriangleCount(), 0);
  EXPECT_EQ(field->GetShortCaption(), "Поле Jet 1");
}

// ---------------------------------------------------------------------------------------------------------
// Cell areas

TEST_F(JetTest, RegularCellAreaByGridKind) {
  IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
  SetPolygon(field, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(field->GetConfigurationType(), ctQuad);
  EXPECT_EQ(field->GetStep(), 2.0);
  EXPECT_EQ(field->GetCellArea(0), 4.0);
  field->GetPileCount();
  EXPECT_FALSE(IsStale(field));
  field->SetConfigurationType(ctTriangle);
  EXPECT_TRUE(IsStale(field));
  EXPECT_NEAR(field->GetCellArea(0), 2 * Sqrt3, 1e-12);
  EXPECT_NEAR(field->GetCellArea(0), 3.4641, 1e-4);
  // A regular field has no triangles.
  EXPECT_EQ(field->GetTriangleCount(), 0);
  EXPECT_EQ(field->GetAllMeshArea(), 0.0);
  EXPECT_TRUE(std::isnan(dynamic_cast<TJetField*>(field.get())->GetCellAreaAvg()));
}

// Inner piles of a square grid get s², of a staggered grid √3/2·s²; the test grids are placed at the origin and
// at site coordinates.
TEST_F(JetTest, IrregularCellAreasOfInnerPiles) {
  struct Row {
    double X0, Y0, Step;
    bool IsQuad;
  };
  const Row rows[] = {{0, 0, 1.5, true}, {0, 0, 1.2, false}, {512345.6, 6123456.7, 1.2, true}};
  for (const Row& row : rows) {
    IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
    const double rowStep = row.IsQuad ? row.Step : row.Step * Sqrt3 / 2;
    AddPiles(field, gridOf(6, 6, row.Step, row.X0, row.Y0, rowStep, row.IsQuad ? 0 : row.Step / 2));
    const double expected = row.IsQuad ? row.Step * row.Step : Sqrt3 / 2 * row.Step * row.Step;
    for (int k = 1; k < 5; ++k)
      for (int j = 1; j < 5; ++j) EXPECT_NEAR(field->GetCellArea(k * 6 + j), expected, 1e-9) << row.X0 << " " << k << " " << j;
    // The triangles tile the square hull of the grid.
    if (row.IsQuad) {
      EXPECT_NEAR(field->GetAllMeshArea(), 25 * row.Step * row.Step, 1e-6) << row.X0;
    }
  }
}

TEST_F(JetTest, CornerPileOfOneTriangleGetsTwiceItsArea) {
  IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
  AddPiles(field, {{0, 0}, {4, 0}, {1, 3}});
  ASSERT_EQ(field->GetTriangleCount(), 1);
  for (int p = 0; p < 3; ++p) EXPECT_NEAR(field->GetCellArea(p), 12.0, 1e-12);
  EXPECT_NEAR(dynamic_cast<TJetField*>(field.get())->GetCellAreaAvg(), 12.0, 1e-12);
}

// A pile without coordinates stays out of the triangulation; the triangles still name pile indices.
TEST_F(JetTest, PilesWithoutCoordinatesAreLeftOut) {
  IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
  AddPiles(field, {{0, 0}, {NaN, 2}, {4, 0}, {4, 3}, {0, 3}});
  ASSERT_EQ(field->GetTriangleCount(), 2);
  for (int t = 0; t < 2; ++t) {
    const TLTriangle tr = field->GetTriangle(t);
    for (int id : {tr.Point1ID, tr.Point2ID, tr.Point3ID}) EXPECT_NE(id, 1);
  }
  EXPECT_NEAR(field->GetAllMeshArea(), 12.0, 1e-12);
  EXPECT_EQ(field->GetCellArea(1), 0.0);
  EXPECT_EQ(field->GetMeshData()->GetTriangleCount(), 2);
  // On a line once the invalid pile is skipped.
  IPtr<IJetFieldIrregular> line = Fields->AddNewIrregular();
  AddPiles(line, {{0, 0}, {NaN, NaN}, {2, 0}, {5, 0}});
  int32_t minIndex, maxIndex;
  TLPoint u;
  ASSERT_TRUE(dynamic_cast<TJetFieldIrregular*>(line.get())->IsPilesOnLine(minIndex, maxIndex, u));
  EXPECT_EQ(minIndex, 0);
  EXPECT_EQ(maxIndex, 3);
}

// ---------------------------------------------------------------------------------------------------------
// Irregular outlines

TEST_F(JetTest, DegenerateOutlinesOfOnePileAndOfALine) {
  AddSoil(10e6);
  struct Row {
    std::vector<TLPoint> Piles;
    double Diameter;
    double Area, Cell;
  };
  const Row rows[] = {{{{5, 5}}, 0.6, 1.44, 1.44},
                      {{{5, 5}}, NaN, 4.0, 4.0},
                      {{{0, 0}, {3, 0}}, 0.5, 4.0, 2.0},
                      {{{1.5, 0}, {0, 0}, {3, 0}}, 0.5, 4.0, 4.0 / 3},
                      {{{0, 0}, {1.8, 2.4}, {3.6, 4.8}}, 0.5, 7.0, 7.0 / 3}};
  for (const Row& row : rows) {
    IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
    field->GetJetSoil(0)->SetDiameter(row.Diameter);
    AddPiles(field, row.Piles);
    ASSERT_TRUE(field->GetField()) << row.Piles.size();
    EXPECT_NEAR(field->GetField()->GetArea(), row.Area, 1e-12) << row.Piles.size();
    EXPECT_NEAR(field->GetCellArea(0), row.Cell, 1e-12) << row.Piles.size();
    EXPECT_FALSE(dynamic_cast<TJetFieldIrregular*>(field.get())->GetIsComplex());
  }
  // The square is centred on the pile; the rectangle runs between the outermost piles, half width d.
  IPtr<IJetFieldIrregular> one = Fields->AddNewIrregular();
  one->GetJetSoil(0)->SetDiameter(0.6);
  AddPiles(one, {{5, 5}});
  const std::vector<TLPoint> square = OutlineOf(one);
  ASSERT_EQ(square.size(), 4u);
  EXPECT_NEAR(square[0].X, 4.4, 1e-12);
  EXPECT_NEAR(square[2].Y, 5.6, 1e-12);
  IPtr<IJetFieldIrregular> three = Fields->AddNewIrregular();
  three->GetJetSoil(0)->SetDiameter(0.5);
  AddPiles(three, {{1.5, 0}, {0, 0}, {3, 0}});
  const std::vector<TLPoint> rectangle = OutlineOf(three);
  ASSERT_EQ(rectangle.size(), 4u);
  double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
  for (const TLPoint& p : rectangle) {
    xMin = std::min(xMin, p.X), xMax = std::max(xMax, p.X), yMin = std::min(yMin, p.Y), yMax = std::max(yMax, p.Y);
  }
  EXPECT_NEAR(xMin, -0.5, 1e-12);
  EXPECT_NEAR(xMax, 3.5, 1e-12);
  EXPECT_NEAR(yMin, -0.5, 1e-12);
  EXPECT_NEAR(yMax, 0.5, 1e-12);
}

// Five columns of 0.5 m, 3 m apart, the middle one Bend off their row (a row up to half the spacing, 1.5 m): the
// outline is the hull widened by d with square ends, for the straight row the rectangle d beyond the columns along
// and across it, 13 × 1 m, shared by the five. A bend adds the hull's triangle, 6·Bend, and lengthens the two long
// sides (each of √(36 + Bend²)): the outline grows by about that and keeps a disc of d about every column. At the
// origin and at the site, turned by an odd angle.
TEST_F(JetTest, ARowKeepsTheOutlineAroundItsColumnsWhateverItsBend) {
  AddSoil(10e6);
  for (const double degrees : {0.0, 23.7})
    for (const TLPoint origin : {TLPoint::Make(0, 0), TLPoint::Make(512345.678, 6012345.912)})
      for (const double bend : {0.0, 1e-6, 1e-3, 0.01, 0.1, 0.4, 1.0, 1.4}) {
        SCOPED_TRACE(::testing::Message() << "bend " << bend << ", " << degrees << "° at " << origin.X);
        const double a = degrees * std::numbers::pi / 180;
        IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
        field->GetJetSoil(0)->SetDiameter(0.5);
        std::vector<TLPoint> centres;
        for (int32_t i = 0; i < 5; ++i) {
          const double u = 3 * i, v = i == 2 ? bend : 0;
          centres.push_back(TLPoint::Make(origin.X + std::cos(a) * u - std::sin(a) * v,
                                          origin.Y + std::sin(a) * u + std::cos(a) * v));
          field->GetPilePointList()->AddNew(centres.back().X, centres.back().Y);
        }
        const auto inner = dynamic_cast<TJetFieldIrregular*>(field.get());
        int32_t first, last;
        TLPoint u;
        EXPECT_TRUE(inner->IsPilesOnLine(first, last, u));
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 4);
        EXPECT_FALSE(inner->GetIsComplex());
        EXPECT_EQ(field->GetTriangleCount(), 0);
        ASSERT_TRUE(field->GetField());
        // The area relative to the first vertex, in long double.
        const std::vector<TLPoint> outline = OutlineOf(field);
        long double twice = 0;
        for (size_t k = 0; k < outline.size(); ++k) {
          const TLPoint p = outline[k], q = outline[(k + 1) % outline.size()];
          twice += ((long double)p.X - outline[0].X) * ((long double)q.Y - outline[0].Y) -
                   ((long double)q.X - outline[0].X) * ((long double)p.Y - outline[0].Y);
        }
        const double area = double(std::fabs(twice) / 2);
        const double grown = 6 * bend + 0.5 * (2 * std::sqrt(36 + bend * bend) - 12);
        EXPECT_GE(area, 13 + grown - 0.25 * bend - 1e-6);
        EXPECT_LE(area, 13 + grown + 0.25 * bend + 1e-6);
        for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(field->GetCellArea(i), area / 5, 1e-9 * area);
        // A disc of d about every column lies inside the outline.
        for (const TLPoint& c : centres)
          for (int32_t k = 0; k < 32; ++k) {
            const double t = 2 * Pi * k / 32;
            const TLPoint p = TLPoint::Make(c.X + 0.4999 * std::cos(t), c.Y + 0.4999 * std::sin(t));
            EXPECT_TRUE(field->GetField()->IsContainPoint(p.X, p.Y, 0)) << k;
          }
      }
}

// A V of five columns 3 m apart, d 0.5 m, whose middle column goes through the diameter (the old threshold), the
// row's tolerance (1.5 m) and a diameter beyond it (where the field has only its own cells): the outline's area and
// the cells of the columns change in proportion to the width, as the outline's widening passes from d to half the
// side of the mean cell over that diameter. On the old code the diameter was the threshold between the band and the bare hull with its own cells,
// and everything jumped there.
TEST_F(JetTest, TheOutlineAndTheCellsPassContinuouslyFromRowToField) {
  AddSoil(10e6);
  struct TValues {
    double Area = 0, CellAvg = 0;
    std::vector<double> Cells;
  };
  const auto valuesAt = [&](double Width) {
    IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
    field->GetJetSoil(0)->SetDiameter(0.5);
    for (int32_t i = 0; i < 5; ++i) field->GetPilePointList()->AddNew(3 * i, i == 2 ? Width : 0);
    TValues v;
    v.Area = field->GetField()->GetArea();
    for (int32_t i = 0; i < 5; ++i) {
      v.Cells.push_back(field->GetCellArea(i));
      v.CellAvg += v.Cells.back() / 5;
    }
    return v;
  };
  for (const double width : {0.5, 1.5, 2.0})
    for (const double step : {1e-4, 1e-2}) {
      SCOPED_TRACE(::testing::Message() << "width " << width << " ± " << step);
      const TValues below = valuesAt(width * (1 - step)), above = valuesAt(width * (1 + step));
      // The V's triangle moves by 6 m² per metre of width, the widening of its 26 m of outline by up to 2 m per
      // metre (from 0.5 m to about 1.2 m over a diameter): some 60 m² per metre at most, a jump none.
      const double bound = 60 * 2 * step * width;
      EXPECT_NEAR(above.Area, below.Area, bound);
      EXPECT_NEAR(above.CellAvg, below.CellAvg, bound);
      for (size_t i = 0; i < below.Cells.size(); ++i) EXPECT_NEAR(above.Cells[i], below.Cells[i], bound) << i;
    }
}

// The hull pushed out along each vertex's outer bisector by √(2·mean)/2; the bisectors are computed here.
TEST_F(JetTest, ComplexOutlineIsThePushedOutHull) {
  for (const TLPoint origin : {TLPoint::Make(0, 0), TLPoint::Make(512345.6, 6123456.7)}) {
    IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
    const std::vector<TLPoint> corners = {{0, 0}, {4, 0}, {0, 3}};
    for (const TLPoint& c : corners) field->GetPilePointList()->AddNew(origin.X + c.X, origin.Y + c.Y);
    const std::vector<TLPoint> outline = OutlineOf(field);
    EXPECT_TRUE(dynamic_cast<TJetFieldIrregular*>(field.get())->GetIsComplex());
    ASSERT_EQ(outline.size(), 3u);
    const double r = std::sqrt(2 * 12.0) / 2;
    for (const TLPoint& c : corners) {
      // Outer bisector of the corner: the sum of the unit vectors from its two neighbours.
      double bx = 0, by = 0;
      for (const TLPoint& o : corners) {
        if (o.X == c.X && o.Y == c.Y) continue;
        const double l = std::hypot(c.X - o.X, c.Y - o.Y);
        bx += (c.X - o.X) / l, by += (c.Y - o.Y) / l;
      }
      const double l = std::hypot(bx, by);
      const double ex = c.X + bx / l * r, ey = c.Y + by / l * r;
      const bool found = std::any_of(outline.begin(), outline.end(), [&](const TLPoint& p) {
        return std::fabs(p.X - origin.X - ex) < 1e-6 && std::fabs(p.Y - origin.Y - ey) < 1e-6;
      });
      EXPECT_TRUE(found) << origin.X << " corner " << c.X << " " << c.Y;
    }
  }
  // A hull vertex with a straight angle is dropped.
  IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
  AddPiles(field, {{0, 0}, {2, 0}, {4, 0}, {2, 3}});
  EXPECT_EQ(OutlineOf(field).size(), 3u);
}

// A square grid of columns turned off the axes at site coordinates has its rows straight only up to rounding, so
// the hull kept some columns of a side as corners: widened along their normals, they bulged out of the side (the
// outline of a 5 × 5 grid had 7 to 10 vertices and up to 10 % more area than drawn along the axes).
TEST_F(JetTest, TurnedGridWidensAtItsCornersOnly) {
  const long double cx = 512317.75L, cy = 6012411.75L;
  for (const double degrees : {0.0, 5.0, 17.0, 23.0, 30.0, 45.0}) {
    const long double a = degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
    std::vector<TLPoint> piles;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        const long double dx = 1.5L * (i - 2), dy = 1.5L * (j - 2);
        piles.push_back(TLPoint::Make(double(cx + c * dx - s * dy), double(cy + s * dx + c * dy)));
      }
    IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
    AddPiles(field, piles);
    EXPECT_EQ(OutlineOf(field).size(), 4u) << degrees << "°";
    // The columns' square, 6 m, widened by half a step on every side.
    EXPECT_NEAR(field->GetField()->GetArea(), 7.5 * 7.5, 1e-6) << degrees << "°";
  }
}

// ---------------------------------------------------------------------------------------------------------
// Values at a point

TEST_F(JetTest, PointQueriesPickTheTriangle) {
  AddSoil(10e6);
  IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
  field->GetJetSoil(0)->SetDiameter(0.6);
  field->GetJetSoil(0)->SetDefMod(100e6);
  AddPiles(field, {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {8, 1}});
  ASSERT_GE(field->GetTriangleCount(), 3);
  // Inside a triangle: that triangle's values.
  int32_t inside = -1;
  for (int32_t t = 0; t < field->GetTriangleCount() && inside < 0; ++t) {
    const TLTriangle tr = field->GetTriangle(t);
    if (tr.Point1ID == 4 || tr.Point2ID == 4 || tr.Point3ID == 4) inside = t;
  }
  ASSERT_GE(inside, 0);
  EXPECT_EQ(field->GetCellAreaAt(6, 1), field->GetTriangleCellArea(inside));
  EXPECT_NEAR(field->GetTriangleCellArea(inside), 4.0, 1e-12);
  EXPECT_NEAR(field->GetPileAreaAt(6, 1), Pi * 0.09 / 2, 1e-12);
  EXPECT_EQ(field->GetReinforcedDefModAt(0, 6, 1), field->GetTriangleReinforcedDefMod(inside, 0));
  EXPECT_NEAR(field->GetTriangleReinforcedDefMod(inside, 0),
              TJetField::ReinforcedDefMod(100e6, 10e6, Pi * 0.09 / 2, 4.0), 1e-6);
  // Outside the outline: NaN; inside it but beyond the triangles: the nearest triangle.
  EXPECT_TRUE(std::isnan(field->GetCellAreaAt(50, 50)));
  ASSERT_TRUE(field->GetField()->IsContainPoint(-0.5, 1, 0));
  const double nearest = field->GetCellAreaAt(-0.5, 1);
  EXPECT_NEAR(nearest, 4.0, 1e-12);  // the two left triangles have area 4
  // On the common edge of two triangles the earlier one answers.
  const int32_t count = field->GetTriangleCount();
  int32_t first = -1;
  for (int32_t t = 0; t < count && first < 0; ++t) {
    const TLTriangle tr = field->GetTriangle(t);
    const std::vector<int32_t> ids = {tr.Point1ID, tr.Point2ID, tr.Point3ID};
    if (std::count(ids.begin(), ids.end(), 1) && std::count(ids.begin(), ids.end(), 2)) first = t;
  }
  ASSERT_GE(first, 0);
  EXPECT_EQ(field->GetStressPileCoeffAt(0, 4, 1), field->GetTriangleStressPileCoeff(first, 0));
}

// ---------------------------------------------------------------------------------------------------------
// Staleness

TEST_F(JetTest, WhatMakesFieldsStale) {
  AddSoil(10e6);
  IPtr<IJetFieldRegular> regular = Fields->AddNewRegular();
  IPtr<IJetFieldRegular> other = Fields->AddNewRegular();
  IPtr<IJetFieldIrregular> irregular = Fields->AddNewIrregular();
  SetPolygon(regular, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  SetPolygon(other, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
  AddPiles(irregular, {{0, 0}, {4, 0}, {0, 3}});
  auto refreshAll = [&] {
    for (const auto& f : {IPtr<IJetField>(regular), IPtr<IJetField>(other), IPtr<IJetField>(irregular)})
      Supports<IInnerJetField>(f)->RefreshPiles();
  };
  auto staleness = [&] { return std::vector<bool>{IsStale(regular), IsStale(other), IsStale(irregular)}; };
  refreshAll();
  const double meshArea = irregular->GetAllMeshArea();
  // The diameter of a jet soil of the first regular field: its pile centres move; every irregular field too.
  regular->GetJetSoil(0)->SetDiameter(0.6);
  EXPECT_EQ(staleness(), (std::vector<bool>{true, false, true}));
  refreshAll();
  // The step set to its value, a new top level: nothing to rebuild.
  regular->SetStep(2.0);
  regular->SetZTop(95.0);
  irregular->SetLength(12.0);
  EXPECT_EQ(staleness(), (std::vector<bool>{false, false, false}));
  // A pile moved: its field only, and the old mesh area is read until the refresh.
  irregular->GetPilePoint(1)->SetX(6);
  EXPECT_EQ(staleness(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(irregular->GetAllMeshArea(), meshArea);
  EXPECT_NEAR(irregular->GetField()->GetArea() > 0 ? irregular->GetAllMeshArea() : 0, 9.0, 1e-12);
  // A vertex of a polygon moved: its field only; a point deleted anywhere: every field.
  regular->GetField()->GetPoints()->GetItem(2)->SetX(12);
  EXPECT_EQ(staleness(), (std::vector<bool>{true, false, false}));
  refreshAll();
  IPtr<IKVPointList> elsewhere = Make<TKVPointList>(Notifier);
  elsewhere->AddNew(1, 1);
  elsewhere->Delete(0);
  EXPECT_EQ(staleness(), (std::vector<bool>{true, true, true}));
  refreshAll();
  regular->SetStep(1.5);
  EXPECT_EQ(staleness(), (std::vector<bool>{true, false, false}));
}

TEST_F(JetTest, LevelSettersSendTheirEvents) {
  IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
  Recorder->Events.clear();
  field->SetZTop(100.0);
  field->SetLength(1.0);
  EXPECT_TRUE(Recorder->Events.empty());
  field->SetZTop(98.5);
  field->SetLength(7.0);
  field->SetStep(1.2);
  field->SetConfigurationType(ctTriangle);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{101, 101, 102, 102, 104, 104, 103, 103}));
}

// ---------------------------------------------------------------------------------------------------------
// The list of jet fields

TEST_F(JetTest, FieldsGetOneEmptyJetSoilPerSoil) {
  IPtr<ISoil> s0 = AddSoil(10e6), s1 = AddSoil(20e6), s2 = AddSoil(30e6);
  IPtr<IJetFieldRegular> regular = Fields->AddNewRegular();
  IPtr<IJetFieldIrregular> created = Fields->CreateNewIrregular();
  EXPECT_EQ(created->GetJetSoilCount(), 0);
  created->GetJetSoilList()->AddNew(s2, 0.9, 1e8, 2e4);
  Fields->Insert(0, created);
  for (const auto& field : {IPtr<IJetField>(regular), IPtr<IJetField>(created)}) {
    ASSERT_EQ(field->GetJetSoilCount(), 3);
    const IPtr<ISoil> soils[] = {s0, s1, s2};
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(SameObject(field->GetJetSoil(k)->GetSoil(), soils[k]));
      EXPECT_TRUE(std::isnan(field->GetJetSoil(k)->GetDiameter()));
      EXPECT_TRUE(std::isnan(field->GetJetSoil(k)->GetDefMod()));
      EXPECT_TRUE(std::isnan(field->GetJetSoil(k)->GetWeight()));
    }
  }
}

TEST_F(JetTest, JetSoilsFollowTheSoilTableSilently) {
  IPtr<ISoil> s0 = AddSoil(10e6), s1 = AddSoil(20e6);
  IPtr<IJetFieldRegular> a = Fields->AddNewRegular();
  IPtr<IJetFieldIrregular> b = Fields->AddNewIrregular();
  a->GetJetSoil(1)->SetDiameter(0.7);
  Recorder->Events.clear();
  IPtr<ISoil> inserted = Soils->CreateNewEmpty();
  Soils->Insert(1, inserted);
  for (const auto& field : {IPtr<IJetField>(a), IPtr<IJetField>(b)}) {
    ASSERT_EQ(field->GetJetSoilCount(), 3);
    EXPECT_TRUE(SameObject(field->GetJetSoil(1)->GetSoil(), inserted));
    EXPECT_TRUE(SameObject(field->GetJetSoil(2)->GetSoil(), s1));
  }
  EXPECT_EQ(a->GetJetSoil(2)->GetDiameter(), 0.7);
  // The project heard of the soil, not of the jet soils.
  ASSERT_FALSE(Recorder->Events.empty());
  for (const auto& e : Recorder->Events) {
    EXPECT_FALSE(Supports<IJetSoil>(e.Sender));
    EXPECT_FALSE(Supports<IJetSoilList>(e.Sender));
  }
  Soils->Delete(0);
  for (const auto& field : {IPtr<IJetField>(a), IPtr<IJetField>(b)}) {
    ASSERT_EQ(field->GetJetSoilCount(), 2);
    EXPECT_TRUE(SameObject(field->GetJetSoil(0)->GetSoil(), inserted));
  }
}

// A soil added while the project's notifier is locked reaches the list when the lock is released with replay;
// the list locks the same notifier while it handles the replayed event.
TEST_F(JetTest, SoilEventsReplayedAfterALock) {
  AddSoil(10e6);
  IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
  Notifier->Lock();
  IPtr<ISoil> s1 = Soils->CreateNewEmpty(), s2 = Soils->CreateNewEmpty();
  Soils->Add(s1);
  Soils->Insert(0, s2);
  EXPECT_EQ(field->GetJetSoilCount(), 1);
  Notifier->Unlock(true);
  ASSERT_EQ(field->GetJetSoilCount(), 3);
  EXPECT_TRUE(SameObject(field->GetJetSoil(0)->GetSoil(), s2));
  EXPECT_TRUE(SameObject(field->GetJetSoil(2)->GetSoil(), s1));
  EXPECT_EQ(dynamic_cast<TNotifier*>(Notifier.get())->GetLockCount(), 0);
  // Out of step with the soil table: the list's range error, and the notifier is unlocked all the same.
  field->GetJetSoilList()->Clear();
  EXPECT_THROW(Soils->Insert(2, Soils->CreateNewEmpty()), EArgumentOutOfRangeException);
  EXPECT_EQ(dynamic_cast<TNotifier*>(Notifier.get())->GetLockCount(), 0);
}

TEST_F(JetTest, TransformToIrregularKeepsWhatTheUserEntered) {
  AddSoil(10e6);
  AddSoil(20e6);
  IPtr<IJetFieldRegular> regular = Fields->AddNewRegular();
  Fields->AddNewIrregular();
  SetPolygon(regular, {{0, 0}, {8, 0}, {8, 6}, {0, 6}});
  regular->SetZTop(97.0);
  regular->SetLength(9.0);
  regular->SetName("Поле 1");
  regular->GetJetSoil(1)->SetDiameter(0.6);
  regular->GetJetSoil(1)->SetDefMod(150e6);
  regular->GetJetSoil(1)->SetWeight(21e3);
  ASSERT_EQ(regular->GetPileCount(), 12);
  const IPtr<IKVPointList> centres = regular->GetPilePointsAsList();
  EXPECT_FALSE(Fields->TransformToIrregular(1));
  EXPECT_THROW(Fields->TransformToIrregular(2), EArgumentOutOfRangeException);
  const int32_t oldID = regular->GetID();
  ASSERT_TRUE(Fields->TransformToIrregular(0));
  IPtr<IJetFieldIrregular> irregular = Supports<IJetFieldIrregular>(Fields->GetItem(0));
  ASSERT_TRUE(irregular);
  EXPECT_NE(irregular->GetID(), oldID);
  ASSERT_EQ(irregular->GetPileCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(irregular->GetPilePoint(i)->Equal(centres->GetItem(i), 0));
  EXPECT_EQ(irregular->GetZTop(), 97.0);
  EXPECT_EQ(irregular->GetLength(), 9.0);
  EXPECT_EQ(irregular->GetName(), "Поле 1");
  ASSERT_EQ(irregular->GetJetSoilCount(), 2);
  EXPECT_TRUE(std::isnan(irregular->GetJetSoil(0)->GetDiameter()));
  EXPECT_EQ(irregular->GetJetSoil(1)->GetDiameter(), 0.6);
  EXPECT_EQ(irregular->GetJetSoil(1)->GetDefMod(), 150e6);
  EXPECT_EQ(irregular->GetJetSoil(1)->GetWeight(), 21e3);
  // Its points announce their edits, so the field notices them.
  irregular->GetPilePointsAsList();
  irregular->GetTriangleCount();
  irregular->GetPilePoint(0)->SetX(-1);
  EXPECT_TRUE(IsStale(irregular));
}

TEST_F(JetTest, CloneLeavesTheJetSoilsAlone) {
  AddSoil(10e6);
  IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
  field->GetJetSoil(0)->SetDiameter(0.6);
  const IPtr<IJetSoil> row = field->GetJetSoil(0);
  const IPtr<IJetFieldList> clone = Fields->Clone();
  ASSERT_EQ(clone->GetCount(), 1);
  EXPECT_TRUE(SameObject(clone->GetItem(0), field));
  EXPECT_TRUE(SameObject(field->GetJetSoil(0), row));
  EXPECT_EQ(field->GetJetSoil(0)->GetDiameter(), 0.6);
  // The clone follows the soil table like the model's list (each list inserts into the fields it holds).
  AddSoil(20e6);
  EXPECT_EQ(field->GetJetSoilCount(), 3);
  clone->GetItem(0)->SetZTop(90);
  EXPECT_EQ(field->GetZTop(), 90);
}

// Users enter the same centre twice: the layout still triangulates, and both copies get a finite cell area.
TEST_F(JetTest, DuplicatePileCentres) {
  for (const TLPoint origin : {TLPoint::Make(0, 0), TLPoint::Make(512345.6, 6123456.7)}) {
    IPtr<IJetFieldIrregular> field = Fields->AddNewIrregular();
    std::vector<TLPoint> piles = gridOf(4, 4, 1.5, origin.X, origin.Y, 1.5, 0);
    piles.push_back(piles[5]);
    AddPiles(field, piles);
    for (int32_t p = 0; p < field->GetPileCount(); ++p) EXPECT_TRUE(std::isfinite(field->GetCellArea(p))) << p;
    EXPECT_NEAR(field->GetAllMeshArea(), 9 * 1.5 * 1.5, 1e-6) << origin.X;
    EXPECT_NEAR(field->GetCellArea(10), 1.5 * 1.5, 1e-9) << origin.X;
  }
}
