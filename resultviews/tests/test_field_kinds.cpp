// The plate and pile result kinds: their table, the digit-count functions, building on selection, the
// project's per-kind settings items, the four builder forms and their failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Common.FormatSettings.h"
#include "ResultsProjectFixture.h"
#include "Unit_ResFieldSceneSettings.h"

using namespace resultviews;
using common::IPtr;
using common::TLPoint;

namespace {


// Two triangles over the unit square, as an area mesh and as the display fields' corner points.
const std::vector<TLPoint> kNodes{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Each element names three indexes into kNodes. Expanding them in order, 0 1 2 then 0 2 3, gives
// exactly kCorners, so a change to one of the three constants needs the same change in the others.
const std::vector<core::TMeshElem> kElems{{0, 1, 2}, {0, 2, 3}};
const std::vector<TLPoint> kCorners{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};

// target returns a pointer only when the stored callable has exactly the type TDigitCountProc. An
// empty function or another callable type therefore gives nullptr here.
TDigitCountProc functionOf(const IPtr<common::IOneField2DSettings>& Item) {
  const auto f = Item->GetDigitCountFunc();
  const TDigitCountProc* p = f.target<TDigitCountProc>();
  return p ? *p : nullptr;
}

// The bounds of the current kind's bands.
std::vector<double> boundsOf(const IPtr<common::IField2DColorRangeList>& Ranges) {
  // N bands give N + 1 bounds: the lower value of the first band, then the upper value of each.
  // Upper values alone are enough when neighbouring bands meet. A null or empty list gives an
  // empty vector, so callers check the size before using front or back.
  std::vector<double> b;
  if (!Ranges || Ranges->GetCount() == 0) return b;
  b.push_back(Ranges->GetItem(0)->GetValue1());
  for (int32_t i = 0; i < Ranges->GetCount(); ++i) b.push_back(Ranges->GetItem(i)->GetValue2());
  return b;
}

// Whether x has at most d decimals (d < 0: is a multiple of 10^-d).
bool hasDecimals(double x, int d) {
  // Scaling turns the question into whether a number is whole. For x = 12.3 and d = 1 it is 123,
  // which passes; for x = 4300 and d = -3 it is 4.3, which fails. The tolerance grows with the
  // scaled value, so rounding noise in large numbers is not mistaken for a decimal.
  const double scaled = x * std::pow(10.0, d);
  return std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::fabs(scaled));
}

// The kinds' table as the main window's documentation gives it.
struct TKindRow {
  TResFieldDataType Kind;
  const char* Title;
  const char* Unit;
  // Factor from the stored value to the displayed unit: a settlement of 0.12 times 100 shows as 12
  // cm.
  double Coef;
  // nullptr means that the kind brings no function of its own; the settings item then keeps the
  // one it has.
  TDigitCountProc Digits;
};
// Expected values are written out here and not taken from the code under test, so a change to the
// kinds' table must be repeated in this one. The titles with %.2f are patterns that receive the
// view depth when the data is built.
const TKindRow kTable[] = {
    {fdtPressure, "Давление на плиту", "кПа", 0.001, DigitCountD1},
    {fdtSigZ, "Напряжение на отметке Z = %.2f м", "кПа", 0.001, DigitCountD1},
    {fdtSettlement, "Осадка", "см", 100, DigitCountS},
    {fdtPlateSettlement, "Осадка плиты", "см", 100, DigitCountS},
    {fdtSef, "Осадка фундамента - метод послойного суммирования", "см", 100, DigitCountS},
    {fdtSp, "Осадка фундамента - продавливание свай", "см", 100, DigitCountS},
    {fdtSc, "Осадка фундамента - сжатие свай", "см", 100, DigitCountS},
    {fdtHc, "Глубина сжимаемой толщи", "м", 1, nullptr},
    {fdtSzp, "Давление на грунт", "кПа", 0.001, DigitCountD1},
    {fdtCoSR, "Коэффициент постели", "кН/м3", 0.001, DigitCountK},
    {fdtQEps1, "Квази ksi 1", "\xD0\xBC/c\xC2\xB2", 1, DigitCountQ},
    {fdtQEps2, "Квази ksi 2", "\xD0\xBC/c\xC2\xB2", 1, DigitCountQ},
    {fdtQEps3, "Квази ksi 3", "\xD0\xBC/c\xC2\xB2", 1, DigitCountQ},
    {fdtMx, "Моменты X", "кН*м", 0.001, DigitCountD2},
    {fdtMy, "Моменты Y", "кН*м", 0.001, DigitCountD2},
    {fdtMxy, "Моменты XY", "кН*м", 0.001, DigitCountD2},
    {fdtSigXt, "Sigma-X-t", "кПа", 0.001, DigitCountD3},
    {fdtSigXb, "Sigma-X-b", "кПа", 0.001, DigitCountD3},
    {fdtSigYt, "Sigma-Y-t", "кПа", 0.001, DigitCountD3},
    {fdtSigYb, "Sigma-Y-b", "кПа", 0.001, DigitCountD3},
    {fdtSigXYt, "Sigma-XY-t", "кПа", 0.001, DigitCountD3},
    {fdtSigXYb, "Sigma-XY-b", "кПа", 0.001, DigitCountD3},
    {fdtFiX, "Угол X", "°", 57.29577951308232, DigitCountQ},
    {fdtFiY, "Угол Y", "°", 57.29577951308232, DigitCountQ},
    {fdtStressJetPile, "Напряжения в Jet - сваи", "кПа", 0.001, DigitCountD1},
    {fdtStressJetSoil, "Напряжения в Jet - грунт", "кПа", 0.001, DigitCountD1},
    {fdtDefMod0, "Модуль деформации исходный на отметке Z = %.2f м", "МПа", 0.000001, DigitCountM},
    {fdtDefModEff, "Модуль деформации эффективный на отметке Z = %.2f м", "МПа", 0.000001, DigitCountM}};

TEST(ResultKinds, TableHoldsTheTitlesUnitsCoefficientsAndDigitFunctions) {
  // The loop below checks only the kinds listed in kTable, so the fixed count guards against a row
  // being dropped unnoticed.
  ASSERT_EQ(std::size(kTable), 28u);
  EXPECT_EQ(ResFieldKind(fdtUnknown).Source, rfsNone);
  for (const auto& row : kTable) {
    const TResFieldKindRec& rec = ResFieldKind(row.Kind);
    EXPECT_EQ(std::string(rec.Title), row.Title) << row.Kind;
    EXPECT_EQ(std::string(rec.MeasureUnit), row.Unit) << row.Kind;
    EXPECT_EQ(rec.MUCoef, row.Coef) << row.Kind;
    EXPECT_EQ(rec.DigitCount, row.Digits) << row.Kind;
  }
  // The quasi-strains' unit: a Latin c, not the Cyrillic one of "см".
  EXPECT_EQ(std::string(ResFieldKind(fdtQEps2).MeasureUnit), std::string("\xD0\xBC\x2F\x63\xC2\xB2"));
  // The pile kinds live in a table of their own with their own enumeration, and are checked one by
  // one.
  EXPECT_EQ(std::string(ResPileFieldKind(rpfdtStiffness).Title), "Жёсткость свай");
  EXPECT_EQ(std::string(ResPileFieldKind(rpfdtStiffness).MeasureUnit), "кН/мм");
  EXPECT_EQ(ResPileFieldKind(rpfdtStiffness).MUCoef, 0.000001);
  EXPECT_EQ(std::string(ResPileFieldKind(rpfdtSettlement).Title), "Осадка свай");
  EXPECT_EQ(ResPileFieldKind(rpfdtSettlement).MUCoef, 100);
  EXPECT_EQ(std::string(ResPileFieldKind(rpfdtForce).Title), "Усилия в сваях");
  EXPECT_EQ(std::string(ResPileFieldKind(rpfdtForce).MeasureUnit), "кН");
  EXPECT_EQ(ResPileFieldKind(rpfdtForce).MUCoef, 0.001);
}

// Each function around each of its thresholds: just below (by more than the tolerance) gives the "below"
// result; within a relative 1e-12 below it, at it and above it the next one.
TEST(ResultKinds, DigitFunctionsChangeAtTheirThresholds) {
  // Below and From are the digit counts on either side of Threshold. A positive count means
  // decimals, 0 whole numbers, and a negative one rounding to tens, hundreds or thousands.
  struct TStep {
    TDigitCountProc F;
    double Threshold;
    int32_t Below, From;
  };
  // DigitCountP1 has four thresholds, and each row's From is the next row's Below: 1, 0, -1, -2,
  // -3.
  const TStep steps[] = {{DigitCountS, 100, 1, 0},      {DigitCountD1, 1000, -1, -2}, {DigitCountD2, 1000, -1, -2},
                         {DigitCountD3, 1000, -1, -2},  {DigitCountM, 10, 1, 0},      {DigitCountP1, 10, 1, 0},
                         {DigitCountP1, 100, 0, -1},    {DigitCountP1, 1000, -1, -2}, {DigitCountP1, 10000, -2, -3},
                         {DigitCountP2, 100, 1, 0},     {DigitCountP3, 1000, -1, -2}};
  for (const auto& s : steps) {
    const double t = s.Threshold;
    EXPECT_EQ(s.F(t * (1 - 1e-9), nullptr), s.Below) << t;
    // For a threshold of 100 this passes 99.99999999995, which must already count as 100, while
    // the line above passes 99.9999999, which must not. A value that misses its threshold only by
    // floating-point noise is thus rounded like the threshold itself.
    EXPECT_EQ(s.F(t * (1 - 5e-13), nullptr), s.From) << t << " within the tolerance";
    EXPECT_EQ(s.F(t, nullptr), s.From) << t;
    // The factor 1.5 stays well short of the next threshold, which for DigitCountP1 is ten times
    // higher, so From still applies.
    EXPECT_EQ(s.F(t * 1.5, nullptr), s.From) << t;
  }
  // These two functions ignore their argument; negative, zero, denormal and huge values all give
  // the same count.
  for (const double v : {-1e9, 0.0, 5e-324, 1e9}) {
    EXPECT_EQ(DigitCountK(v, nullptr), -3);
    EXPECT_EQ(DigitCountQ(v, nullptr), 4);
  }
  // The ends of the DigitCountP1 scale, below its first threshold and above its last.
  EXPECT_EQ(DigitCountP1(5, nullptr), 1);
  EXPECT_EQ(DigitCountP1(50000, nullptr), -3);
}

// Settings is constructed from the address of P.Container. Members are built in declaration order
// and destroyed in reverse, so P has to stay declared before it.
class ResultKindsOnProject : public ::testing::Test {
 protected:
  test::TResultsProject P;
  TResFieldSceneSettings Settings{&P.Container};

