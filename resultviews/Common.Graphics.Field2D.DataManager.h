// The field data managers: every result field the results mode can show, with its display settings, and per
// field the colour data, bands and minimum and maximum, computed together the first time one of them is asked
// for and again after the field's data changed. TField2DDataManager holds triangle fields,
// TPileField2DDataManager pile fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common.Graphics.Field2D.Calculator.h"
#include "Common.Graphics.Field2D.ColorData.h"
#include "Common.Graphics.Field2D.Data.h"
#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

// What the two managers differ in: the field, its lists and how it is coloured and summed up.
struct TTriangleFieldTraits {
  using IManager = common::IField2DDataManager;
  using ISource = common::IField2DData;
  using ISourceList = common::IField2DDataList;
  using TSourceList = TField2DDataList;
  using IOutput = common::IField2DColorData;
  using IOutputList = common::IField2DColorDataList;
  using TOutputList = TField2DColorDataList;
  static void Calc(common::IField2DCalculator* Calculator, const common::IPtr<ISource>& Source,
                   const common::IPtr<common::IOneField2DSettings>& Settings, common::IPtr<IOutput>& Output,
                   common::IPtr<common::IField2DColorRangeList>& Ranges) {
    Calculator->Calc(Source, Settings, Output, Ranges);
  }
  static int64_t ValueCount(ISource* Source) { return 3 * int64_t(Source->GetTriangleCount()); }
};

struct TPileFieldTraits {
  using IManager = common::IPileField2DDataManager;
  using ISource = common::IPileField2DData;
  using ISourceList = common::IPileField2DDataList;
  using TSourceList = TPileField2DDataList;
  using IOutput = common::IPileField2DColorData;
  using IOutputList = common::IPileField2DColorDataList;
  using TOutputList = TPileField2DColorDataList;
  static void Calc(common::IField2DCalculator* Calculator, const common::IPtr<ISource>& Source,
                   const common::IPtr<common::IOneField2DSettings>& Settings, common::IPtr<IOutput>& Output,
                   common::IPtr<common::IField2DColorRangeList>& Ranges) {
    Calculator->CalcPile(Source, Settings, Output, Ranges);
  }
  static int64_t ValueCount(ISource* Source) { return Source->GetPileCount(); }
};

// The part both managers share: the per-field caches and the lazy recomputation.
template <class Traits>
class TField2DDataManagerBase : public common::TInterfacedObject, public virtual Traits::IManager {
 public:
  using ISource = typename Traits::ISource;
  using IOutput = typename Traits::IOutput;

  common::IPtr<common::IField2DSettings> GetSettings() override { return FSettings; }
  int32_t GetCount() override { return FSourceDatas->GetCount(); }
  int32_t GetCurrIndex() override { return FCurrIndex; }
  void SetCurrIndex(int32_t Value) override { FCurrIndex = Value; }
  common::IPtr<IOutput> GetCurrOutputData() override;
  common::IPtr<common::IField2DColorRangeList> GetCurrColorRangeList() override;
  common::IPtr<common::IField2DDataSummary> GetCurrDataSummary() override;
  void ClearSourceData() override;

  common::IPtr<typename Traits::ISourceList> GetSourceDatas() { return FSourceDatas; }
  // The display settings stored with the current field; nil when no field is current.
  common::IPtr<common::IOneField2DSettings> GetCurrFieldSettings();
  // How many times the colour data of some field were computed: a measure for the benchmarks.
  int64_t GetRecalculateCount() const { return FRecalculateCount; }

  // The minimum and maximum of the field's stored values, each times MUCoef; values that are not finite
  // numbers are skipped. NaN and NaN when nothing is left; nil for no field.
  static common::IPtr<common::IField2DDataSummary> CreateDataSummary(const common::IPtr<ISource>& Source);

 protected:
  TField2DDataManagerBase();

  // Appends the field (already in the source list) with its settings, not yet computed; returns its index.
  int32_t addEntry(const common::IPtr<common::IOneField2DSettings>& Settings);
  // The source of Index after a check of the index (the text names the method, as both managers report it).
  common::IPtr<ISource> sourceToSet(int32_t Index);
  void dropResults(int32_t Index);
  void Recalculate(int32_t Index);

  common::IPtr<typename Traits::ISourceList> FSourceDatas;
  std::vector<bool> FIsValids;
  int32_t FCurrIndex = 0;
  common::IPtr<typename Traits::IOutputList> FOutputDatas;
  std::vector<common::IPtr<common::IField2DColorRangeList>> FColorRangeLists;
  std::vector<common::IPtr<common::IField2DDataSummary>> FDataSummaries;
  std::vector<common::IPtr<common::IOneField2DSettings>> FFieldSettings;
  common::IPtr<common::IField2DSettings> FSettings;
  common::IPtr<common::IField2DColorScheme> FColorScheme;
  common::IPtr<common::IField2DCalculator> FCalculator;

 private:
  // True when the current index names a field; its results are then up to date.
  bool prepareCurrent(bool IsEntryMissing);
  int64_t FRecalculateCount = 0;
};

class TField2DDataManager : public TField2DDataManagerBase<TTriangleFieldTraits> {
 public:
  TField2DDataManager() = default;
  RV_INTERFACES(TInterfacedObject, common::IField2DDataManager)

  int32_t AddSourceData(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                        const common::IPtr<common::IOneField2DSettings>& Settings, const common::TLPoint* PointArray,
                        const double* ValueArray, int32_t TriangleCount) override;
  void SetSourceData(int32_t Index, const common::TLPoint* PointArray, const double* ValueArray,
                     int32_t TriangleCount) override;
};

class TPileField2DDataManager : public TField2DDataManagerBase<TPileFieldTraits> {
 public:
  TPileField2DDataManager() = default;
  RV_INTERFACES(TInterfacedObject, common::IPileField2DDataManager)

  int32_t AddSourceData(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                        const common::IPtr<common::IOneField2DSettings>& Settings, const common::TLPoint* PointArray,
                        const double* DiameterArray, const double* ValueArray, int32_t PileCount) override;
  void SetSourceData(int32_t Index, const common::TLPoint* PointArray, const double* DiameterArray,
                     const double* ValueArray, int32_t PileCount) override;
};

extern template class TField2DDataManagerBase<TTriangleFieldTraits>;
extern template class TField2DDataManagerBase<TPileFieldTraits>;

}  // namespace resultviews
