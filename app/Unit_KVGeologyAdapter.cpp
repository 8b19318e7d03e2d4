/*
 * Turns the project's soil list into an editable table and writes edits back in SI units. The
 * layout depends on the density and saturated weight types, which the operations that need them
 * reread through ReadSettings, so a changed setting shows at the next call. Table row r is soil r
 * - 1, row 0 being the header. SetData checks the cell, lets SetRowCount append missing soils,
 * hands the text to WriteCell and then asks for a refresh where other cells may have been derived
 * anew. GetData goes the opposite way, from soil to text.
 */
#include "Unit_KVGeologyAdapter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "Plotvane.Lib.h"
#include "Unit_CommonExceptions.h"
#include "Unit_Containers.h"
#include "Unit_Util.h"

namespace app {

using common::Make;
using core::ISoil;

namespace {

// Marks a value that is unset or could not be parsed. Multiplying it by a unit factor keeps it
// NaN, and comparisons with it are false, so it passes both the negative check and the MaxNu cut
// and reaches the soil as NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// SI values per shown unit: MPa, and kN/m³ or g/cm³ (kg/m³ × 1000).
constexpr double MPa = 1'000'000;
constexpr double PerThousand = 1000;

double Parse(const std::string& Text) { return common::TDoubleStrConverter::StrToDoubleDef(Text, NaN); }
std::string Text(double Value, int32_t Digits) { return common::TDoubleStrConverter::DoubleToStr(Value, Digits); }

// The names of a catalogue text, one per CR LF ended line.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> result;
  size_t start = 0;
  // A text of A, a blank line and B gives A and B: blank lines are dropped, and a last line
  // without a line end still counts.
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) result.push_back(std::move(line));
    start = end + 1;
  }
  return result;
}

// Relative widths of the columns with the computed and with the entered saturated weight.
constexpr std::array<double, 10> AutoWidths = {0.08, 0.22, 0.10, 0.07, 0.09, 0.07, 0.07, 0.07, 0.07, 0.12};
// The lengths of the two width arrays are also the column counts GetColCount returns, so a new
// column needs its width here.
constexpr std::array<double, 6> ManualWidths = {0.12, 0.36, 0.12, 0.08, 0.13, 0.16};

}  // namespace

IPtr<ISoil> AppendNewSoil(const IPtr<core::ISoilList>& Soils) {
  auto soil = Soils->CreateNewEmpty();
  soil->SetName(TKVGeologyAdapter::NewSoilName);
  Soils->Add(soil);
  return soil;
}

TKVGeologyAdapter::TKVGeologyAdapter(editor::TInfroStructPack* InfroStructPack, TNotifyProc OnSoilNameChanged,
                                     TNotifyProc OnNeedsRefresh)
    : FInfroStructPack(InfroStructPack), FOnSoilNameChanged(std::move(OnSoilNameChanged)),
      FOnNeedsRefresh(std::move(OnNeedsRefresh)), FBrush(QColor(0xEA, 0xEA, 0xEA)) {
  ReadSettings();
  const auto* grunta = FInfroStructPack ? FInfroStructPack->GruntaContainer : nullptr;
  // Without the library FKVItemList stays null, and the name column then offers no pick list.
  if (!grunta || !grunta->GetGruntaLib()) return;
  const auto list = Make<TKVItemList>(true);
  int32_t key = 0;
  for (const std::string& name : Lines(grunta->GetGruntaLib()->GetSoils(false, false)))
    list->Add(Make<TKVCachedItem>(key++, name));
  FKVItemList = list;
}

// Any link from the pack to the soils may be null; the first missing one ends the walk with a null
// list, which the callers must test.
IPtr<core::ISoilList> SoilsOf(const editor::TInfroStructPack* Pack) {
  if (!Pack || !Pack->ProjectContainer) return {};
  const auto& model = Pack->ProjectContainer->GetModel();
  const auto geology = model ? model->GetGeology() : IPtr<core::IGeology>();
  return geology ? geology->GetSoils() : IPtr<core::ISoilList>();
}

IPtr<core::ISettingsSoil> SettingsSoilOf(const editor::TInfroStructPack* Pack) {
  if (!Pack || !Pack->ProjectContainer) return {};
  const auto& project = Pack->ProjectContainer->GetProject();
  const auto settings = project ? project->GetSettings() : IPtr<core::ISettings>();
  return settings ? settings->GetSoil() : IPtr<core::ISettingsSoil>();
}

IPtr<core::ISoilList> TKVGeologyAdapter::Soils() const { return SoilsOf(FInfroStructPack); }

IPtr<core::ISettingsSoil> TKVGeologyAdapter::SettingsSoil() const { return SettingsSoilOf(FInfroStructPack); }

// Without a project the last known types stay, at first the defaults of the fields.
void TKVGeologyAdapter::ReadSettings() {
  if (const auto settings = SettingsSoil()) {
    FDensityType = settings->GetDensityType();
    FWeightSatType = settings->GetWeightSatType();
  }
}

