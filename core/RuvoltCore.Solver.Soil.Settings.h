// Tunable values of the soil methods, stored and edited with the project and read by the soil solver at
// the start of a calculation.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

// Base of the settings of a soil method.
class TSolverSoilSettings : public TCoreModelObject, public virtual ISettingsSoilMethodBasic {
 public:
  enum : int32_t { fidIsUseDefault = 0 };

  explicit TSolverSoilSettings(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TCoreModelObject, ISettingsSoilMethodBasic)

  // A new instance of the method's settings class; IsUseDefault True.
  static IPtr<ISettingsSoilMethodBasic> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  bool GetIsUseDefault() override { return FIsUseDefault; }
  // Fires its two events even when the value is the stored one.
  void SetIsUseDefault(bool Value) override { ChangeValue(FIsUseDefault, Value, fidIsUseDefault); }

 protected:
  bool FIsUseDefault;
};

// Settings of the layerwise summation. HighE and LowE are stored as given: SetDefault writes 100 and 5,
// while the soil method writes its own bounds in Pa (1e8, 7e6); no conversion between the two is made here.
// The calculation reads the moduli in Pa and takes 100 and 5 for "not given" (GivenModulusBound).
class TSolverSoilLayerwiseSummationSettings : public TSolverSoilSettings,
                                              public virtual ISettingsSoilMethodLayerwiseSummationSP22 {
 public:
  enum : int32_t {
    fidMinHc = 1,
    fidKCoef = 2,
    fidKaddCoef = 3,
    fidECoef = 4,
    fidDh = 5,
    fidHighE = 7,
    fidLowE = 8,
    fidIsHighE = 9,
    fidIsLowE = 10
  };

  // Every value stored without events; IsUseDefault True.
  TSolverSoilLayerwiseSummationSettings(const IPtr<common::INotifier>& ANotifier, double AMinHc, double AKCoef,
                                        double AKaddCoef, double AECoef, double ADh, double AHighE, double ALowE,
                                        bool AIsHighE, bool AIsLowE);
  RV_INTERFACES(TSolverSoilSettings, ISettingsSoilMethodLayerwiseSummationSP22)

  // Every double NaN, both switches True, IsUseDefault True.
  static IPtr<ISettingsSoilMethodLayerwiseSummationSP22> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  double GetMinHc() override { return FMinHc; }
  void SetMinHc(double Value) override { SetValue(FMinHc, Value, fidMinHc); }
  double GetKCoef() override { return FKCoef; }
  void SetKCoef(double Value) override { SetValue(FKCoef, Value, fidKCoef); }
  double GetKaddCoef() override { return FKaddCoef; }
  void SetKaddCoef(double Value) override { SetValue(FKaddCoef, Value, fidKaddCoef); }
  double GetECoef() override { return FECoef; }
  void SetECoef(double Value) override { SetValue(FECoef, Value, fidECoef); }
  double GetDh() override { return FDh; }
  void SetDh(double Value) override { SetValue(FDh, Value, fidDh); }
  double GetHighE() override { return FHighE; }
  void SetHighE(double Value) override { SetValue(FHighE, Value, fidHighE); }
  double GetLowE() override { return FLowE; }
  void SetLowE(double Value) override { SetValue(FLowE, Value, fidLowE); }
  bool GetIsHighE() override { return FIsHighE; }
  void SetIsHighE(bool Value) override { SetValue(FIsHighE, Value, fidIsHighE); }
  bool GetIsLowE() override { return FIsLowE; }
  void SetIsLowE(bool Value) override { SetValue(FIsLowE, Value, fidIsLowE); }
  // IsUseDefault False with its events, then the defaults without events.
  void SetDefault() override;

 private:
  double FMinHc;
  double FKCoef;
  double FKaddCoef;
  double FECoef;
  double FDh;
  double FHighE;
  double FLowE;
  bool FIsHighE;
  bool FIsLowE;
};

}  // namespace core
