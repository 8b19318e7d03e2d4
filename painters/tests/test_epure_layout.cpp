// The layout of visible epures: ranges per value type and scalers that put value 0 and Y 0 of every value
// type on the epure point, checked against maps computed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EpureTestUtils.h"
#include "Plotvane.Epures.Calculated.h"
#include "Plotvane.Epures.Painter.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Screen X 0..100 and Y 0..200, the epure point at (50, 0).
struct EpureLayout : ::testing::Test {
  IPtr<TEpureDataCollection> Edc = Make<TEpureDataCollection>();
  IPtr<TEpurePainterSettings> Settings = Make<TEpurePainterSettings>();
  IPtr<TEpureDataCalculated> Calc = Make<TEpureDataCalculated>(Settings, Edc);

  void SetUp() override {
    Calc->SetScreenRect(GlobalFactory()->CreateRectangle(0, 0, 100, 200));
    Calc->SetScreenPoint(GlobalFactory()->CreatePoint(50, 0));
  }
  int32_t Add(int32_t ValueType, const TPolyline& Points, const std::string& Title = "Эпюра") {
    const int32_t index = Edc->AddData(ValueType, Title, polylineFunc(Points), nullptr);
    Edc->SetVisible(index, true);
    return index;
  }
};

}  // namespace

TEST_F(EpureLayout, SettingsDefaults) {
  EXPECT_EQ(Settings->GetLegendPosition(), epBottom);
  EXPECT_TRUE(Settings->GetIsShowLegend());
  EXPECT_EQ(Settings->GetX1Ratio(), 1.0);
  EXPECT_EQ(Settings->GetY1Ratio(), 1.0);
  EXPECT_EQ(Settings->GetX2Ratio(), 1.0);
  EXPECT_EQ(Settings->GetY2Ratio(), 1.0);
  EXPECT_FALSE(Settings->GetIsIncludeXZero());
  EXPECT_FALSE(Settings->GetIsIncludeYZero());
}

TEST_F(EpureLayout, ZeroIncludedThenRatiosWidenTheValueRange) {
  Edc->AddValueType("Давление", "кПа", 1);
  Add(0, {{2, 0}, {5, 5}, {3, 10}});
  Settings->SetIsIncludeXZero(true);
  Calc->Refresh();
  EXPECT_EQ(Calc->XMinimums()[0], 2);  // the data range itself
  EXPECT_EQ(Calc->XMaximums()[0], 5);
  IPtr<IBoundScaler> scaler = Calc->GetScalerByEpureIndex(0);
  // [0, 5]: value 0 on the epure point, 5 on the right edge; Y 0..10 onto 0..200.
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(0), 50);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(5), 100);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenY(0), 0);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenY(10), 200);

  // [0, 5] widened by a quarter of 5 on each side: [-1.25, 6.25]. The halves would scale 40 (left) and 8
  // (right) pixels per unit; the smaller one keeps both on the screen.
  Settings->SetX1Ratio(0.75);
  Settings->SetX2Ratio(0.75);
  Calc->Refresh();
  EXPECT_TRUE(SameObject(Calc->GetScalerByEpureIndex(0), scaler));  // kept across refreshes
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(6.25), 100);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(-1.25), 40);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(0), 50);
}

TEST_F(EpureLayout, LimitRectangleFixesOnlyItsNumbers) {
  Edc->AddValueType("", "", NaN);
  Add(0, {{0, 0}, {5, 10}});
  Edc->SetLimitRect(0, GlobalFactory()->CreateRectangle(NaN, 0, NaN, 20));
  Calc->Refresh();
  IPtr<IBoundScaler> scaler = Calc->GetScalerByEpureIndex(0);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenY(20), 200);  // the limit's Y bounds
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenY(10), 100);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(5), 100);  // the data's value bounds
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(0), 50);
}

TEST_F(EpureLayout, NoVisibleEpureLeavesNaNRangesButTheLimitApplies) {
  Edc->AddValueType("", "", NaN);
  Edc->AddValueType("", "", NaN);
  Add(1, {{0, 0}, {1, 1}});
  Edc->SetLimitRect(0, GlobalFactory()->CreateRectangle(-1, 0, 4, 20));
  // An invisible epure of value type 0, to reach that value type's scaler (invisible epures map to 0).
  const int32_t hidden = Edc->AddData(0, "", polylineFunc({{0, 0}, {9, 9}}), nullptr);
  Calc->Refresh();
  EXPECT_FALSE(Calc->IsVTUseds()[0]);
  EXPECT_TRUE(Calc->IsVTUseds()[1]);
  for (const auto* range : {&Calc->XMinimums(), &Calc->XMaximums(), &Calc->YMinimums(), &Calc->YMaximums()})
    EXPECT_TRUE(std::isnan((*range)[0]));
  IPtr<IBoundScaler> scaler = Calc->GetScalerByEpureIndex(hidden);
  // Halves of 50 px per unit (left, 1 unit) and 12.5 (right, 4 units): the right one is taken.
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(4), 100);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenX(0), 50);
  EXPECT_DOUBLE_EQ(scaler->PhysToScreenY(20), 200);
}