  // Every test starts with one area of four nodes and a compressible depth of 7.5, and with six
  // display corners. The value lists given to SetField therefore need six entries, one per corner.
  void SetUp() override {
    P.AddArea(kNodes, kElems, 7.5);
    P.SetFieldPoints(kCorners);
  }
  // Returns the data set as built, before conversion to the displayed unit: a settlement stored as
  // 1 reads as 1 here, while band bounds and summaries are already multiplied by the kind's
  // coefficient. A kind must have been selected first.
  IPtr<common::IField2DData> currentSource() {
    const int32_t index = Settings.GetField2DDataManager()->GetCurrIndex();
    return Settings.GetField2DDataManager()->GetSourceDatas()->GetItem(index);
  }
};

TEST_F(ResultKindsOnProject, SelectingTwiceBuildsOnce) {
  P.SetField(0, core::rftMx, {1, 2, 3, 4, 5, 6});
  P.SetField(0, core::rftS, {1, 2, 3, 4, 5, 6});
  Settings.SetResFieldDataType(fdtMx);
  EXPECT_EQ(Settings.GetResFieldDataType(), fdtMx);
  // Holding the pointer keeps the first data set alive, so a rebuilt one could not reuse its
  // address and pass the identity check by chance.
  const auto built = currentSource();
  Settings.SetResFieldDataType(fdtSettlement);
  Settings.SetResFieldDataType(fdtMx);
  // Two kinds were selected in three calls. The count of 2 shows that returning to the first kind
  // reuses its data set.
  EXPECT_EQ(Settings.GetField2DDataManager()->GetCount(), 2);
  EXPECT_EQ(Identity(currentSource()), Identity(built));
  EXPECT_EQ(Settings.GetResFieldDataType(), fdtMx);
  EXPECT_EQ(currentSource()->GetTitle(), "Моменты X");
  // Clear returns every kind to unbuilt; the next selection builds again.
  Settings.Clear();
  EXPECT_EQ(Settings.GetDataSetIndex(fdtMx), -1);
  Settings.SetResFieldDataType(fdtMx);
  // Clear dropped both data sets, and only the kind selected since then has been built again.
  EXPECT_EQ(Settings.GetField2DDataManager()->GetCount(), 1);
  EXPECT_EQ(Settings.GetResFieldDataType(), fdtMx);
}

TEST_F(ResultKindsOnProject, SettingsItemsGrowOnDemandAndCarryTheKindsFunction) {
  // The list is cut to three items first, so that asking for the kind with ordinal 28 has to
  // extend it to 29. The item's index equals the ordinal of its kind.
  P.fields()->SetFieldCount(3);
  const auto item = Settings.GetFieldSettings(fdtDefModEff);
  EXPECT_EQ(P.fields()->GetFieldCount(), 29);
  EXPECT_EQ(item, P.fields()->GetField(28));
  EXPECT_EQ(functionOf(item), DigitCountM);
  // The compressible depth keeps whatever function its item has.
  const auto hc = P.fields()->GetField(fdtHc);
  hc->SetDigitCountFunc(DigitCountK);
  EXPECT_EQ(functionOf(Settings.GetFieldSettings(fdtHc)), DigitCountK);
  // Pile kinds keep items of their own after the plate kinds.
  TResPileFieldSceneSettings piles(&P.Container);
  // Plate kinds occupy indexes 0 to 28. The pile kinds follow, which puts the pile settlement at
  // 30 and extends the list to 31.
  const auto pileItem = piles.GetFieldSettings(rpfdtSettlement);
  EXPECT_EQ(P.fields()->GetFieldCount(), 31);
  EXPECT_EQ(pileItem, P.fields()->GetField(30));
  EXPECT_EQ(functionOf(pileItem), DigitCountP2);
  // The plate and pile settlements use different functions, so an item shared by both would change
  // its rounding with each fetch.
  EXPECT_EQ(functionOf(Settings.GetFieldSettings(fdtSettlement)), DigitCountS);
  EXPECT_EQ(functionOf(pileItem), DigitCountP2) << "the plate kind's fetch leaves the pile item alone";
}

// Band bounds by kind: the kind's digit-count function decides how each bound is rounded.
TEST_F(ResultKindsOnProject, BandBoundsFollowTheKindsDigits) {
  P.fields()->GetField2DSettings()->SetRangeCount(12);
  // Times 100 these run from 12 to 150 cm, across the threshold of 100 where DigitCountS goes from
  // one decimal to none.
  P.SetField(0, core::rftS, {0.12, 0.35, 0.61, 0.12, 0.61, 1.50});
  // Times 0.001 these run from 4300 to 43100, and DigitCountK rounds to thousands, so 4300 itself
  // could not be a bound.
  P.SetField(0, core::rftCoSR, {4.3e6, 9.9e6, 17.7e6, 4.3e6, 17.7e6, 43.1e6});
  P.SetField(0, core::rftFiX, {0.00012345, 0.00051, 0.00093, 0.00012345, 0.00093, 0.0021377});
  Settings.SetResFieldDataType(fdtSettlement);
  const auto s = boundsOf(Settings.GetField2DDataManager()->GetCurrColorRangeList());
  ASSERT_GE(s.size(), 10u);
  EXPECT_DOUBLE_EQ(s.front(), 12);
  EXPECT_DOUBLE_EQ(s.back(), 150);
  // The two flags prove that bounds were found on both sides of 100; without them, one branch of
  // the loop could go untested.
  bool sawBelow = false, sawAbove = false;
  for (const double b : s) {
    if (b < 100) {
      sawBelow = true;
      EXPECT_TRUE(hasDecimals(b, 1)) << b;
    } else {
      sawAbove = true;
      EXPECT_TRUE(hasDecimals(b, 0)) << b;
    }
  }
  EXPECT_TRUE(sawBelow && sawAbove);
  // Whole numbers also pass the one-decimal check above, so at least one bound has to show a real
  // decimal.
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](double b) { return b < 100 && !hasDecimals(b, 0); }))
      << "some bound below 100 keeps its decimal";

  Settings.SetResFieldDataType(fdtCoSR);
  for (const double b : boundsOf(Settings.GetField2DDataManager()->GetCurrColorRangeList()))
    EXPECT_TRUE(hasDecimals(b, -3)) << b;
  Settings.SetResFieldDataType(fdtFiX);
  const auto f = boundsOf(Settings.GetField2DDataManager()->GetCurrColorRangeList());
  ASSERT_FALSE(f.empty());
  for (const double b : f) EXPECT_TRUE(hasDecimals(b, 4)) << b;
  // Guards against coarser rounding in the same way, since a value with three decimals would
  // satisfy the loop above too.
  EXPECT_FALSE(hasDecimals(f[1], 3)) << "four decimals are kept";
  // The field's own minimum, rounded outward (down) to the kind's four decimals.
  EXPECT_DOUBLE_EQ(f.front(), 0.0070);
}

