/*
 * Holds the settings logic that goes beyond a plain compare and store. Setters skip a value equal
 * to the stored one and pass a real change to ChangeValue with its field ID, while SetDefault
 * writes the fields directly. Both SetDefault and ApplyDefaultSettingsFor take their tolerances
 * from NormTolerances, so the pairs are kept in one place.
 */
#include "RuvoltCore.Settings.Calc.h"

#include "Common.Helper.Float.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

// On false both outputs keep what the caller had in them, so the result must be checked first.
bool TSettingsCalc::NormTolerances(TCalcNormType NormType, double& NormEps, double& NormEpsForAM) {
  switch (NormType) {
    case cntDiffSAbs:
      NormEps = 0.0002;
      NormEpsForAM = 1e-7;
      return true;
    case cntDiffSRel:
    case cntSLAUDiffRel:
      NormEps = 0.01;
      NormEpsForAM = 0.0001;
      return true;
    case cntSmartSLAUDiffAbs:
    case cntSLAUDiffAbs:
    case cntSLAUForceDiffAbs:
      NormEps = 100;
      NormEpsForAM = 1;
      return true;
    case cntNone:
    case cntDiffSAbsOriginal:
      break;
  }
  return false;
}

void TSettingsCalc::SetTolerance(double& Field, double Value, int32_t FieldID) {
  if (!sameValue(Field, Value)) ChangeValue(Field, Value, FieldID);
}

void TSettingsCalc::SetCrossPolygonsEps(double Value) {
  if (sameValue(FCrossPolygonsEps, Value)) return;
  // The veto is optional, and calling an empty std::function would throw. It runs after the
  // equality test, so setting the current value again is never refused.
  if (FCrossPolygonsEpsVeto)
    if (const std::string fault = FCrossPolygonsEpsVeto(Value); !fault.empty())
      throw ECEInvalidValue("Точность пересечения многоугольников не изменена: " + fault + ".");
  ChangeValue(FCrossPolygonsEps, Value, fidCrossPolygonsEps);
}

void TSettingsCalc::SetRoundValuesDigits(int32_t Value) {
  // Compared as single-precision values with the single-precision resolution.
  if (!TFloatHelper::SameValue(static_cast<float>(FRoundValuesDigits), static_cast<float>(Value)))
    ChangeValue(FRoundValuesDigits, Value, fidRoundValuesDigits);
}

void TSettingsCalc::ApplyDefaultSettingsFor(TCalcNormType NormType) {
  double normEps = 0, normEpsForAM = 0;
  if (!NormTolerances(NormType, normEps, normEpsForAM))
    throw ECEInvalidValue("TSettingsCalc.ApplyDefaultSettingsFor: NormType");
  // Going from cntDiffSRel to cntSLAUDiffRel with default tolerances changes only the type, as
  // both use 0.01 and 0.0001.
  SetNormType(NormType);
  SetNormEps(normEps);
  SetNormEpsForAM(normEpsForAM);
}

void TSettingsCalc::SetDefault() {
  FIsUseResultingForce = false;
  FIsGrowingProgress = false;
  FNormType = cntDiffSAbs;
  // The result can be ignored because cntDiffSAbs has a pair.
  NormTolerances(cntDiffSAbs, FNormEps, FNormEpsForAM);
  FCalcMethod = cmPMethod;
  FIsCorrectBounds = true;
  FMaxIterCount = 200;
  FCalcLSLower = clslOn;
  FCalcLSUpper = clsuOn;
  FIsOneHcForPlate = false;
  FIsDivideCalcLayersBySoil = false;
  FCrossPolygonsEps = 0.001;
  FIsRoundValues = false;
  FRoundValuesDigits = 3;
}

}  // namespace core
