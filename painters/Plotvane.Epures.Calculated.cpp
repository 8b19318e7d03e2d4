/*
 * Works out how the visible epures are laid out and keeps the result until the next Refresh.
 * Refresh first collects the visible epures and fetches their lines, then gathers the X and Y
 * range of each value type, and last sets up one scaler per value type from these ranges, the
 * settings and the limits. Each step reads what the one before stored, so the order is fixed. A
 * new screen point or rectangle reaches the scalers with the next Refresh.
 */
#include "Plotvane.Epures.Calculated.h"

#include <cmath>
#include <limits>

#include "Plotvane.Factory.h"
#include "Plotvane.Scaler.h"

namespace painters {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void widenMin(double& Min, double V) {
  // NaN means no value yet. Comparing with NaN is false, so without this test the first value
  // would never be taken; for the same reason a NaN that comes after a number is ignored.
  if (std::isnan(Min) || V < Min) Min = V;
}

void widenMax(double& Max, double V) {
  if (std::isnan(Max) || V > Max) Max = V;
}

// A minimum above 0 and a maximum below 0 become 0; NaN stays NaN.
void includeZero(double& Min, double& Max) {
  if (Min > 0) Min = 0;
  if (Max < 0) Max = 0;
}

// Moves the bounds apart by (1 - ratio) times the range on each side.
void applyRatios(double& Min, double& Max, double Ratio1, double Ratio2) {
  // Taken before either bound moves, so both margins use the original range. With bounds 0 and 10
  // and ratios 0.9 and 0.8 the result is -1 and 12.
  const double d = Max - Min;
  Min -= (1 - Ratio1) * d;
  Max += (1 - Ratio2) * d;
}

// NaN in a limit leaves that bound as calculated, so each side can be limited on its own.
void replaceIfSet(double& Bound, double Limit) {
  if (!std::isnan(Limit)) Bound = Limit;
}

}  // namespace

TEpureDataCalculated::TEpureDataCalculated(const IPtr<IEpurePainterSettings>& ASettings,
                                           const IPtr<IInnerEpureDataCollection>& AEDC)
    : FSettings(ASettings),
      FEDC(AEDC),
      FScreenPoint(GlobalFactory()->CreatePoint()),
      FScreenRect(GlobalFactory()->CreateRectangle()) {}

// Describes the visible epures of the latest refresh. Title "Q" with unit "kN" gives "Q, kN";
// without a value type the comma and space remain.
std::string TEpureDataCalculated::GetTitle() {
  if (FVisibleEDs.empty()) return "";
  if (FVisibleEDs.size() > 1) return SSeveralEpures;
  IPtr<IEpureData> data = FEDC->GetData(FVisibleEDs[0]);
  IPtr<IEpureValueType> valueType = data->GetValueType();
  return data->GetTitle() + ", " + (valueType ? valueType->GetMUName() : std::string());
}

int32_t TEpureDataCalculated::GetVisibleEpureDataID(int32_t Index) {
  CheckEpureIndex(FVisibleEDs, Index);
  return FVisibleEDs[size_t(Index)];
}

IPtr<IBoundScaler> TEpureDataCalculated::GetScalerByEpureIndex(int32_t EpureIndex) {
  CheckEpureIndex(FVTByEDs, EpureIndex);
  const int32_t valueType = FVTByEDs[size_t(EpureIndex)];
  // The stored index is checked too, as it is -1 for a visible epure whose value type was deleted.
  CheckEpureIndex(FScalers, valueType);
  return FScalers[size_t(valueType)];
}

void TEpureDataCalculated::Refresh() {
  RefreshVisibles();
  RefreshRanges();
  RefreshScalers();
}

