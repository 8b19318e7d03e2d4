// Epure value types, epure data with their lazily fetched lines, and the collection that keeps visibility
// flags and limit rectangles parallel to its lists.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EpureTestUtils.h"
#include "Plotvane.Epures.Calculated.h"
#include "Plotvane.Epures.DataCollection.h"
#include "Plotvane.Epures.Painter.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

// Passes only if Call throws EArgumentOutOfRangeException with exactly this message. The catch
// takes no other type, so a different exception leaves the helper and fails the whole test. What
// names the call in the failure text, since many checks share these lines.
void expectOutOfRange(const std::function<void()>& Call, const char* What) {
  try {
    Call();
    // Records a failure without ending the test, so the checks after this call still run.
    ADD_FAILURE() << What << ": no exception";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Argument out of range") << What;
  }
}

}  // namespace

TEST(EpureValueType, EmptyHasNoTextsAndNoFactor) {
  IPtr<IEpureValueType> empty = TEpureValueType::CreateEmpty();
  EXPECT_EQ(empty->GetCaption(), "");
  EXPECT_EQ(empty->GetMUName(), "");
  // NaN stands for "no factor". It compares unequal even to itself, so EXPECT_EQ could not test
  // for it.
  EXPECT_TRUE(std::isnan(empty->GetCoef()));
  IPtr<IEpureValueType> pressure = Make<TEpureValueType>("Давление", "кПа", 0.001);
  EXPECT_EQ(pressure->GetCaption(), "Давление");
  EXPECT_EQ(pressure->GetMUName(), "кПа");
  EXPECT_EQ(pressure->GetCoef(), 0.001);
}

TEST(EpureData, ViewSettingsDefaults) {
  IPtr<IEpureDataViewSettings> settings = Make<TEpureDataViewSettings>();
  IPtr<IPVPen> pen = settings->GetMainPen();
  ASSERT_TRUE(pen);
  // The low byte is red, so an epure with untouched settings is drawn in pure red.
  EXPECT_EQ(pen->GetColor(), 0x000000FFu);
  EXPECT_EQ(pen->GetMode(), pmCopy);
  EXPECT_EQ(pen->GetStyle(), psSolid);
  EXPECT_EQ(pen->GetWidth(), 2);
  // An empty auxiliary pen is a valid state: the epure painter then draws auxiliary lines with a
  // copy of the main pen of width 1.
  EXPECT_FALSE(settings->GetAuxPen());
  EXPECT_EQ(settings->GetCaptionDigits(), 1);
  EXPECT_FALSE(settings->GetIsAddMUToCaption());
  EXPECT_FALSE(settings->GetIsDrawInnerAuxLines());
  EXPECT_FALSE(settings->GetIsDrawInnerXAuxLines());
  EXPECT_FALSE(settings->GetIsDrawInnerYAuxLines());
  EXPECT_FALSE(settings->GetIsDrawOuterXAuxLines());
  EXPECT_FALSE(settings->GetIsDrawOuterYAuxLines());
  EXPECT_EQ(settings->GetChosenPointIndices()->GetCount(), 0);
}

TEST(EpureData, LinesAreFetchedOnFirstNeedWithTheParameterAsGiven) {
  auto calls = std::make_shared<int>(0);
  // Only the address matters: it must reach the callback unchanged as Param.
  int marker = 0;
  void* seen = nullptr;
  // Does the real work and counts its runs in calls. The lambda below wraps it just to record
  // Param on the way.
  TCalcEpureDataFunc inner = polylineFunc({{1, 0}, {2, 5}, {3, 10}}, calls);
  IPtr<IEpureData> data = Make<TEpureData>(TEpureValueType::CreateEmpty(), "Эпюра",
                                           [&](IPtr<IKVLineList>& Lines, void* Param) {
                                             seen = Param;
                                             return inner(Lines, Param);
                                           },
                                           &marker);
  EXPECT_EQ(data->GetLineCount(), 0);  // never refreshed: no lines, and no fetch for the count
  EXPECT_EQ(*calls, 0);
  IPtr<IKVLine> line = data->GetLine(0);
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(seen, &marker);
  // Three points joined in sequence give two lines, so 0 and 1 are the valid indices from here on.
  EXPECT_EQ(data->GetLineCount(), 2);
  EXPECT_EQ(line->GetX1(), 1);
  EXPECT_EQ(data->GetLine(1)->GetY2(), 10);
  EXPECT_EQ(*calls, 1);  // fetched once until marked changed
  data->Changed();
  data->GetLine(0);
  EXPECT_EQ(*calls, 2);
  data->Refresh();  // a refresh fetches whether or not marked
  EXPECT_EQ(*calls, 3);
  expectOutOfRange([&] { data->GetLine(2); }, "GetLine(2)");
  expectOutOfRange([&] { data->GetLine(-1); }, "GetLine(-1)");
}

TEST(EpureData, CallbackThatMakesNoListGivesNoLines) {
  // Captured by reference, so the same epure data can get lines on one refresh and none on the
  // next.
  bool isEmpty = false;
  IPtr<IEpureData> data = Make<TEpureData>(
      TEpureValueType::CreateEmpty(), "",
      [&](IPtr<IKVLineList>& Lines, void* Param) {
        // Returns with Lines untouched. The one line from the refresh before must then be gone,
        // not kept as a stale result.
        if (isEmpty) return false;
        return polylineFunc({{0, 0}, {1, 1}})(Lines, Param);
      },
      nullptr);
  data->Refresh();
  EXPECT_EQ(data->GetLineCount(), 1);
  isEmpty = true;
  data->Refresh();
  EXPECT_EQ(data->GetLineCount(), 0);
  expectOutOfRange([&] { data->GetLine(0); }, "GetLine(0) without lines");

  // Without a callback the lines stay as they are.
  IPtr<IEpureData> bare = Make<TEpureData>(TEpureValueType::CreateEmpty(), "", nullptr, nullptr);
  bare->Refresh();
  EXPECT_EQ(bare->GetLineCount(), 0);
}