int32_t TKVGeologyAdapter::GetColCount() {
  ReadSettings();
  switch (FWeightSatType) {
    case core::wstAuto:
      return int32_t(AutoWidths.size());
    case core::wstManual:
      return int32_t(ManualWidths.size());
  }
  throw common::ECEInvalidValue("TKVGeologyAdapter.GetColCount: FWeightSatType");
}

int32_t TKVGeologyAdapter::GetRowCount() {
  ReadSettings();
  const auto soils = Soils();
  return soils ? soils->GetCount() + 1 : 0;
}

bool TKVGeologyAdapter::GrowSoils(int32_t Count) {
  const auto soils = Soils();
  if (!soils) return false;
  bool made = false;
  while (soils->GetCount() < Count) {
    AppendNewSoil(soils);
    made = true;
  }
  return made;
}

// Value counts the header: with 2 soils, a Value of 5 means 4 soils, so two are appended and the
// callback runs once. A smaller Value changes nothing.
void TKVGeologyAdapter::SetRowCount(int32_t Value) {
  if (GrowSoils(Value - 1) && FOnSoilNameChanged) FOnSoilNameChanged();
}

// Column 9 is computed and so not editable. The upper bound is that of the ten-column layout;
// SetData checks the current column count itself.
bool TKVGeologyAdapter::GetCanEditCell(int32_t ACol, int32_t ARow) { return ARow > 0 && ACol >= 0 && ACol <= 8; }

std::pair<std::string, std::string> TKVGeologyAdapter::ColumnTexts(int32_t ACol) const {
  const bool weight = FDensityType == core::dtWeight;
  switch (ACol) {
    case 0:
      return {"ИГЭ", "ИГЭ"};
    case 1:
      return {"Тип грунта", "Тип грунта"};
    case 2:
      return {"E, МПа", "Модуль деформации, МПа"};
    case 3:
      return {"ν", "Коэффициент Пуассона"};
    case 4:
      return weight ? std::pair<std::string, std::string>{"γ, кН/м³", "Удельный вес, кН/м³"}
                    : std::pair<std::string, std::string>{"ρ, г/см³", "Плотность, г/см³"};
    // With the entered saturated weight the sixth column is that weight itself, so its texts are
    // borrowed from column 9 of the other layout.
    case 5:
      return FWeightSatType == core::wstAuto ? std::pair<std::string, std::string>{"e", "Коэффициент пористости"}
                                             : ColumnTexts(9);
    case 6:
      return {"n", "Пористость"};
    case 7:
      return {"Sr", "Коэффициент водонасыщения"};
    case 8:
      return {"w", "Влажность"};
    case 9:
      return weight ? std::pair<std::string, std::string>{"γsat, кН/м³",
                                                          "Удельный вес при полном водонасыщении, кН/м³"}
                    : std::pair<std::string, std::string>{"ρsat, г/см³", "Плотность при полном водонасыщении, г/см³"};
  }
  return {};
}

// The soil stores N/m³ or kg/m³: 20000 N/m³ is shown as 20 kN/m³, and 2000 kg/m³ as 2 g/cm³.
std::string TKVGeologyAdapter::SatText(const IPtr<ISoil>& Soil) const {
  return FDensityType == core::dtWeight ? Text(Soil->GetGSat() / PerThousand, 1)
                                        : Text(Soil->GetRoSat() / PerThousand, 2);
}

std::string TKVGeologyAdapter::GetData(int32_t ACol, int32_t ARow) {
  ReadSettings();
  if (ACol < 0 || ACol >= GetColCount()) return {};
  if (ARow == 0) return ColumnTexts(ACol).first;
  const auto soils = Soils();
  if (!soils || ARow < 1 || ARow > soils->GetCount()) return {};
  const auto soil = soils->GetItem(ARow - 1);
  // The grid asks while painting: a soil that cannot give a value shows an empty cell.
  try {
    switch (ACol) {
      case 0:
        return soil->GetIGE();
      case 1:
        return soil->GetName();
      case 2:
        return Text(soil->GetDefMod() / MPa, 1);
      case 3:
        return Text(soil->GetNu(), 2);
      case 4:
        return FDensityType == core::dtWeight ? Text(soil->GetG() / PerThousand, 1)
                                              : Text(soil->GetRo() / PerThousand, 2);
      case 5:
        return FWeightSatType == core::wstAuto ? Text(soil->GetE(), 2) : SatText(soil);
      case 6:
        return Text(soil->GetN(), 2);
      case 7:
        return Text(soil->GetSr(), 2);
      case 8:
        return Text(soil->GetW(), 2);
      case 9:
        return SatText(soil);
    }
  } catch (const common::Exception&) {
  }
  return {};
}

