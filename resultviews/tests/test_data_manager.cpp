// The field data managers: lazy computation of colour data, bands and summary together, invalidation by new
// data, fields without triangles, the index checks and a current index that names no field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Common.Graphics.Field2D.DataManager.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "ResultViewsTestUtils.h"

using namespace common;
using namespace resultviews;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The vertices of one triangle. Tests pass it with a triangle count of 1 and three values, one for
// each vertex.
const std::vector<TLPoint> kTriangle{{0, 0}, {1, 0}, {0, 1}};

// Settings with a digit count fixed at 2, whatever the value, so that the tests need no number
// formatting of their own.
IPtr<IOneField2DSettings> oneSettings() {
  auto s = Make<TOneField2DSettings>();
  s->SetDigitCountFunc([](double, void*) { return 2; });
  return s;
}

// The three results of the current field.
struct TCurrent {
  // Held here, so that a dropped object's address is not taken by a new one.
  IPtr<IInterface> Output, Ranges, Summary;
};

// Works for both managers, since they share the three getter names. Braced initialisation runs
// left to right, so the output is requested first, and it is that request which starts the
// computation when the field is not yet valid.
template <class TManager>
TCurrent currentOf(TManager& Manager) {
  return {IPtr<IInterface>(Identity(Manager.GetCurrOutputData())),
          IPtr<IInterface>(Identity(Manager.GetCurrColorRangeList())),
          IPtr<IInterface>(Identity(Manager.GetCurrDataSummary()))};
}

TEST(FieldDataManager, FreshManagerHasNoFieldAndAnswersNil) {
  auto m = Make<TField2DDataManager>();
  EXPECT_EQ(m->GetCount(), 0);
  // The index starts at 0 even though there is no field, so the getters must cope with an index
  // that names nothing.
  EXPECT_EQ(m->GetCurrIndex(), 0);
  EXPECT_FALSE(m->GetCurrOutputData());
  EXPECT_FALSE(m->GetCurrColorRangeList());
  EXPECT_FALSE(m->GetCurrDataSummary());
  EXPECT_FALSE(m->GetCurrFieldSettings());
  EXPECT_EQ(m->GetSettings()->GetCalculationType(), f2dctIsolines);
  EXPECT_EQ(m->GetSettings()->GetRangeCount(), 12);
  auto p = Make<TPileField2DDataManager>();
  EXPECT_EQ(p->GetCount(), 0);
  EXPECT_EQ(p->GetCurrIndex(), 0);
  EXPECT_FALSE(p->GetCurrOutputData());
}

TEST(FieldDataManager, TheTwoManagersAnswerOnlyTheirOwnInterface) {
  // Supports tells interfaces apart by IID; with equal IIDs the negative checks below could not
  // hold.
  EXPECT_NE(IField2DDataManager::IID, IPileField2DDataManager::IID);
  auto m = Make<TField2DDataManager>();
  auto p = Make<TPileField2DDataManager>();
  EXPECT_TRUE(Supports<IField2DDataManager>(m));
  EXPECT_FALSE(Supports<IPileField2DDataManager>(m));
  EXPECT_TRUE(Supports<IPileField2DDataManager>(p));
  EXPECT_FALSE(Supports<IField2DDataManager>(p));
}

TEST(FieldDataManager, FirstRequestComputesOnceThenTheSameObjectsReturn) {
  auto m = Make<TField2DDataManager>();
  const std::vector<double> values{1, 2, 3};
  const auto settings = oneSettings();
  // AddSourceData returns the index of the new field, 0 for the first one.
  EXPECT_EQ(m->AddSourceData("Осадка", "см", 100, settings, kTriangle.data(), values.data(), 1), 0);
  EXPECT_EQ(m->GetRecalculateCount(), 0) << "nothing is computed before it is asked for";
  const TCurrent first = currentOf(*m);
  EXPECT_TRUE(first.Output && first.Ranges && first.Summary);
  // Three requests, one computation: the first getter fills in the other two results as well.
  EXPECT_EQ(m->GetRecalculateCount(), 1);
  const TCurrent second = currentOf(*m);
  // Addresses are compared, not contents: an equal but rebuilt object would fail here.
  EXPECT_EQ(second.Output.get(), first.Output.get());
  EXPECT_EQ(second.Ranges.get(), first.Ranges.get());
  EXPECT_EQ(second.Summary.get(), first.Summary.get());
  EXPECT_EQ(m->GetRecalculateCount(), 1);
  EXPECT_EQ(m->GetCurrFieldSettings(), settings);
  EXPECT_EQ(m->GetCurrOutputData()->GetMeasureUnit(), "см");
  // The summary is in scaled units: 1 * 100 = 100 and 3 * 100 = 300.
  EXPECT_DOUBLE_EQ(m->GetCurrDataSummary()->GetMinimum(), 100);
  EXPECT_DOUBLE_EQ(m->GetCurrDataSummary()->GetMaximum(), 300);
}