TEST_F(ResultKindsOnProject, DepthTitlesCarryTheViewDepth) {
  struct TCase {
    double Z;
    char Separator;
    const char* Title;
  };
  const TCase cases[] = {{2.5, '.', "Напряжение на отметке Z = 2.50 м"},
                         {-3, '.', "Напряжение на отметке Z = -3.00 м"},
                         {2.5, ',', "Напряжение на отметке Z = 2,50 м"}};
  const char saved = common::FormatSettings().DecimalSeparator;
  for (const auto& c : cases) {
    // The number in the title takes its decimal separator from the shared format settings, so the
    // same depth gives 2.50 or 2,50.
    common::FormatSettings().DecimalSeparator = c.Separator;
    P.fields()->SetViewZ(c.Z);
    // The title is composed when the kind is built. Without Clear the second case would find the
    // data set of the first one and show its old depth.
    Settings.Clear();
    Settings.SetResFieldDataType(fdtSigZ);
    ASSERT_EQ(Settings.GetResFieldDataType(), fdtSigZ);
    EXPECT_EQ(currentSource()->GetTitle(), c.Title);
  }
  common::FormatSettings().DecimalSeparator = saved;
  // Three corners per triangle of every area, in node order.
  EXPECT_EQ(currentSource()->GetTriangleCount(), 2);
  // Corner 4 is node 2 at (1, 1) and corner 5 is node 3 at (0, 1), the order given by kElems.
  EXPECT_EQ(currentSource()->GetPoint(4).X, 1);
  EXPECT_EQ(currentSource()->GetPoint(5).Y, 1);
  // The view depth is still 2.5 from the last case.
  Settings.SetResFieldDataType(fdtDefMod0);
  EXPECT_EQ(currentSource()->GetTitle(), "Модуль деформации исходный на отметке Z = 2.50 м");
}

