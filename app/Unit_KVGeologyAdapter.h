// The soils table of the soils window: one row per soil of the project (row 0 is the header), the columns
// following the project's soil settings: weights as unit weights (kN/m³) or densities (g/cm³), and the
// saturated weight computed from the void ratio and the other physical values (10 columns) or entered (6).
// Values are stored in SI units; every entry is read as a number in the user's format, an empty or bad text
// storing NaN.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <QBrush>

#include "RuvoltCore.Lib.h"
#include "Unit_EditorBases.h"
#include "Unit_KVAdapters.h"

namespace app {

class TKVGeologyAdapter : public TKVGridDataAdapter {
 public:
  using TNotifyProc = std::function<void()>;
  // The pick list of soil names is made here, once, from the pack's soil types library (none without one).
  // OnSoilNameChanged: a soil's name changed or a soil was made; OnNeedsRefresh: the grid must show values the
  // soils derived anew.
  TKVGeologyAdapter(editor::TInfroStructPack* InfroStructPack, TNotifyProc OnSoilNameChanged,
                    TNotifyProc OnNeedsRefresh);

  // 10 with the computed saturated weight, 6 with the entered one.
  int32_t GetColCount() override;
  // The soils and the header; 0 without a project.
  int32_t GetRowCount() override;
  // Appends soils named "Грунт" until the table has that many rows; never removes any.
  void SetRowCount(int32_t Value) override;
  bool GetCanEditCell(int32_t ACol, int32_t ARow) override;
  std::string GetData(int32_t ACol, int32_t ARow) override;
  // A row below the last soil first gets soils named "Грунт" up to it. Writing errors are dropped.
  void SetData(int32_t ACol, int32_t ARow, const std::string& Value) override;
  IPtr<IKVItemList> GetCellItemList(int32_t ACol, int32_t ARow) override;
  std::optional<QBrush> GetCellBrush(int32_t ACol, int32_t ARow) override;
  void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override;
  void GetCellMargins(int32_t ACol, int32_t ARow, QMargins& Margins) override;
  std::string GetCellHint(int32_t ACol, int32_t ARow) override;
  double GetColRelativeWidth(int32_t ACol) override;

  core::TDensityType GetDensityType() const { return FDensityType; }
  core::TWeightSatType GetWeightSatType() const { return FWeightSatType; }

  // The largest Poisson ratio the table stores.
  static constexpr double MaxNu = 0.49;
  // The name of a soil the table makes.
  static constexpr const char* NewSoilName = "Грунт";

 private:
  IPtr<core::ISoilList> Soils() const;
  IPtr<core::ISettingsSoil> SettingsSoil() const;
  // Takes the density and saturation types from the project's soil settings.
  void ReadSettings();
  // The column's header and its hint, by the density and saturation types.
  std::pair<std::string, std::string> ColumnTexts(int32_t ACol) const;
  std::string SatText(const IPtr<core::ISoil>& Soil) const;
  void WriteCell(int32_t ACol, const IPtr<core::ISoil>& Soil, const std::string& Value);
  // Appends soils named "Грунт" until the list holds Count of them; True when it made any.
  bool GrowSoils(int32_t Count);

  IPtr<IKVItemList> FKVItemList;
  editor::TInfroStructPack* FInfroStructPack;  // not owned
  TNotifyProc FOnSoilNameChanged;
  TNotifyProc FOnNeedsRefresh;
  core::TDensityType FDensityType = core::dtWeight;
  core::TWeightSatType FWeightSatType = core::wstAuto;
  QBrush FBrush;
};

// A new soil named "Грунт" appended to the list; the list's own soil, for convenience.
IPtr<core::ISoil> AppendNewSoil(const IPtr<core::ISoilList>& Soils);
// The soils and the soil settings of the pack's project; none without a project.
IPtr<core::ISoilList> SoilsOf(const editor::TInfroStructPack* Pack);
IPtr<core::ISettingsSoil> SettingsSoilOf(const editor::TInfroStructPack* Pack);

}  // namespace app
