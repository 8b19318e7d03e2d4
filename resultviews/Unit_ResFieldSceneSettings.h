// The result kinds that the results mode shows over the plan, and their builders: a kind's field is built from
// the calculation results the first time the kind is selected and kept in a field data manager until Clear;
// each kind has its display settings item in the project, with a digit-count function that rounds its band
// bounds and legend values. TResFieldSceneSettings serves the plate kinds, TResPileFieldSceneSettings the pile
// kinds.
#pragma once

#include <array>
#include <cstdint>

#include "Common.Graphics.Field2D.DataManager.h"
#include "RuvoltCore.Lib.h"
#include "Unit_Containers.h"

namespace resultviews {

using common::IPtr;

// Plate result kinds, in the order of the main window's buttons.
enum TResFieldDataType : int32_t {
  fdtUnknown,
  fdtPressure,
  fdtSigZ,
  fdtSettlement,
  fdtPlateSettlement,
  fdtSef,
  fdtSp,
  fdtSc,
  fdtHc,
  fdtSzp,
  fdtCoSR,
  fdtQEps1,
  fdtQEps2,
  fdtQEps3,
  fdtMx,
  fdtMy,
  fdtMxy,
  fdtSigXt,
  fdtSigXb,
  fdtSigYt,
  fdtSigYb,
  fdtSigXYt,
  fdtSigXYb,
  fdtFiX,
  fdtFiY,
  fdtStressJetPile,
  fdtStressJetSoil,
  fdtDefMod0,
  fdtDefModEff
};
inline constexpr int32_t ResFieldDataTypeCount = 29;

// Pile result kinds.
enum TResPileFieldDataType : int32_t { rpfdtUnknown, rpfdtStiffness, rpfdtSettlement, rpfdtForce };
inline constexpr int32_t ResPileFieldDataTypeCount = 4;

// A pile kind keeps its display settings in the project's per-kind list after the plate kinds: item
// PileFieldSettingsOffset + kind (29 to 31), so that it shares no item with a plate kind.
inline constexpr int32_t PileFieldSettingsOffset = ResFieldDataTypeCount - 1;

// Where a kind's values come from.
enum TResFieldSource : int32_t {
  rfsNone,          // nothing is built
  rfsFieldManager,  // the core's result field
  rfsFlat,          // the same, flat values when the project asks for them
  rfsDepth,         // values at the view depth under every mesh node
  rfsHc             // compressible depth of the soil nodes
};

using TDigitCountProc = int32_t (*)(double Value, void* Param);

// One row of the kinds' table. Title is a format string ("%.2f") for the depth kinds.
struct TResFieldKindRec {
  const char* Title;
  const char* MeasureUnit;
  double MUCoef;
  TResFieldSource Source;
  int32_t FieldType;             // core::TResultsFieldType (pile kinds: core::TResultsPileFieldType); -1 for none
  TDigitCountProc DigitCount;    // nil: the item keeps the function it has
};

const TResFieldKindRec& ResFieldKind(TResFieldDataType Kind);
const TResFieldKindRec& ResPileFieldKind(TResPileFieldDataType Kind);

// The digit-count functions: decimals of a band bound or legend value v; the parameter is ignored. "Below"
// means below by more than the common comparison's tolerance.
int32_t DigitCountS(double Value, void* Param);   // settlements, cm: 1 below 100, else 0
int32_t DigitCountK(double Value, void* Param);   // bed coefficient: -3
int32_t DigitCountQ(double Value, void* Param);   // quasi-strains, angles: 4
int32_t DigitCountD1(double Value, void* Param);  // pressures: -1 below 1000, else -2
int32_t DigitCountD2(double Value, void* Param);  // moments: as D1
int32_t DigitCountD3(double Value, void* Param);  // plate stresses: as D1
int32_t DigitCountM(double Value, void* Param);   // moduli, MPa: 1 below 10, else 0
int32_t DigitCountP1(double Value, void* Param);  // pile stiffness: 1, 0, -1, -2 below 10, 100, 1000, 10000, else -3
int32_t DigitCountP2(double Value, void* Param);  // pile settlement: 1 below 100, else 0
int32_t DigitCountP3(double Value, void* Param);  // pile force: -1 below 1000, else -2

class TResFieldSceneSettings {
 public:
  // The container is not owned and must outlive the settings.
  explicit TResFieldSceneSettings(app::TProjectContainer* ProjectContainer);

  // Every kind unbuilt, every data set dropped.
  void Clear();
  // The kind whose data set is current; fdtUnknown when none is.
  TResFieldDataType GetResFieldDataType();
  // Builds the kind on its first selection, then makes its data set current (none when nothing was built).
  void SetResFieldDataType(TResFieldDataType Value);
  // The display settings item of the current kind; nil without a project.
  IPtr<common::IOneField2DSettings> GetCurrFieldSettings();
  IPtr<common::IField2DDataSummary> GetCurrDataSummary();
  const IPtr<TField2DDataManager>& GetField2DDataManager() const { return FField2DDataManager; }
  app::TProjectContainer* GetProjectContainer() const { return FProjectContainer; }
  // The data-set index of a kind, -1 while it is not built.
  int32_t GetDataSetIndex(TResFieldDataType Kind) const;

  // The project's display settings item of a kind, with the kind's digit-count function set on it; the
  // project's list grows to hold it. Nil without a project or for a kind outside the table.
  IPtr<common::IOneField2DSettings> GetFieldSettings(TResFieldDataType Kind);

 private:
  void BuildField(TResFieldDataType Kind);
  void ApplyProjectField2DSettings();
  bool IsFlatFields();
  void buildFromFieldManager(TResFieldDataType Kind, const TResFieldKindRec& Rec);
  void buildAtDepth(TResFieldDataType Kind, const TResFieldKindRec& Rec);
  void buildCompressibleDepth(TResFieldDataType Kind, const TResFieldKindRec& Rec);
  void addEmpty(TResFieldDataType Kind, const TResFieldKindRec& Rec);

  IPtr<TField2DDataManager> FField2DDataManager;
  std::array<int32_t, ResFieldDataTypeCount> FFldDataSetsIndexes;
  app::TProjectContainer* FProjectContainer;
};

class TResPileFieldSceneSettings {
 public:
  explicit TResPileFieldSceneSettings(app::TProjectContainer* ProjectContainer);

  void Clear();
  TResPileFieldDataType GetResFieldDataType();
  void SetResFieldDataType(TResPileFieldDataType Value);
  IPtr<common::IOneField2DSettings> GetCurrFieldSettings();
  IPtr<common::IField2DDataSummary> GetCurrDataSummary();
  const IPtr<TPileField2DDataManager>& GetField2DDataManager() const { return FField2DDataManager; }
  app::TProjectContainer* GetProjectContainer() const { return FProjectContainer; }
  int32_t GetDataSetIndex(TResPileFieldDataType Kind) const;
  // The project's item PileFieldSettingsOffset + Kind with the pile kind's digit-count function.
  IPtr<common::IOneField2DSettings> GetFieldSettings(TResPileFieldDataType Kind);

 private:
  void BuildField(TResPileFieldDataType Kind);
  void ApplyProjectField2DSettings();

  IPtr<TPileField2DDataManager> FField2DDataManager;
  std::array<int32_t, ResPileFieldDataTypeCount> FFldDataSetsIndexes;
  app::TProjectContainer* FProjectContainer;
};

}  // namespace resultviews