// Invalid results differ from missing values: no data set is added, the index stays -1 and the
// selection falls back to fdtUnknown, whereas an empty kind can still be selected.
TEST_F(ResultKindsOnProject, DepthKindsOfInvalidResultsAddNothing) {
  P.results()->SetIsValid(false);
  for (const auto kind : {fdtSigZ, fdtDefMod0, fdtDefModEff}) {
    Settings.SetResFieldDataType(kind);
    EXPECT_EQ(Settings.GetDataSetIndex(kind), -1);
    EXPECT_EQ(Settings.GetResFieldDataType(), fdtUnknown);
  }
  EXPECT_EQ(Settings.GetField2DDataManager()->GetCount(), 0);
}

TEST_F(ResultKindsOnProject, CompressibleDepthOfEveryNode) {
  Settings.SetResFieldDataType(fdtHc);
  ASSERT_EQ(Settings.GetResFieldDataType(), fdtHc);
  EXPECT_EQ(currentSource()->GetTriangleCount(), 2);
  // Corner 5 belongs to node 3. The depth is kept per node and copied to each corner that uses the
  // node.
  EXPECT_EQ(currentSource()->GetValue(5), 7.5);
  EXPECT_EQ(currentSource()->GetMesureUnit(), "м");
  EXPECT_TRUE(Settings.GetField2DDataManager()->GetCurrOutputData());
}