TEST(EpureDataCollection, AddedEpuresAreNumberedAndInvisible) {
  IPtr<IEpureDataCollection> edc = Make<TEpureDataCollection>();
  EXPECT_EQ(edc->AddValueType("Осадка", "мм", 1000), 0);
  // AddData returns the index of the new epure, which later calls use to address it.
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(edc->AddData(0, "Эпюра", polylineFunc({{0, 0}, {1, 1}}), nullptr), k);
  ASSERT_EQ(edc->GetDataCount(), 3);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_FALSE(edc->GetVisible(k));
    // Compares identity, not content: the epure refers to the collection's own value type object,
    // so a change made through either is seen by both.
    EXPECT_TRUE(SameObject(edc->GetData(k)->GetValueType(), edc->GetValueType(0)));
  }
  // The flags are now false, true, false. Deleting epure 0 must leave true, false; flags that
  // stayed in place would read false, true.
  edc->SetVisible(1, true);
  edc->DeleteData(0);  // the flags move with their epures
  EXPECT_EQ(edc->GetDataCount(), 2);
  EXPECT_TRUE(edc->GetVisible(0));
  EXPECT_FALSE(edc->GetVisible(1));

  expectOutOfRange([&] { edc->AddData(1, "", nullptr, nullptr); }, "AddData of a missing value type");
  // The rejected AddData must leave no half-added epure behind.
  EXPECT_EQ(edc->GetDataCount(), 2);
  expectOutOfRange([&] { edc->GetVisible(2); }, "GetVisible(2)");
  expectOutOfRange([&] { edc->SetVisible(-1, true); }, "SetVisible(-1)");
  expectOutOfRange([&] { edc->DeleteData(2); }, "DeleteData(2)");
}

TEST(EpureDataCollection, LimitRectanglesStayParallelToTheValueTypes) {
  IPtr<IEpureDataCollection> edc = Make<TEpureDataCollection>();
  edc->AddValueType("Давление", "кПа", 0.001);
  edc->AddValueType("Осадка", "мм", 1000);
  ASSERT_EQ(edc->GetValueTypeCount(), 2);
  EXPECT_FALSE(edc->GetLimitRect(0));
  EXPECT_FALSE(edc->GetLimitRect(1));
  IPtr<IKVRectangle> rect = GlobalFactory()->CreateRectangle(0, 0, 5, 10);
  // Set on the second value type on purpose: after value type 0 is deleted, the rectangle must be
  // found at index 0. Had the rectangles not moved along, index 0 would still be empty.
  edc->SetLimitRect(1, rect);
  edc->DeleteValueType(0);
  ASSERT_EQ(edc->GetValueTypeCount(), 1);
  EXPECT_EQ(edc->GetValueType(0)->GetMUName(), "мм");
  EXPECT_TRUE(SameObject(edc->GetLimitRect(0), rect));
  expectOutOfRange([&] { edc->GetLimitRect(1); }, "GetLimitRect(1)");
  expectOutOfRange([&] { edc->SetLimitRect(1, rect); }, "SetLimitRect(1)");
  expectOutOfRange([&] { edc->DeleteValueType(1); }, "DeleteValueType(1)");
  EXPECT_EQ(edc->GetValueTypeCount(), 1);
}

TEST(EpureDataCollection, ChangedMakesEveryEpureFetchAgain) {
  IPtr<IEpureDataCollection> edc = Make<TEpureDataCollection>();
  edc->AddValueType("", "", NAN);
  // One counter serves all three epures, so each full round of fetches adds 3: 3 after the first
  // pass, still 3 after the second, 6 once the collection is marked changed.
  auto calls = std::make_shared<int>(0);
  for (int k = 0; k < 3; ++k) edc->AddData(0, "", polylineFunc({{0, 0}, {1, 1}}, calls), nullptr);
  for (int k = 0; k < 3; ++k) edc->GetData(k)->GetLine(0);
  EXPECT_EQ(*calls, 3);
  for (int k = 0; k < 3; ++k) edc->GetData(k)->GetLine(0);
  EXPECT_EQ(*calls, 3);
  edc->Changed();
  for (int k = 0; k < 3; ++k) edc->GetData(k)->GetLine(0);
  EXPECT_EQ(*calls, 6);
}

TEST(EpureLayoutIndices, OutsideTheLayoutRaise) {
  auto edc = Make<TEpureDataCollection>();
  auto calculated = Make<TEpureDataCalculated>(Make<TEpurePainterSettings>(), edc);
  expectOutOfRange([&] { calculated->GetScalerByEpureIndex(0); }, "scaler before any refresh");
  edc->AddValueType("", "", NAN);
  edc->AddData(0, "", polylineFunc({{0, 0}, {1, 1}}), nullptr);
  calculated->Refresh();
  // The epure was never made visible, yet it has a scaler below: GetScalerByEpureIndex takes an
  // index into the collection, visible or not.
  EXPECT_EQ(calculated->GetVisibleCount(), 0);
  EXPECT_TRUE(calculated->GetScalerByEpureIndex(0));
  expectOutOfRange([&] { calculated->GetScalerByEpureIndex(1); }, "GetScalerByEpureIndex(1)");
  expectOutOfRange([&] { calculated->GetScalerByEpureIndex(-1); }, "GetScalerByEpureIndex(-1)");
  // Here the index counts visible epures only. There are none, so even 0 is out of range.
  expectOutOfRange([&] { calculated->GetVisibleEpureDataID(0); }, "GetVisibleEpureDataID(0)");
}
