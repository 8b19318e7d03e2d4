// Calculation settings of a project: iteration scheme, convergence norm and tolerances, iteration limit,
// bounds of the layerwise summation, polygon tolerance and rounding of input values.
#pragma once

#include <functional>
#include <string>

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettingsCalc : public TCoreModelObject, public virtual ISettingsCalc {
 public:
  enum : int32_t {
    fidIsUseResultingForce = 1,
    fidIsGrowingProgress = 2,
    fidCalcMethod = 3,
    fidNormType = 4,
    fidCalcLSLower = 5,
    fidCalcLSUpper = 6,
    fidNormEps = 7,
    fidNormEpsForAM = 8,
    fidMaxIterCount = 10,
    fidIsCorrectBounds = 12,
    fidIsOneHcForPlate = 13,
    fidIsDivideCalcLayersBySoil = 14,
    fidCrossPolygonsEps = 15,
    fidIsRoundValues = 16,
    fidRoundValuesDigits = 17
  };

  explicit TSettingsCalc(const IPtr<common::INotifier>& ANotifier) : TCoreModelObject(ANotifier) { SetDefault(); }
  RV_INTERFACES(TCoreModelObject, ISettingsCalc)

  TCalcMethod GetCalcMethod() override { return FCalcMethod; }
  void SetCalcMethod(TCalcMethod Value) override { SetValue(FCalcMethod, Value, fidCalcMethod); }
  bool GetIsUseResultingForce() override { return FIsUseResultingForce; }
  void SetIsUseResultingForce(bool Value) override { SetValue(FIsUseResultingForce, Value, fidIsUseResultingForce); }
  bool GetIsGrowingProgress() override { return FIsGrowingProgress; }
  void SetIsGrowingProgress(bool Value) override { SetValue(FIsGrowingProgress, Value, fidIsGrowingProgress); }
  TCalcNormType GetNormType() override { return FNormType; }
  void SetNormType(TCalcNormType Value) override { SetValue(FNormType, Value, fidNormType); }
  TCalcLSLower GetCalcLSLower() override { return FCalcLSLower; }
  void SetCalcLSLower(TCalcLSLower Value) override { SetValue(FCalcLSLower, Value, fidCalcLSLower); }
  TCalcLSUpper GetCalcLSUpper() override { return FCalcLSUpper; }
  void SetCalcLSUpper(TCalcLSUpper Value) override { SetValue(FCalcLSUpper, Value, fidCalcLSUpper); }
  double GetNormEps() override { return FNormEps; }
  void SetNormEps(double Value) override { SetTolerance(FNormEps, Value, fidNormEps); }
  double GetNormEpsForAM() override { return FNormEpsForAM; }
  void SetNormEpsForAM(double Value) override { SetTolerance(FNormEpsForAM, Value, fidNormEpsForAM); }
  int32_t GetMaxIterCount() override { return FMaxIterCount; }
  void SetMaxIterCount(int32_t Value) override { SetValue(FMaxIterCount, Value, fidMaxIterCount); }
  bool GetIsCorrectBounds() override { return FIsCorrectBounds; }
  void SetIsCorrectBounds(bool Value) override { SetValue(FIsCorrectBounds, Value, fidIsCorrectBounds); }
  bool GetIsOneHcForPlate() override { return FIsOneHcForPlate; }
  void SetIsOneHcForPlate(bool Value) override { SetValue(FIsOneHcForPlate, Value, fidIsOneHcForPlate); }
  bool GetIsDivideCalcLayersBySoil() override { return FIsDivideCalcLayersBySoil; }
  void SetIsDivideCalcLayersBySoil(bool Value) override {
    SetValue(FIsDivideCalcLayersBySoil, Value, fidIsDivideCalcLayersBySoil);
  }
  double GetCrossPolygonsEps() override { return FCrossPolygonsEps; }
  // A tolerance the veto finds fault with is refused with ECEInvalidValue in its words, the value kept.
  void SetCrossPolygonsEps(double Value) override;
  // What a new tolerance would break in the project's model, or empty (the project sets it).
  void SetCrossPolygonsEpsVeto(std::function<std::string(double)> Veto) { FCrossPolygonsEpsVeto = std::move(Veto); }
  bool GetIsRoundValues() override { return FIsRoundValues; }
  void SetIsRoundValues(bool Value) override { SetValue(FIsRoundValues, Value, fidIsRoundValues); }
  int32_t GetRoundValuesDigits() override { return FRoundValuesDigits; }
  void SetRoundValuesDigits(int32_t Value) override;
  // Refuses cntNone and cntDiffSAbsOriginal before anything is stored; otherwise sets the norm type and its
  // two tolerances through their setters, so that each change is reported.
  void ApplyDefaultSettingsFor(TCalcNormType NormType) override;
  void SetDefault() override;

 private:
  // The two tolerances of a norm type; false for a type that has none.
  static bool NormTolerances(TCalcNormType NormType, double& NormEps, double& NormEpsForAM);
  // Doubles of these settings: equal by the resolution comparison, a NaN never equal to anything.
  void SetTolerance(double& Field, double Value, int32_t FieldID);

  TCalcMethod FCalcMethod = cmPMethod;
  bool FIsUseResultingForce = false;
  bool FIsGrowingProgress = false;
  TCalcNormType FNormType = cntDiffSAbs;
  TCalcLSLower FCalcLSLower = clslOn;
  TCalcLSUpper FCalcLSUpper = clsuOn;
  double FNormEps = 0.0002;
  double FNormEpsForAM = 1e-7;
  int32_t FMaxIterCount = 200;
  bool FIsCorrectBounds = true;
  bool FIsOneHcForPlate = false;
  bool FIsDivideCalcLayersBySoil = false;
  double FCrossPolygonsEps = 0.001;
  std::function<std::string(double)> FCrossPolygonsEpsVeto;
  bool FIsRoundValues = false;
  int32_t FRoundValuesDigits = 3;
};

}  // namespace core