TEST_F(EpureLayout, EpuresOfOneValueTypeShareRangeAndScaler) {
  Edc->AddValueType("Давление", "кПа", 1);
  Edc->AddValueType("Осадка", "мм", 1);
  const int32_t a = Add(0, {{1, 0}, {2, 4}});
  const int32_t b = Add(1, {{7, 0}, {9, 9}});
  const int32_t c = Add(0, {{-3, 0}, {1, 6}});
  Calc->Refresh();
  EXPECT_EQ(Calc->GetVisibleCount(), 3);
  EXPECT_EQ(Calc->GetVisibleEpureDataID(1), b);
  EXPECT_TRUE(SameObject(Calc->GetScalerByEpureIndex(a), Calc->GetScalerByEpureIndex(c)));
  EXPECT_FALSE(SameObject(Calc->GetScalerByEpureIndex(a), Calc->GetScalerByEpureIndex(b)));
  EXPECT_EQ(Calc->XMinimums()[0], -3);
  EXPECT_EQ(Calc->XMaximums()[0], 2);
  EXPECT_EQ(Calc->YMaximums()[0], 6);
  EXPECT_EQ(Calc->XMinimums()[1], 7);
  EXPECT_EQ(Calc->YMaximums()[1], 9);
}

TEST_F(EpureLayout, ShallowerEpuresShrinkTheDepthRange) {
  Edc->AddValueType("", "", NaN);
  const int32_t deep = Add(0, {{0, 0}, {1, 30}});
  const int32_t shallow = Add(0, {{0, 0}, {1, 5}});
  Edc->SetVisible(shallow, false);
  Calc->Refresh();
  EXPECT_EQ(Calc->YMaximums()[0], 30);
  Edc->SetVisible(deep, false);
  Edc->SetVisible(shallow, true);
  Calc->Refresh();
  EXPECT_EQ(Calc->YMaximums()[0], 5);
  EXPECT_DOUBLE_EQ(Calc->GetScalerByEpureIndex(shallow)->PhysToScreenY(5), 200);
}

TEST_F(EpureLayout, Titles) {
  Edc->AddValueType("Осадка", "мм", 1000);
  const int32_t a = Add(0, {{0, 0}, {1, 1}}, "Осадка плиты");
  const int32_t b = Add(0, {{0, 0}, {1, 1}}, "Осадка грунта");
  Edc->SetVisible(a, false);
  Edc->SetVisible(b, false);
  Calc->Refresh();
  EXPECT_EQ(Calc->GetTitle(), "");
  Edc->SetVisible(b, true);
  Calc->Refresh();
  EXPECT_EQ(Calc->GetTitle(), "Осадка грунта, мм");
  Edc->SetVisible(a, true);
  Calc->Refresh();
  EXPECT_EQ(Calc->GetTitle(), "Несколько эпюр (см. легенду)");
}

// The range arrays are indexed by the value type of each visible epure; one whose value type left the
// collection must be skipped, not looked up at -1.
TEST_F(EpureLayout, EpureOfADeletedValueTypeIsLeftOut) {
  Edc->AddValueType("Давление", "кПа", 1);
  Edc->AddValueType("Осадка", "мм", 1);
  const int32_t kept = Add(0, {{1, 0}, {2, 4}});
  const int32_t orphan = Add(1, {{7, 0}, {9, 9}});
  Edc->DeleteValueType(1);
  Calc->Refresh();
  EXPECT_EQ(Calc->GetVisibleCount(), 1);
  EXPECT_EQ(Calc->GetVisibleEpureDataID(0), kept);
  EXPECT_EQ(Calc->XMaximums().size(), 1u);
  EXPECT_EQ(Calc->XMaximums()[0], 2);
  EXPECT_THROW(Calc->GetScalerByEpureIndex(orphan), EArgumentOutOfRangeException);
}
