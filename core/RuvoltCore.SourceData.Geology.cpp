#include "RuvoltCore.SourceData.Geology.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "Common.FormatSettings.h"
#include "Common.Math.Types.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Unit weight of water, N/m³.
constexpr double GammaW = 9810.0;

// Below 0 or above 1 at the default double resolution.
bool saturationOutOfRange(double Sr) { return compareValue(Sr, 0) == -1 || compareValue(Sr, 1) == 1; }
// A quotient whose divisor is zero has no value (NaN), rather than an infinite one.
double divide(double a, double b) { return isZero(b) ? NaN : a / b; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TSoil

TSoil::TSoil(const IPtr<INotifier>& ANotifier, const std::string& AIGE, const std::string& AName, double AG,
             double AGSat, double AE, double AN, double ASr, double AW, double AFi, double ADefMod, double ANu,
             double AComprConst, bool AIsAquiclude)
    : TCoreModelObject(ANotifier, -1), FAdditionalParams(TSoilAdditionalParams::CreateEmpty(ANotifier)), FIGE(AIGE) {
  SetName(AName);
  FG = AG;
  FGSat = AGSat;
  FE = AE;
  FN = AN;
  FSr = ASr;
  FW = AW;
  FFi = AFi;
  FDefMod = ADefMod;
  FNu = ANu;
  FComprConst = AComprConst;
  FIsAquiclude = AIsAquiclude;
}

IPtr<ISoil> TSoil::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  auto soil = Make<TSoil>(ANotifier, "", "", NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, 100.0, false);
  soil->SetDefaults();
  return soil;
}

void TSoil::SetDefaults() {
  FG = 20000;
  FGSat = 20300;
  FFi = 15 * std::numbers::pi / 180;
  FDefMod = 10'000'000;
  FNu = 0.3;
  FE = 0.8;
  FN = CalcN();
  FW = 0.255;
  FSr = CalcSr();
  FComprConst = 100;
  FIsAquiclude = false;
}

void TSoil::SetID(int32_t Value) {
  TCoreModelObject::SetID(Value);
  FAdditionalParams->SetID(Value);
}

std::string TSoil::GetTypeName() { return "Грунт"; }

double TSoil::CalcN() { return divide(FE, 1 + FE); }

double TSoil::CalcE() { return divide(FN, 1 - FN); }

double TSoil::CalcSr() {
  if (std::isnan(FG) || std::isnan(FE) || std::isnan(FW)) return NaN;
  if (isZero(FE)) return 0;
  return divide(FW * FG * (1 + FE), FE * GammaW * (1 + FW));
}

double TSoil::CalcW() {
  if (std::isnan(FG) || std::isnan(FE) || std::isnan(FSr)) return NaN;
  if (saturationOutOfRange(FSr)) return NaN;
  return divide(FSr * FE * GammaW, (1 + FE) * FG - FSr * FE * GammaW);
}

double TSoil::CalcGSat() {
  if (std::isnan(FG) || std::isnan(FE) || std::isnan(FW) || std::isnan(FSr)) return NaN;
  if (saturationOutOfRange(FSr)) return NaN;
  return divide(FG, 1 + FW) + divide(FE * GammaW, 1 + FE);
}

void TSoil::SetG(double Value) {
  if (SetValue(FG, Value, fidG)) FW = CalcW();
}

void TSoil::SetE(double Value) {
  if (!SetValue(FE, Value, fidE)) return;
  FN = CalcN();
  FW = CalcW();
}

void TSoil::SetN(double Value) {
  if (SetValue(FN, Value, fidN)) FE = CalcE();
}

void TSoil::SetSr(double Value) {
  if (SetValue(FSr, Value, fidSr)) FW = CalcW();
}

void TSoil::SetW(double Value) {
  if (SetValue(FW, Value, fidW)) FSr = CalcSr();
}

IPtr<ISettingsSoil> TSoil::GetSettingsSoil() {
  IPtr<IInterface> parent = GetParent();
  IPtr<IInnerGeology> geology;
  if (auto list = Supports<ISoilList>(parent))
    geology = Supports<IInnerGeology>(list->GetParent());
  else
    geology = Supports<IInnerGeology>(parent);
  return geology ? geology->GetSettingsSoil() : IPtr<ISettingsSoil>();
}

double TSoil::GetGSat() {
  auto settings = GetSettingsSoil();
  // A soil outside a geology has no rule for its saturated weight; guessing one could pass a wrong weight
  // into a calculation.
  if (!settings) throw ECEUnassignedInterface("ISettingsSoil");
  switch (settings->GetWeightSatType()) {
    case wstAuto:
      return CalcGSat();
    case wstManual:
      return FGSat;
  }
  throw ECEInvalidValue("TSoil.GetGSat: GetSettingsSoil.WeightSatType");
}

std::string TSoil::GetTitleText() {
  return FormatFS("%5s %30s %8s %11s %8s %8s %8s", "IGE", "Name", "γ, кН/м³", "γsat, кН/м³", "φ, °", "E, МПа", "ν");
}

std::string TSoil::AsText() {
  return FormatFS("%5s %30s %8.2f %11.2f %8.2f %8.2f %8.2f", FIGE, FName, FG / 1000, FGSat / 1000,
                  FFi * 57.29577951308232, FDefMod / 1'000'000, FNu);
}

IPtr<ISoil> TSoil::Clone() {
  return Make<TSoil>(FNotifier, FIGE, FName, FG, FGSat, FE, FN, FSr, FW, FFi, FDefMod, FNu, FComprConst,
                     FIsAquiclude);
}

// ---------------------------------------------------------------------------------------------------------
// TSoilList

IPtr<ISoil> TSoilList::CreateNewEmpty() { return TSoil::CreateEmpty(FNotifier); }

IPtr<ISoil> TSoilList::CreateNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E,
                                 double N, double Sr, double W, double Fi, double DefMod, double Nu,
                                 double ComprConst, bool IsAquiclude) {
  return Make<TSoil>(FNotifier, IGE, Name, G, GSat, E, N, Sr, W, Fi, DefMod, Nu, ComprConst, IsAquiclude);
}

IPtr<ISoil> TSoilList::AddNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E,
                              double N, double Sr, double W, double Fi, double DefMod, double Nu, double ComprConst,
                              bool IsAquiclude) {
  auto soil = CreateNew(IGE, Name, G, GSat, E, N, Sr, W, Fi, DefMod, Nu, ComprConst, IsAquiclude);
  Add(soil);
  return soil;
}

IPtr<ISoilList> TSoilList::Clone() {
  auto result = Make<TSoilList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

}  // namespace core