void TKVGeologyAdapter::WriteCell(int32_t ACol, const IPtr<ISoil>& Soil, const std::string& Value) {
  switch (ACol) {
    case 0:
      Soil->SetIGE(Value);
      return;
    case 1:
      if (Soil->GetName() != Value) Soil->SetName(Value);
      if (FOnSoilNameChanged) FOnSoilNameChanged();
      return;
    case 2:
      // 25 typed in MPa is stored as 25000000 Pa.
      Soil->SetDefMod(Parse(Value) * MPa);
      return;
    case 3: {
      // An emptied cell unsets the ratio as every other entry does; only a number above the bound is cut.
      const double nu = Parse(Value);
      // An entry of 0.6 is stored as 0.49. NaN > MaxNu is false, so NaN goes through unchanged.
      Soil->SetNu(nu > MaxNu ? MaxNu : nu);
      return;
    }
    case 4:
      if (FDensityType == core::dtWeight)
        Soil->SetG(Parse(Value) * PerThousand);
      else
        Soil->SetRo(Parse(Value) * PerThousand);
      return;
    case 5:
      // Column 5 has two meanings: the void ratio where the saturated weight is computed,
      // otherwise the saturated weight, as a unit weight or a density. The tests must match those
      // in GetData, or a value would go to another property than the one the cell shows.
      if (FWeightSatType == core::wstAuto)
        Soil->SetE(Parse(Value));
      else if (FDensityType == core::dtWeight)
        Soil->SetGSat(Parse(Value) * PerThousand);
      else
        Soil->SetRoSat(Parse(Value) * PerThousand);
      return;
    case 6:
      Soil->SetN(Parse(Value));
      return;
    case 7:
      Soil->SetSr(Parse(Value));
      return;
    case 8:
      Soil->SetW(Parse(Value));
      return;
  }
}

// Input that cannot be stored is dropped without a message: a header or read-only cell, a column
// outside the layout, a missing project, a negative number.
void TKVGeologyAdapter::SetData(int32_t ACol, int32_t ARow, const std::string& Value) {
  ReadSettings();
  if (ARow < 1 || !GetCanEditCell(ACol, ARow) || ACol >= GetColCount()) return;
  const auto soils = Soils();
  if (!soils) return;
  // The numeric columns hold positive quantities: their editor refuses the minus sign, and a pasted negative
  // number is refused the same way (the cell keeps its value).
  if (ACol >= 2 && Parse(Value) < 0) return;
  // A paste may reach past the table; the grid asks for the rows first, but a row written directly grows the
  // table the same way.
  try {
    // For row 5 this asks for 6 rows, header included, so at least 5 soils exist before GetItem(4)
    // is called. For an existing row it does nothing. Soils appended here stay even if the write
    // then fails.
    SetRowCount(ARow + 1);
    WriteCell(ACol, soils->GetItem(ARow - 1), Value);
  } catch (const std::exception&) {
    return;
  }
  // The soil derives porosity, water content and the saturated weight from what was written.
  if (ACol > 3 && FWeightSatType == core::wstAuto && FOnNeedsRefresh) FOnNeedsRefresh();
}

IPtr<IKVItemList> TKVGeologyAdapter::GetCellItemList(int32_t ACol, int32_t ARow) {
  return ACol == 1 && ARow > 0 ? FKVItemList : IPtr<IKVItemList>();
}

// Indexes 6, 7 and 9 exist in the ten-column layout alone, so the six-column table has no shaded
// cells.
std::optional<QBrush> TKVGeologyAdapter::GetCellBrush(int32_t ACol, int32_t ARow) {
  if (ARow > 0 && (ACol == 6 || ACol == 7 || ACol == 9)) return FBrush;
  return std::nullopt;
}

// Soil names are not centred, everything else is, the header of the name column included.
void TKVGeologyAdapter::GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) {
  Format = painters::DT_VCENTER | painters::DT_SINGLELINE;
  if (!(ACol == 1 && ARow > 0)) Format |= painters::DT_CENTER;
}

void TKVGeologyAdapter::GetCellMargins(int32_t, int32_t, QMargins& Margins) { Margins = QMargins(3, 3, 0, 0); }

std::string TKVGeologyAdapter::GetCellHint(int32_t ACol, int32_t ARow) {
  if (ARow != 0) return {};
  ReadSettings();
  return ColumnTexts(ACol).second;
}

double TKVGeologyAdapter::GetColRelativeWidth(int32_t ACol) {
  ReadSettings();
  // A generic lambda, because the two arrays differ in length and thus in type. An index outside
  // the layout gives 0.
  auto share = [ACol](const auto& Widths) {
    return ACol >= 0 && size_t(ACol) < Widths.size() ? Widths[size_t(ACol)] : 0.0;
  };
  switch (FWeightSatType) {
    case core::wstAuto:
      return share(AutoWidths);
    case core::wstManual:
      return share(ManualWidths);
  }
  throw common::ECEInvalidValue("TKVGeologyAdapter.GetColRelativeWidth: FWeightSatType");
}

}  // namespace app