// A node without a soil node, or whose soil node has no summation table, has no depth: its triangles are left
// uncoloured instead of the build failing.
TEST_F(ResultKindsOnProject, CompressibleDepthOfNodesWithoutSummationIsMissing) {
  // The second area's corners follow the six of the first, so its nodes 0 1 2 0 2 3 appear at
  // indexes 6 to 11. Index 7 is node 1 and index 11 is node 3.
  const auto area = P.AddArea({{2, 0}, {3, 0}, {3, 1}, {2, 1}}, kElems, 4);
  const auto nodes = common::Supports<core::IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
  // Node 1 gets a soil node without a summation table and node 3 loses its soil node. Node 3 is
  // the last one, so deleting it does not shift the others.
  nodes->SetItem(1, nodes->CreateNew(core::rsntBasic));
  nodes->Delete(3);
  Settings.SetResFieldDataType(fdtHc);
  ASSERT_EQ(Settings.GetResFieldDataType(), fdtHc);
  const auto source = currentSource();
  ASSERT_EQ(source->GetTriangleCount(), 4);
  EXPECT_EQ(source->GetValue(6), 4);
  EXPECT_TRUE(std::isnan(source->GetValue(7))) << "a basic soil node";
  EXPECT_TRUE(std::isnan(source->GetValue(11))) << "no soil node";
  const auto output = Settings.GetField2DDataManager()->GetCurrOutputData();
  ASSERT_TRUE(output);
  const auto summary = Settings.GetCurrDataSummary();
  // The bounds skip NaN but still count the valid corners of uncoloured triangles. Both triangles
  // of the second area have a missing corner, yet its depth of 4 is the minimum.
  EXPECT_EQ(summary->GetMinimum(), 4);
  EXPECT_EQ(summary->GetMaximum(), 7.5);
}

