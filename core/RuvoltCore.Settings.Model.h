// Model settings of a project: how jet-grouting columns and piles enter the calculation.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

// Each setter reports its change through SetValue under its own ID, whereas SetDefault writes the
// fields directly. Code that resets the settings therefore gets no per-field events from this
// class.
class TSettingsModel : public TCoreModelObject, public virtual ISettingsModel {
 public:
  enum : int32_t {
    fidJetCalcMethod = 1,
    fidIsCutJetFromSoil = 2,
    fidPileCountType = 3,
    fidPileType = 4,
    fidRegularJetModelType = 5,
    fidIrregularJetModelType = 6
  };

  // SetDefault is virtual, but during construction the call resolves to this class's version, so
  // an override in a derived class would not run here.
  explicit TSettingsModel(const IPtr<common::INotifier>& ANotifier) : TCoreModelObject(ANotifier) { SetDefault(); }
  RV_INTERFACES(TCoreModelObject, ISettingsModel)

  TJetCalcMethod GetJetCalcMethod() override { return FJetCalcMethod; }
  void SetJetCalcMethod(TJetCalcMethod Value) override { SetValue(FJetCalcMethod, Value, fidJetCalcMethod); }
  bool GetIsCutJetFromSoil() override { return FIsCutJetFromSoil; }
  void SetIsCutJetFromSoil(bool Value) override { SetValue(FIsCutJetFromSoil, Value, fidIsCutJetFromSoil); }
  TPileCountType GetPileCountType() override { return FPileCountType; }
  void SetPileCountType(TPileCountType Value) override { SetValue(FPileCountType, Value, fidPileCountType); }
  TPileType GetPileType() override { return FPileType; }
  void SetPileType(TPileType Value) override { SetValue(FPileType, Value, fidPileType); }
  TJetModelType GetRegularJetModelType() override { return FRegularJetModelType; }
  // Regular and irregular jets share one enumeration but keep separate fields and IDs, so changing
  // one leaves the other as it was.
  void SetRegularJetModelType(TJetModelType Value) override {
    SetValue(FRegularJetModelType, Value, fidRegularJetModelType);
  }
  TJetModelType GetIrregularJetModelType() override { return FIrregularJetModelType; }
  void SetIrregularJetModelType(TJetModelType Value) override {
    SetValue(FIrregularJetModelType, Value, fidIrregularJetModelType);
  }
  // Covers all six fields; a new setting needs a line here too, or a reset would leave its old
  // value standing.
  void SetDefault() override {
    FJetCalcMethod = jcmMGSU;
    FIsCutJetFromSoil = true;
    FPileCountType = pctCluster;
    FPileType = ptFloating;
    FRegularJetModelType = jmtConstantTriangle;
    FIrregularJetModelType = jmtConstantTriangle;
  }

 private:
  // These initialisers repeat SetDefault, which the constructor runs after them. Changing a
  // default only here has no effect on a new object.
  TJetCalcMethod FJetCalcMethod = jcmMGSU;
  bool FIsCutJetFromSoil = true;
  TPileCountType FPileCountType = pctCluster;
  TPileType FPileType = ptFloating;
  TJetModelType FRegularJetModelType = jmtConstantTriangle;
  TJetModelType FIrregularJetModelType = jmtConstantTriangle;
};

}  // namespace core
