/*
 * Keeps the results of a set of fields and computes them lazily. Adding a field appends an empty
 * entry to parallel containers that share the field's index; replacing its data marks the entry as
 * not valid. The result getters for the current field check the index, run the calculator if the
 * entry is stale or missing, and return the cached object. One run fills colour data, bands and
 * summary together, so the three belong to the same data.
 */
#include "Common.Graphics.Field2D.DataManager.h"

#include <cmath>
#include <limits>

#include "Common.Graphics.Field2D.ColorScheme.Colored.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "Unit_CommonExceptions.h"

namespace resultviews {

using common::IPtr;
using common::Make;

// The calculator is created in the body, once the settings and the colour scheme it receives
// exist. It gets the same settings object that GetSettings returns.
template <class Traits>
TField2DDataManagerBase<Traits>::TField2DDataManagerBase()
    : FSourceDatas(Make<typename Traits::TSourceList>()),
      FOutputDatas(Make<typename Traits::TOutputList>()),
      FSettings(Make<common::TField2DSettings>()),
      FColorScheme(CreateResultViewsColorScheme()) {
  FCalculator = Make<TField2DCalculator>(FSettings, FColorScheme);
}

template <class Traits>
bool TField2DDataManagerBase<Traits>::prepareCurrent(bool IsEntryMissing) {
  // Any index that names no field answers as "none": the main window may ask between a clear and a new
  // selection.
  if (FCurrIndex < 0 || FCurrIndex >= GetCount()) return false;
  if (IsEntryMissing || !FIsValids[size_t(FCurrIndex)]) Recalculate(FCurrIndex);
  return true;
}

template <class Traits>
IPtr<typename Traits::IOutput> TField2DDataManagerBase<Traits>::GetCurrOutputData() {
  // The range is tested here as well, because the entry is read for the argument before
  // prepareCurrent can check the index.
  const bool inRange = FCurrIndex >= 0 && FCurrIndex < GetCount();
  if (!prepareCurrent(inRange && !FOutputDatas->GetItem(FCurrIndex))) return nullptr;
  return FOutputDatas->GetItem(FCurrIndex);
}

template <class Traits>
IPtr<common::IField2DColorRangeList> TField2DDataManagerBase<Traits>::GetCurrColorRangeList() {
  const bool inRange = FCurrIndex >= 0 && FCurrIndex < GetCount();
  if (!prepareCurrent(inRange && !FColorRangeLists[size_t(FCurrIndex)])) return nullptr;
  return FColorRangeLists[size_t(FCurrIndex)];
}

template <class Traits>
IPtr<common::IField2DDataSummary> TField2DDataManagerBase<Traits>::GetCurrDataSummary() {
  const bool inRange = FCurrIndex >= 0 && FCurrIndex < GetCount();
  if (!prepareCurrent(inRange && !FDataSummaries[size_t(FCurrIndex)])) return nullptr;
  return FDataSummaries[size_t(FCurrIndex)];
}

template <class Traits>
IPtr<common::IOneField2DSettings> TField2DDataManagerBase<Traits>::GetCurrFieldSettings() {
  if (FCurrIndex < 0 || FCurrIndex >= GetCount() || size_t(FCurrIndex) >= FFieldSettings.size()) return nullptr;
  return FFieldSettings[size_t(FCurrIndex)];
}

// FFieldSettings keeps its old entries, which GetCurrFieldSettings does not reach while the count
// is 0. After 3 fields and a clear, the next addEntry cuts it to 1 and overwrites that entry.
template <class Traits>
void TField2DDataManagerBase<Traits>::ClearSourceData() {
  FSourceDatas->Clear();
  FOutputDatas->Clear();
  FIsValids.clear();
  FColorRangeLists.clear();
  FDataSummaries.clear();
}

// Expects the source to be in FSourceDatas already, so that the count includes it: the third field
// gives count 3, vectors of length 3 and index 2.
template <class Traits>
int32_t TField2DDataManagerBase<Traits>::addEntry(const IPtr<common::IOneField2DSettings>& Settings) {
  const int32_t count = GetCount();
  // A null placeholder keeps the output list in step with the source list until the first
  // computation.
  FOutputDatas->Add(nullptr);
  FIsValids.resize(size_t(count), false);
  FIsValids.back() = false;
  FColorRangeLists.resize(size_t(count));
  FDataSummaries.resize(size_t(count));
  FFieldSettings.resize(size_t(count));
  FFieldSettings.back() = Settings;
  return count - 1;
}

template <class Traits>
IPtr<typename Traits::ISource> TField2DDataManagerBase<Traits>::sourceToSet(int32_t Index) {
  if (Index < 0 || Index >= GetCount()) throw common::ECEInvalidValue("TField2DDataManager.SetSourceData: Index");
  return FSourceDatas->GetItem(Index);
}

template <class Traits>
void TField2DDataManagerBase<Traits>::dropResults(int32_t Index) {
  // The old colour data stay in the list until the field is computed again.
  FIsValids[size_t(Index)] = false;
  FColorRangeLists[size_t(Index)].reset();
  FDataSummaries[size_t(Index)].reset();
}

template <class Traits>
void TField2DDataManagerBase<Traits>::Recalculate(int32_t Index) {
  const IPtr<ISource> source = FSourceDatas->GetItem(Index);
  IPtr<IOutput> output;
  IPtr<common::IField2DColorRangeList> ranges;
  // A failing calculator leaves the field not valid, so the next request tries again.
  Traits::Calc(FCalculator.get(), source, FFieldSettings[size_t(Index)], output, ranges);
  FOutputDatas->SetItem(Index, output);
  FColorRangeLists[size_t(Index)] = ranges;
  FDataSummaries[size_t(Index)] = CreateDataSummary(source);
  // The flag goes up last, after the three results are stored, so an exception in between leaves a
  // stale field marked as stale.
  FIsValids[size_t(Index)] = true;
  ++FRecalculateCount;
}

template <class Traits>
IPtr<common::IField2DDataSummary> TField2DDataManagerBase<Traits>::CreateDataSummary(const IPtr<ISource>& Source) {
  if (!Source) return nullptr;
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  // NaN means that no value was found yet: the first usable value becomes both limits. Values 2,
  // NaN, -1, 5 with coefficient 10 give -10 and 50.
  double lo = NaN, hi = NaN;
  // 64 bits, as three values per triangle can exceed the int32_t range.
  const int64_t count = Traits::ValueCount(Source.get());
  const double* values = count > 0 ? Source->GetValueArray() : nullptr;
  const double coef = Source->GetMUCoef();
  for (int64_t i = 0; i < count; ++i) {
    const double v = values[i];
    // Like the calculator, an overflowed value is as missing as NaN.
    if (!std::isfinite(v) || !std::isfinite(v * coef)) continue;
    // The NaN test is needed because a comparison with NaN is false, and lo would then stay NaN.
    if (std::isnan(lo) || v < lo) lo = v;
    if (std::isnan(hi) || v > hi) hi = v;
  }
  return Make<TField2DDataSummary>(lo * coef, hi * coef);
}

// The member bodies are in this source file and the header declares these two instantiations as
// extern, so another traits type needs its own line here to link.
template class TField2DDataManagerBase<TTriangleFieldTraits>;
template class TField2DDataManagerBase<TPileFieldTraits>;

int32_t TField2DDataManager::AddSourceData(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                           const IPtr<common::IOneField2DSettings>& Settings,
                                           const common::TLPoint* PointArray, const double* ValueArray,
                                           int32_t TriangleCount) {
  FSourceDatas->AddNew(Title, MeasureUnit, MUCoef, PointArray, ValueArray, TriangleCount);
  return addEntry(Settings);
}

void TField2DDataManager::SetSourceData(int32_t Index, const common::TLPoint* PointArray, const double* ValueArray,
                                        int32_t TriangleCount) {
  // The index is checked before the data go in, and the results are dropped afterwards. If SetData
  // throws, the old results stay in use.
  sourceToSet(Index)->SetData(PointArray, ValueArray, TriangleCount);
  dropResults(Index);
}

int32_t TPileField2DDataManager::AddSourceData(const std::string& Title, const std::string& MeasureUnit,
                                               double MUCoef, const IPtr<common::IOneField2DSettings>& Settings,
                                               const common::TLPoint* PointArray, const double* DiameterArray,
                                               const double* ValueArray, int32_t PileCount) {
  // The source goes in first, because addEntry takes the new index from the source count.
  FSourceDatas->AddNew(Title, MeasureUnit, MUCoef, PointArray, DiameterArray, ValueArray, PileCount);
  return addEntry(Settings);
}

void TPileField2DDataManager::SetSourceData(int32_t Index, const common::TLPoint* PointArray,
                                            const double* DiameterArray, const double* ValueArray,
                                            int32_t PileCount) {
  sourceToSet(Index)->SetData(PointArray, DiameterArray, ValueArray, PileCount);
  dropResults(Index);
}

}  // namespace resultviews