TEST(FieldDataManager, NewDataRecomputesAllThreeTogether) {
  auto m = Make<TField2DDataManager>();
  const std::vector<double> values{1, 2, 3}, other{10, 20, 40};
  m->AddSourceData("Поле", "мм", 1, oneSettings(), kTriangle.data(), values.data(), 1);
  const TCurrent before = currentOf(*m);
  // Replaces the data of field 0, which makes the results computed just before out of date.
  m->SetSourceData(0, kTriangle.data(), other.data(), 1);
  // The bands are requested first this time, to show that the recomputation does not depend on
  // starting with the output.
  const auto ranges = m->GetCurrColorRangeList();
  EXPECT_EQ(m->GetRecalculateCount(), 2);
  EXPECT_NE(Identity(ranges), before.Ranges.get());
  EXPECT_NE(Identity(m->GetCurrOutputData()), before.Output.get());
  EXPECT_NE(Identity(m->GetCurrDataSummary()), before.Summary.get());
  EXPECT_EQ(m->GetRecalculateCount(), 2) << "output and summary came with the bands";
  EXPECT_DOUBLE_EQ(m->GetCurrDataSummary()->GetMaximum(), 40);
  // The last band ends at the field's maximum, so the bands were built from the new values too.
  EXPECT_DOUBLE_EQ(ranges->GetItem(ranges->GetCount() - 1)->GetValue2(), 40);
}

TEST(FieldDataManager, FieldWithoutTrianglesComputesAgainButKeepsItsSummary) {
  auto m = Make<TField2DDataManager>();
  // Null arrays go with a triangle count of 0.
  m->AddSourceData("Пусто", "", 1, oneSettings(), nullptr, nullptr, 0);
  EXPECT_FALSE(m->GetCurrOutputData());
  EXPECT_FALSE(m->GetCurrColorRangeList());
  // Each of the two requests above found nil and computed anew, hence 2 and not 1.
  EXPECT_EQ(m->GetRecalculateCount(), 2) << "a nil output is asked for again";
  // The summary already exists from those computations, so asking for it adds none. With no values
  // to look at, its bounds are NaN rather than 0.
  const auto summary = m->GetCurrDataSummary();
  ASSERT_TRUE(summary);
  EXPECT_TRUE(std::isnan(summary->GetMinimum()));
  EXPECT_TRUE(std::isnan(summary->GetMaximum()));
  EXPECT_EQ(m->GetCurrDataSummary(), summary);
  EXPECT_EQ(m->GetRecalculateCount(), 2);
}

TEST(FieldDataManager, IndexOfNewDataIsCheckedInBothManagers) {
  // Both managers are expected to raise this one text, so the pile manager's error also names
  // TField2DDataManager.
  const std::string text = "Величина TField2DDataManager.SetSourceData: Index задана некорректно";
  auto m = Make<TField2DDataManager>();
  const std::vector<double> values{1, 2, 3};
  m->AddSourceData("Поле", "мм", 1, oneSettings(), kTriangle.data(), values.data(), 1);
  auto p = Make<TPileField2DDataManager>();
  const double diameter = 0.5, value = 1;
  // The triangle's vertices serve as pile centres here; with a count of 1 there is one diameter
  // and one value.
  p->AddSourceData("Сваи", "кН", 1, oneSettings(), kTriangle.data(), &diameter, &value, 1);
  // With one field only index 0 is valid: 1 is just past the end and -1 just before the start.
  for (const int32_t index : {1, -1}) {
    EXPECT_EQ(messageOf([&] { m->SetSourceData(index, kTriangle.data(), values.data(), 1); }), text) << index;
    EXPECT_EQ(messageOf([&] { p->SetSourceData(index, kTriangle.data(), &diameter, &value, 1); }), text) << index;
  }
}

// A current index that names no field answers nil, as -1 does, instead of raising.
TEST(FieldDataManager, CurrentIndexOutsideTheFieldsAnswersNil) {
  auto m = Make<TField2DDataManager>();
  const std::vector<double> values{1, 2, 3};
  m->AddSourceData("Поле", "мм", 1, oneSettings(), kTriangle.data(), values.data(), 1);
  for (const int32_t index : {-1, 1, 7, -5}) {
    // Setting the index does not check it; a bad one shows only as nil answers from the getters.
    m->SetCurrIndex(index);
    EXPECT_FALSE(m->GetCurrOutputData()) << index;
    EXPECT_FALSE(m->GetCurrColorRangeList()) << index;
    EXPECT_FALSE(m->GetCurrDataSummary()) << index;
    EXPECT_FALSE(m->GetCurrFieldSettings()) << index;
  }
  // An index that names no field must not start a computation either.
  EXPECT_EQ(m->GetRecalculateCount(), 0);
  // Clearing keeps the index, which then names nothing.
  m->SetCurrIndex(0);
  // Index 0 named a field a moment ago, so this also covers an index that goes stale without being
  // touched.
  m->ClearSourceData();
  EXPECT_EQ(m->GetCurrIndex(), 0);
  EXPECT_EQ(m->GetCount(), 0);
  EXPECT_FALSE(m->GetCurrOutputData());
  EXPECT_FALSE(m->GetCurrFieldSettings());
}