// With this calculation method the kind is still built and selected but holds no triangles, so
// there is neither output data nor a band list. Callers must accept null for both.
TEST_F(ResultKindsOnProject, RigidStandingColumnsLeaveTheDepthEmpty) {
  P.Project->GetSettings()->GetModel()->SetJetCalcMethod(core::jcmRigidStanding);
  Settings.SetResFieldDataType(fdtHc);
  EXPECT_EQ(Settings.GetResFieldDataType(), fdtHc);
  EXPECT_EQ(currentSource()->GetTriangleCount(), 0);
  EXPECT_FALSE(Settings.GetField2DDataManager()->GetCurrOutputData());
  EXPECT_FALSE(Settings.GetField2DDataManager()->GetCurrColorRangeList());
}

TEST_F(ResultKindsOnProject, IterationsFallBackToTheLastAndNoneGivesAnEmptyKind) {
  Settings.SetResFieldDataType(fdtSettlement);
  EXPECT_EQ(Settings.GetResFieldDataType(), fdtSettlement) << "an empty kind is selectable";
  EXPECT_EQ(currentSource()->GetTriangleCount(), 0);
  EXPECT_FALSE(Settings.GetField2DDataManager()->GetCurrOutputData());

  // Iterations 0 and 1 hold different values, so the value read tells which one was used. Index 5
  // lies past the end and -1 before the start; both fall back to the last iteration and give 2.
  P.SetField(0, core::rftS, {1, 1, 1, 1, 1, 1});
  P.SetField(1, core::rftS, {2, 2, 2, 2, 2, 2});
  for (const int32_t iter : {0, 1, 5, -1}) {
    P.Project->GetSettings()->GetDebug()->SetCurrIterIndex(iter);
    // A kind that is already built keeps its values, so the new iteration index takes effect only
    // after Clear.
    Settings.Clear();
    Settings.SetResFieldDataType(fdtSettlement);
    EXPECT_EQ(currentSource()->GetValue(0), iter == 0 ? 1 : 2) << iter;
  }
}