void TEpureDataCalculated::RefreshVisibles() {
  IPtr<IEpureValueTypeList> valueTypes = FEDC->GetValueTypeList();
  const int32_t count = FEDC->GetDataCount();
  // An invisible epure keeps entry 0, so the zero line of an invisible first epure uses value type 0.
  FVTByEDs.assign(size_t(count), 0);
  FVisibleEDs.clear();
  for (int32_t e = 0; e < count; ++e) {
    if (!FEDC->GetVisible(e)) continue;
    IPtr<IEpureData> data = FEDC->GetData(e);
    const int32_t valueType = valueTypes->IndexOf(data->GetValueType());
    FVTByEDs[size_t(e)] = valueType;
    // An epure whose value type was deleted has no range and no scaler: it is left out.
    if (valueType < 0) continue;
    // Fetches the lines now, because RefreshRanges asks for the line count, which does not trigger
    // a fetch.
    data->Refresh();
    FVisibleEDs.push_back(e);
  }
}

void TEpureDataCalculated::RefreshRanges() {
  const size_t count = size_t(FEDC->GetValueTypeCount());
  FIsVTUseds.assign(count, false);
  FXMinimums.assign(count, NaN);
  FXMaximums.assign(count, NaN);
  FYMinimums.assign(count, NaN);
  FYMaximums.assign(count, NaN);
  for (const int32_t e : FVisibleEDs) {
    // Not negative, since RefreshVisibles keeps epures with index -1 out of FVisibleEDs.
    const size_t vt = size_t(FVTByEDs[size_t(e)]);
    FIsVTUseds[vt] = true;
    IPtr<IEpureData> data = FEDC->GetData(e);
    for (int32_t k = 0, n = data->GetLineCount(); k < n; ++k) {
      IPtr<IKVLine> line = data->GetLine(k);
      for (const double x : {line->GetX1(), line->GetX2()}) {
        widenMin(FXMinimums[vt], x);
        widenMax(FXMaximums[vt], x);
      }
      for (const double y : {line->GetY1(), line->GetY2()}) {
        widenMin(FYMinimums[vt], y);
        widenMax(FYMaximums[vt], y);
      }
    }
  }
}

void TEpureDataCalculated::RefreshScalers() {
  const size_t count = FXMinimums.size();
  FScalers.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Existing scalers are reused, so a pointer handed out earlier sees the new bounds as well.
    if (!FScalers[i]) FScalers[i] = TBoundScalerWithCenter::CreateEmpty();
    double x1 = FXMinimums[i], x2 = FXMaximums[i], y1 = FYMinimums[i], y2 = FYMaximums[i];
    if (FSettings->GetIsIncludeXZero()) includeZero(x1, x2);
    if (FSettings->GetIsIncludeYZero()) includeZero(y1, y2);
    applyRatios(x1, x2, FSettings->GetX1Ratio(), FSettings->GetX2Ratio());
    applyRatios(y1, y2, FSettings->GetY1Ratio(), FSettings->GetY2Ratio());
    // Limits come after the zero and ratio steps and therefore replace their result exactly,
    // without a margin. They also give bounds to a value type that has no visible epure and is
    // still NaN.
    if (IPtr<IKVRectangle> limit = FEDC->GetLimitRect(int32_t(i))) {
      replaceIfSet(x1, limit->GetX1());
      replaceIfSet(x2, limit->GetX2());
      replaceIfSet(y1, limit->GetY1());
      replaceIfSet(y2, limit->GetY2());
    }
    const IPtr<IBoundScalerWithCenter>& scaler = FScalers[i];
    // The scaler narrows its stored bounds to one side of the centre, so it starts from nothing each time.
    scaler->SetPhysBound(NaN, NaN, NaN, NaN);
    scaler->SetScreenBound(NaN, NaN, NaN, NaN);
    scaler->SetCenterPhys(GlobalFactory()->CreatePoint(0, 0));
    // The scaler gets a clone, so it does not share the layout's own point object.
    scaler->SetCenterScreen(FScreenPoint ? FScreenPoint->Clone() : GlobalFactory()->CreatePoint());
    scaler->SetPhysBound(x1, y1, x2, y2);
    const bool hasRect = bool(FScreenRect);
    scaler->SetScreenBound(hasRect ? FScreenRect->GetX1() : NaN, hasRect ? FScreenRect->GetY1() : NaN,
                           hasRect ? FScreenRect->GetX2() : NaN, hasRect ? FScreenRect->GetY2() : NaN);
  }
}

}  // namespace painters