TEST(FieldDataManager, SummarySkipsMissingAndInfiniteValues) {
  struct TCase {
    std::vector<double> Values;
    double Coef, Min, Max;
  };
  // The extremes are taken after scaling and skip products that are not finite. In the fourth case
  // 1e300 * 1e10 overflows to infinity, which leaves 2 * 1e10 and 5 * 1e10. In the last case
  // nothing is left and both bounds are NaN.
  const TCase cases[] = {{{1, NaN, 3}, 2, 2, 6},
                         // A lone overflowed value is not the field's extreme.
                         {{1, Inf, 3}, 1, 1, 3},
                         {{-Inf, 2, 5}, 1, 2, 5},
                         {{1e300, 2, 5}, 1e10, 2e10, 5e10},
                         {{NaN, Inf, NaN}, 1, NaN, NaN}};
  for (const auto& c : cases) {
    const auto source = Make<TField2DData>("Поле", "мм", c.Coef, kTriangle.data(), c.Values.data(), 1);
    const auto summary = TField2DDataManager::CreateDataSummary(source);
    // NaN is not equal to itself, so EXPECT_DOUBLE_EQ could not confirm it and this case needs its
    // own check.
    if (std::isnan(c.Min)) {
      EXPECT_TRUE(std::isnan(summary->GetMinimum()) && std::isnan(summary->GetMaximum()));
    } else {
      EXPECT_DOUBLE_EQ(summary->GetMinimum(), c.Min) << c.Values[0];
      EXPECT_DOUBLE_EQ(summary->GetMaximum(), c.Max) << c.Values[0];
    }
  }
  // No source data gives no summary, unlike data without finite values, which gives one with NaN
  // bounds.
  EXPECT_FALSE(TField2DDataManager::CreateDataSummary(nullptr));
  const TLPoint centres[2] = {{0, 0}, {1, 1}};
  const double diameters[2] = {0.5, 0.5}, forces[2] = {-Inf, 4};
  const auto piles = Make<TPileField2DData>("Сваи", "кН", 0.001, centres, diameters, forces, 2);
  // The force of -Inf is skipped, so the minimum comes from the other pile: 4 * 0.001 = 0.004.
  EXPECT_DOUBLE_EQ(TPileField2DDataManager::CreateDataSummary(piles)->GetMinimum(), 0.004);
}

// The calculator fails on a calculation type it does not know: the field stays not valid and the next
// request computes it again.
TEST(FieldDataManager, CalculatorErrorLeavesTheFieldToBeComputedAgain) {
  auto m = Make<TField2DDataManager>();
  const std::vector<double> values{1, 2, 3};
  m->AddSourceData("Поле", "мм", 1, oneSettings(), kTriangle.data(), values.data(), 1);
  // The cast makes a value for which the calculator raises.
  m->GetSettings()->SetCalculationType(TF2DCalculationType(7));
  EXPECT_THROW(m->GetCurrOutputData(), ECEInvalidValue);
  // The second request must raise as well: had the first failure marked the field valid, this one
  // would quietly return a missing summary.
  EXPECT_THROW(m->GetCurrDataSummary(), ECEInvalidValue);
  // The counter counts finished computations, so the two failed ones leave it at 0.
  EXPECT_EQ(m->GetRecalculateCount(), 0);
  // Correcting the setting is enough; the source data need not be given again.
  m->GetSettings()->SetCalculationType(f2dctWholeTriangle);
  EXPECT_TRUE(m->GetCurrDataSummary());
  EXPECT_TRUE(m->GetCurrOutputData());
  // The summary request did the work and the output came with it.
  EXPECT_EQ(m->GetRecalculateCount(), 1);
}

TEST(FieldDataManager, PileFieldsAreColouredPileByPile) {
  auto p = Make<TPileField2DDataManager>();
  const TLPoint centres[3] = {{0, 0}, {2, 0}, {4, 0}};
  const double diameters[3] = {0.6, 0.6, 0.8}, forces[3] = {100e3, 300e3, 200e3};
  // The factor 0.001 turns the forces 100e3 .. 300e3 into the 100 .. 300 expected of the summary.
  EXPECT_EQ(p->AddSourceData("Усилия в сваях", "кН", 0.001, oneSettings(), centres, diameters, forces, 3), 0);
  const auto output = p->GetCurrOutputData();
  ASSERT_TRUE(output);
  EXPECT_EQ(output->GetPileCount(), 3);
  // The factor applies to forces only; diameters come back as given.
  EXPECT_DOUBLE_EQ(output->GetDiameter(2), 0.8);
  EXPECT_DOUBLE_EQ(p->GetCurrDataSummary()->GetMinimum(), 100);
  EXPECT_DOUBLE_EQ(p->GetCurrDataSummary()->GetMaximum(), 300);
  EXPECT_EQ(p->GetRecalculateCount(), 1);
}

}  // namespace