TEST_F(ResultKindsOnProject, FlatKindsAloneFollowTheFlatSwitch) {
  // The second list holds the flat values. At corner 4 the moment is 5 normally and 8 when flat;
  // the settlement gets flat values of 9, which must not show up under either setting.
  P.SetField(0, core::rftMx, {1, 2, 3, 4, 5, 6}, {7, 7, 7, 8, 8, 8});
  P.SetField(0, core::rftS, {1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9});
  for (const bool flat : {true, false}) {
    P.fields()->SetIsFlatFields(flat);
    Settings.Clear();
    Settings.SetResFieldDataType(fdtMx);
    EXPECT_EQ(currentSource()->GetValue(4), flat ? 8 : 5) << flat;
    Settings.SetResFieldDataType(fdtSettlement);
    EXPECT_EQ(currentSource()->GetValue(4), 5) << "a plain kind never asks for flat values";
  }
}

// The main window asks for the settings at any time, also with no project open.
TEST(ResultKinds, WithoutAProjectNothingIsBuiltAndNoSettingsAnswer) {
  // A container without a project leaves the kind unknown, builds nothing and gives null settings
  // and a null summary, without throwing.
  app::TProjectContainer empty;
  TResFieldSceneSettings settings(&empty);
  settings.SetResFieldDataType(fdtSettlement);
  EXPECT_EQ(settings.GetResFieldDataType(), fdtUnknown);
  EXPECT_EQ(settings.GetField2DDataManager()->GetCount(), 0);
  EXPECT_FALSE(settings.GetCurrFieldSettings());
  EXPECT_FALSE(settings.GetFieldSettings(fdtSettlement));
  EXPECT_FALSE(settings.GetCurrDataSummary());
  TResPileFieldSceneSettings piles(&empty);
  piles.SetResFieldDataType(rpfdtForce);
  EXPECT_EQ(piles.GetResFieldDataType(), rpfdtUnknown);
  EXPECT_FALSE(piles.GetCurrFieldSettings());
  // A null container pointer must be tolerated as well, not just a container that has no project.
  TResFieldSceneSettings none(nullptr);
  none.SetResFieldDataType(fdtHc);
  EXPECT_FALSE(none.GetCurrFieldSettings());
}

// ---------------------------------------------------------------------------------------------------------
// Pile kinds

class PileKindsOnProject : public ::testing::Test {
 protected:
  test::TResultsProject P;
  // No piles are added here, so each test decides whether the kind starts out empty.
  TResPileFieldSceneSettings Piles{&P.Container};
};

