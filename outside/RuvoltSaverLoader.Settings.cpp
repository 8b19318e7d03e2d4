/*
 * Builds one table that describes the stored settings as rows: an element name, an attribute name,
 * a kind, limits, and a pair of functions that read and write the value on a given ISettings.
 * Small templates turn pointers to accessors into such rows, so code that walks the table can
 * treat booleans, integers, enumerations and reals alike through TSettingValue. The rows hold no
 * settings object; the caller passes one to each Get or Set. Neither function looks at the limits,
 * so a value has to be checked against Min and Max before Set is called.
 */
#include "RuvoltSaverLoader.Settings.h"

#include <limits>

namespace outside {

using namespace core;

namespace {

// The 32-bit limits are held as int64_t, the type of Min and Max, so a wider number can be
// compared before it is narrowed. For example, 3000000000 is above IntMax (2147483647); cast
// unchecked to int32_t it would become -1294967296.
constexpr int64_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t IntMax = std::numeric_limits<int32_t>::max();

// Rows for one value of one settings part: Part(settings) gives the part, Getter/Setter its accessors.
template <class Part, class Value>
TSettingDesc row(const char* Element, const char* Attribute, TSettingKind Kind, int64_t Min, int64_t Max,
                 IPtr<Part> (ISettings::*PartOf)(), Value (Part::*Getter)(), void (Part::*Setter)(Value)) {
  // Get and Set start empty and are assigned below. Part is deduced from PartOf, Getter and Setter
  // together, so the accessors must be declared in the very interface that PartOf returns; one
  // inherited from a base interface gives a conflicting deduction and does not compile.
  TSettingDesc d{Element, Attribute, Kind, Min, Max, {}, {}};
  // The member pointers and Kind are captured by value, because the function outlives this call.
  // The part is fetched anew on each call, so one row works for whichever settings object is
  // passed.
  d.Get = [PartOf, Getter, Kind](ISettings& s) {
    TSettingValue v;
    const Value value = ((*(s.*PartOf)()).*Getter)();
    // Kind decides which field carries the value: Real for skReal, Int for everything else. A
    // caller must read the same field, as the other one is not filled here.
    if (Kind == skReal)
      v.Real = static_cast<double>(value);
    else
      v.Int = static_cast<int64_t>(value);
    return v;
  };
  // The mirror of Get: the field chosen by Kind is cast back to the setter's own type. With Kind
  // skInt and v.Int = 0, the MeshMethod row calls SetMeshMethod with the enumerator whose value is
  // 0. For a bool, any non-zero Int becomes true.
  d.Set = [PartOf, Setter, Kind](ISettings& s, const TSettingValue& v) {
    ((*(s.*PartOf)()).*Setter)(Kind == skReal ? static_cast<Value>(v.Real) : static_cast<Value>(v.Int));
  };
  return d;
}

template <class Part>
TSettingDesc flag(const char* Element, const char* Attribute, IPtr<Part> (ISettings::*PartOf)(),
                  bool (Part::*Getter)(), void (Part::*Setter)(bool)) {
  // A boolean travels in Int as 0 or 1, which is also the range of the row.
  return row(Element, Attribute, skBool, 0, 1, PartOf, Getter, Setter);
}

template <class Part>
TSettingDesc real(const char* Element, const char* Attribute, IPtr<Part> (ISettings::*PartOf)(),
                  double (Part::*Getter)(), void (Part::*Setter)(double)) {
  // The limits of a real row are both 0 and describe no range; a check of Min and Max fits only
  // the kinds carried in Int.
  return row(Element, Attribute, skReal, 0, 0, PartOf, Getter, Setter);
}

// Value may be an int32_t or an enumeration, but getter and setter must agree on it exactly, or
// the deduction fails. For an enumeration, Max is the highest enumerator accepted.
template <class Part, class Value>
TSettingDesc integer(const char* Element, const char* Attribute, int64_t Min, int64_t Max,
                     IPtr<Part> (ISettings::*PartOf)(), Value (Part::*Getter)(), void (Part::*Setter)(Value)) {
  return row(Element, Attribute, skInt, Min, Max, PartOf, Getter, Setter);
}

// The soil method's settings hang below the soil settings.
IPtr<ISettingsSoilMethodLayerwiseSummationSP22> soilMethodOf(ISettings& s) { return s.GetSoil()->GetSP22(); }

// The soil method is two steps away from ISettings, so row(), which takes a single accessor for
// the part, cannot reach it. Owner is deduced on its own because the address of an inherited
// method has the type of the interface that declares it; the call through soilMethodOf still works
// for a base.
template <class Owner, class Value>
TSettingDesc method(const char* Attribute, TSettingKind Kind, Value (Owner::*Getter)(), void (Owner::*Setter)(Value)) {
  // Both kinds get the limits 0 and 1, which have a meaning only for the skBool rows.
  TSettingDesc d{"SoilMethod", Attribute, Kind, 0, 1, {}, {}};
  d.Get = [Getter, Kind](ISettings& s) {
    TSettingValue v;
    const Value value = ((*soilMethodOf(s)).*Getter)();
    if (Kind == skReal)
      v.Real = static_cast<double>(value);
    else
      v.Int = static_cast<int64_t>(value);
    return v;
  };
  d.Set = [Setter, Kind](ISettings& s, const TSettingValue& v) {
    ((*soilMethodOf(s)).*Setter)(Kind == skReal ? static_cast<Value>(v.Real) : static_cast<Value>(v.Int));
  };
  return d;
}

// Makes the two rows whose values sit one level below the fields settings. IsType selects the
// accessor pair: true for the calculation type, false for the range count. Values pass through Int
// whatever Kind says, so Kind must not be skReal here.
TSettingDesc colouring(const char* Attribute, TSettingKind Kind, int64_t Min, int64_t Max, bool IsType) {
  TSettingDesc d{"Fields", Attribute, Kind, Min, Max, {}, {}};
  d.Get = [IsType](ISettings& s) {
    const auto f = s.GetFields()->GetField2DSettings();
    TSettingValue v;
    v.Int = IsType ? static_cast<int64_t>(f->GetCalculationType()) : f->GetRangeCount();
    return v;
  };
  // The cast to the enumeration is unchecked and relies on the row's limits having been applied to
  // v.Int.
  d.Set = [IsType](ISettings& s, const TSettingValue& v) {
    const auto f = s.GetFields()->GetField2DSettings();
    if (IsType)
      f->SetCalculationType(static_cast<common::TF2DCalculationType>(v.Int));
    else
      f->SetRangeCount(static_cast<int32_t>(v.Int));
  };
  return d;
}

// To store another setting, add a row with the helper that matches its type. Where Max names an
// enumerator, a new enumerator with a higher value stays outside the range until the row is
// changed too. The short aliases only keep the rows readable.
std::vector<TSettingDesc> buildTable() {
  using S = ISettings;
  using M = ISettingsMesh;
  using P = ISettingsPlate;
  using F = ISettingsFields;
  using D = ISettingsDebug;
  using C = ISettingsCalc;
  using So = ISettingsSoil;
  using Mo = ISettingsModel;
  using X = ISettingsDXF;
  using L = ISettingsSoilMethodLayerwiseSummationSP22;
  // Rows with the same element name may come from different helpers: "Fields" is filled by
  // colouring(), real() and flag(). IntMin and IntMax mark integers that are limited by nothing
  // but their 32-bit width.
  return {
      integer("Mesh", "MeshMethod", 0, mmApproxCountByPlateMaximum, &S::GetMesh, &M::GetMeshMethod, &M::SetMeshMethod),
      real("Mesh", "SideSize", &S::GetMesh, &M::GetSideSize, &M::SetSideSize),
      integer("Mesh", "ApproxCount", IntMin, IntMax, &S::GetMesh, &M::GetApproxCount, &M::SetApproxCount),
      flag("Mesh", "IsLinearLoadsChangeMesh", &S::GetMesh, &M::GetIsLinearLoadsChangeMesh,
           &M::SetIsLinearLoadsChangeMesh),
      flag("Mesh", "IsVisible", &S::GetMesh, &M::GetIsVisible, &M::SetIsVisible),
      flag("Mesh", "IsNewNodesForPiles", &S::GetMesh, &M::GetIsNewNodesForPiles, &M::SetIsNewNodesForPiles),
      flag("Mesh", "IsIgnoreSmallPolygons", &S::GetMesh, &M::GetIsIgnoreSmallPolygons, &M::SetIsIgnoreSmallPolygons),
      real("Mesh", "SmallPolygonAreaEps", &S::GetMesh, &M::GetSmallPolygonAreaEps, &M::SetSmallPolygonAreaEps),

      flag("Plate", "IsOneTypeForAll", &S::GetPlate, &P::GetIsOneTypeForAll, &P::SetIsOneTypeForAll),
      integer("Plate", "PlateType", 0, ptFiniteElement, &S::GetPlate, &P::GetPlateType, &P::SetPlateType),
      flag("Plate", "IsSoilEnabled", &S::GetPlate, &P::GetIsSoilEnabled, &P::SetIsSoilEnabled),
      flag("Plate", "IsBCEnabled", &S::GetPlate, &P::GetIsBCEnabled, &P::SetIsBCEnabled),

      colouring("CalculationType", skInt, 0, common::f2dctIsolines, true),
      // Any count opens; the reader brings it into the colour scale's range (ColourRangeCountMin..Max).
      colouring("RangeCount", skInt, IntMin, IntMax, false),
      real("Fields", "ViewZ", &S::GetFields, &F::GetViewZ, &F::SetViewZ),
      flag("Fields", "IsViewZAuto", &S::GetFields, &F::GetIsViewZAuto, &F::SetIsViewZAuto),
      flag("Fields", "IsFlatFields", &S::GetFields, &F::GetIsFlatFields, &F::SetIsFlatFields),
      flag("Fields", "IsShowBoreholeMesh", &S::GetFields, &F::GetIsShowBoreholeMesh, &F::SetIsShowBoreholeMesh),
      flag("Fields", "IsShowJetMesh", &S::GetFields, &F::GetIsShowJetMesh, &F::SetIsShowJetMesh),

      flag("Debug", "IsSaveIterations", &S::GetDebug, &D::GetIsSaveIterations, &D::SetIsSaveIterations),
      integer("Debug", "CurrIterIndex", IntMin, IntMax, &S::GetDebug, &D::GetCurrIterIndex, &D::SetCurrIterIndex),
      integer("Debug", "AlphaBlend", 0, 255, &S::GetDebug, &D::GetAlphaBlend, &D::SetAlphaBlend),
      flag("Debug", "IsDecreasePolygonCount", &S::GetDebug, &D::GetIsDecreasePolygonCount,
           &D::SetIsDecreasePolygonCount),
      flag("Debug", "IsNewCalcStop", &S::GetDebug, &D::GetIsNewCalcStop, &D::SetIsNewCalcStop),
      flag("Debug", "IsSkipSchemeCheck", &S::GetDebug, &D::GetIsSkipSchemeCheck, &D::SetIsSkipSchemeCheck),

      integer("Calc", "CalcMethod", 0, cmComplex, &S::GetCalc, &C::GetCalcMethod, &C::SetCalcMethod),
      flag("Calc", "IsUseResultingForce", &S::GetCalc, &C::GetIsUseResultingForce, &C::SetIsUseResultingForce),
      flag("Calc", "IsGrowingProgress", &S::GetCalc, &C::GetIsGrowingProgress, &C::SetIsGrowingProgress),
      integer("Calc", "NormType", 0, cntDiffSAbsOriginal, &S::GetCalc, &C::GetNormType, &C::SetNormType),
      integer("Calc", "CalcLSLower", 0, clslOn, &S::GetCalc, &C::GetCalcLSLower, &C::SetCalcLSLower),
      integer("Calc", "CalcLSUpper", 0, clsuNeighbors, &S::GetCalc, &C::GetCalcLSUpper, &C::SetCalcLSUpper),
      real("Calc", "NormEps", &S::GetCalc, &C::GetNormEps, &C::SetNormEps),
      real("Calc", "NormEpsForAM", &S::GetCalc, &C::GetNormEpsForAM, &C::SetNormEpsForAM),
      integer("Calc", "MaxIterCount", IntMin, IntMax, &S::GetCalc, &C::GetMaxIterCount, &C::SetMaxIterCount),
      flag("Calc", "IsCorrectBounds", &S::GetCalc, &C::GetIsCorrectBounds, &C::SetIsCorrectBounds),
      flag("Calc", "IsOneHcForPlate", &S::GetCalc, &C::GetIsOneHcForPlate, &C::SetIsOneHcForPlate),
      flag("Calc", "IsDivideCalcLayersBySoil", &S::GetCalc, &C::GetIsDivideCalcLayersBySoil,
           &C::SetIsDivideCalcLayersBySoil),
      real("Calc", "CrossPolygonsEps", &S::GetCalc, &C::GetCrossPolygonsEps, &C::SetCrossPolygonsEps),
      flag("Calc", "IsRoundValues", &S::GetCalc, &C::GetIsRoundValues, &C::SetIsRoundValues),
      integer("Calc", "RoundValuesDigits", IntMin, IntMax, &S::GetCalc, &C::GetRoundValuesDigits,
              &C::SetRoundValuesDigits),

      integer("Soil", "DensityType", 0, dtDensity, &S::GetSoil, &So::GetDensityType, &So::SetDensityType),
      integer("Soil", "WeightSatType", 0, wstManual, &S::GetSoil, &So::GetWeightSatType, &So::SetWeightSatType),
      flag("Soil", "IsSetCoSRToMin", &S::GetSoil, &So::GetIsSetCoSRToMin, &So::SetIsSetCoSRToMin),
      flag("Soil", "IsSurfaceCoefForSpSc", &S::GetSoil, &So::GetIsSurfaceCoefForSpSc, &So::SetIsSurfaceCoefForSpSc),

      method("IsUseDefault", skBool, &L::GetIsUseDefault, &L::SetIsUseDefault),
      method("MinHc", skReal, &L::GetMinHc, &L::SetMinHc),
      method("KCoef", skReal, &L::GetKCoef, &L::SetKCoef),
      method("KaddCoef", skReal, &L::GetKaddCoef, &L::SetKaddCoef),
      method("ECoef", skReal, &L::GetECoef, &L::SetECoef),
      method("Dh", skReal, &L::GetDh, &L::SetDh),
      method("HighE", skReal, &L::GetHighE, &L::SetHighE),
      method("LowE", skReal, &L::GetLowE, &L::SetLowE),
      method("IsHighE", skBool, &L::GetIsHighE, &L::SetIsHighE),
      method("IsLowE", skBool, &L::GetIsLowE, &L::SetIsLowE),

      integer("Model", "JetCalcMethod", 0, jcmPile, &S::GetModel, &Mo::GetJetCalcMethod, &Mo::SetJetCalcMethod),
      flag("Model", "IsCutJetFromSoil", &S::GetModel, &Mo::GetIsCutJetFromSoil, &Mo::SetIsCutJetFromSoil),
      integer("Model", "PileCountType", 0, pctCluster, &S::GetModel, &Mo::GetPileCountType, &Mo::SetPileCountType),
      integer("Model", "PileType", 0, ptStandingSimple, &S::GetModel, &Mo::GetPileType, &Mo::SetPileType),
      integer("Model", "RegularJetModelType", 0, jmtConstantTriangle_ByOneBorehole, &S::GetModel,
              &Mo::GetRegularJetModelType, &Mo::SetRegularJetModelType),
      integer("Model", "IrregularJetModelType", 0, jmtConstantTriangle_ByOneBorehole, &S::GetModel,
              &Mo::GetIrregularJetModelType, &Mo::SetIrregularJetModelType),

      flag("DXF", "IsShowInvisible", &S::GetDXF, &X::GetIsShowInvisible, &X::SetIsShowInvisible),
  };
}

}  // namespace

const std::vector<TSettingDesc>& SettingsTable() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The language makes this initialisation happen once even when several threads arrive together.
  static const std::vector<TSettingDesc> table = buildTable();
  return table;
}

}  // namespace outside