TEST_F(PileKindsOnProject, StiffnessBoundsRoundByTheirSize) {
  // Many bands are requested so that bounds can fall into each of the five size classes checked
  // below.
  P.fields()->GetField2DSettings()->SetRangeCount(48);
  std::vector<TLPoint> centres;
  std::vector<double> values;
  // 5 to 50 000 kN/mm, given in N/m.
  for (int32_t i = 0; i <= 40; ++i) {
    centres.push_back({double(i), 0});
    // Ten piles per decade: i = 0 gives 5e6 N/m, or 5 kN/mm, and i = 40 gives 5e10 N/m, or 50000
    // kN/mm.
    values.push_back(5e6 * std::pow(10.0, i / 10.0));
  }
  P.SetPiles(centres, 0.6, core::rpftStiffness, values);
  P.fields()->GetField2DSettings()->SetRangeCount(48);
  Piles.SetResFieldDataType(rpfdtStiffness);
  ASSERT_EQ(Piles.GetResFieldDataType(), rpfdtStiffness);
  const auto bounds = boundsOf(Piles.GetField2DDataManager()->GetCurrColorRangeList());
  ASSERT_GE(bounds.size(), 10u);
  EXPECT_DOUBLE_EQ(bounds.front(), 5);
  EXPECT_DOUBLE_EQ(bounds.back(), 50000);
  for (const double b : bounds) {
    // The same steps that the threshold test expects of DigitCountP1. A bound of 2300 passes with
    // d = -2, since 23 is whole, while 2340 would fail.
    const int d = b < 10 ? 1 : b < 100 ? 0 : b < 1000 ? -1 : b < 10000 ? -2 : -3;
    EXPECT_TRUE(hasDecimals(b, d)) << b;
  }
  EXPECT_DOUBLE_EQ(Piles.GetCurrDataSummary()->GetMaximum(), 50000);
}

TEST_F(PileKindsOnProject, WithoutPilesTheKindIsEmptyAndClearBuildsAgain) {
  // The kind is built while there are no piles, and this empty result counts as built.
  Piles.SetResFieldDataType(rpfdtForce);
  EXPECT_EQ(Piles.GetResFieldDataType(), rpfdtForce);
  EXPECT_FALSE(Piles.GetField2DDataManager()->GetCurrOutputData());
  P.SetPiles({{0, 0}, {1, 0}}, 0.6, core::rpftForce, {100e3, 200e3});
  // Selecting again finds the kind already built, so the new piles do not appear. Whoever changes
  // the results has to call Clear first.
  Piles.SetResFieldDataType(rpfdtForce);
  EXPECT_FALSE(Piles.GetField2DDataManager()->GetCurrOutputData()) << "built once, until Clear";
  Piles.Clear();
  Piles.SetResFieldDataType(rpfdtForce);
  ASSERT_TRUE(Piles.GetField2DDataManager()->GetCurrOutputData());
  EXPECT_EQ(Piles.GetField2DDataManager()->GetCurrOutputData()->GetPileCount(), 2);
  // The summary is in displayed units: 200e3 N times 0.001 is 200 kN.
  EXPECT_DOUBLE_EQ(Piles.GetCurrDataSummary()->GetMaximum(), 200);
}

// The plate settlement's user bounds stay with the plate kind: the pile settlement has an item of its own.
TEST_F(PileKindsOnProject, UserMinimumOfThePlateSettlementDoesNotReachThePiles) {
  // Both settings objects work on the same project and so on the same list of items. Only the
  // separate indexes for plate and pile kinds keep their user bounds apart.
  TResFieldSceneSettings plate(&P.Container);
  const auto item = plate.GetFieldSettings(fdtSettlement);
  item->SetIsUseMinimum(true);
  item->SetUsedMinimum(-50);
  P.SetPiles({{0, 0}, {1, 0}, {2, 0}}, 0.6, core::rpftSettlement, {0.02, 0.03, 0.05});
  Piles.SetResFieldDataType(rpfdtSettlement);
  const auto bounds = boundsOf(Piles.GetField2DDataManager()->GetCurrColorRangeList());
  ASSERT_FALSE(bounds.empty());
  // The bounds come from the pile values alone: 0.02 times 100 is 2 and 0.05 times 100 is 5, with
  // no trace of the plate's -50.
  EXPECT_DOUBLE_EQ(bounds.front(), 2);
  EXPECT_DOUBLE_EQ(bounds.back(), 5);
  EXPECT_FALSE(Piles.GetCurrFieldSettings()->GetIsUseMinimum());
}

}  // namespace
