// Settlement of the soil column under one mesh node by layerwise summation after SP 22.13330.2011: a table of
// rows below the foundation base, the lower bound Hc of the compressible thickness by the code's rules (stress
// ratio, minimum thickness by width, strong soil, weak soil, a thickness given per plate), the sum of the layer
// settlements down to Hc; and the variant for soil reinforced by jet-grouting columns taken as a conditional
// foundation, which sums below the columns' foot and adds their compression and the column foundation's
// settlement.
#pragma once

#include <cstdint>
#include <vector>

#include "RuvoltCore.Settings.Ranges.h"
#include "RuvoltCore.Solver.Soil.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core {

// One row of the table at depth h below the top of the node's borehole.
struct TLSRec {
  double h;        // m
  double Szp;      // additional (load) stress, Pa
  double Szgs;     // kept for the layout; never computed or read (0)
  double Szg;      // natural stress, Pa
  double Szgamma;  // unloading stress (excavated soil), Pa
  double CV;       // main condition value Szp - K·Szg
  double CVW;      // weak-soil condition value Szp - Kadd·Szg
  static TLSRec Make(double h, double Szp, double Szgs, double Szg, double Szgamma, double CV, double CVW) {
    return {h, Szp, Szgs, Szg, Szgamma, CV, CVW};
  }
};

// The values of the method settings a node's calculation reads, taken once by FillSettings.
struct TLSSettingsValues {
  double MinHc, KCoef, KaddCoef, ECoef, Dh, HighE, LowE;
  bool IsHighE, IsLowE;
};

class TSolverSoilLayerwiseSummation : public TSolverSoil, public virtual ISolverSoilLayerwiseSummation {
 public:
  // Walks of the table never go deeper than this below the base, nor make more rows.
  static constexpr double MaxWalkDepth = 1000.0;
  static constexpr int32_t MaxRecCount = 100000;

  TSolverSoilLayerwiseSummation(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults,
                                const IPtr<ICalculatedData>& ACalculatedData, const IPtr<ISettings>& ASettings,
                                const IPtr<ISettingsSoilMethodBasic>& ASettingsMethod,
                                const IPtr<ISolverStress>& ASolverStress);
  RV_INTERFACES(TSolverSoil, ISolverSoilLayerwiseSummation)

  double GetUsedHc() override { return FUsedHc; }
  void SetUsedHc(double Value) override { FUsedHc = Value; }

  IPtr<IResultsSoilNode> CreateEmptySoilNode() override;
  IPtr<ISettingsSoilMethodBasic> CreateEmptySettings() override;
  // Also forgets the foundation width kept for the last area.
  void Clear() override;
  // Writes the defaults into the settings (all of them with IsUseDefault, else those that are NaN), then
  // takes the values the calculation reads. The minimum thickness is the exception: its rule gives each plate
  // its own figure, and the settings are shared by all plates, so an empty one stays empty (with IsUseDefault
  // it is emptied) and each plate keeps its rule.
  void FillSettings(const IPtr<ISettingsSoilMethodBasic>& Settings) override;
  double GetS() override;
  // FillSettings with the project's method settings, then SolvePrepared.
  void Solve() override;

  // The node's calculation with the values FillSettings took last (or SetSettingsValues gave): the way the
  // node loop of several threads runs, each thread's method object reading a copy.
  void SolvePrepared();
  const TLSSettingsValues& GetSettingsValues() const { return FValues; }
  void SetSettingsValues(const TLSSettingsValues& Values) { FValues = Values; }

  // The levels the current node's calculation is expected to ask the stress at: the rows of its last solve when
  // the node has one, else the grid from the foundation base (4.8·Hmin deep, with the soil boundaries), both
  // with the first steps of the stress profiles. Computed as the walks compute them, so that they match to
  // the bit; at most MaxExpectedLevels. True when they are the rows of the last solve, False for the grid.
  bool ExpectedLevels(std::vector<double>& Levels);
  static constexpr size_t MaxExpectedLevels = 1000;

  // The compressible-thickness record of the last node solved; the table rows of its calculation.
  IPtr<IHcDataEditable> GetHcData() const { return FHcData; }
  const std::vector<TLSRec>& GetRecs() const { return FRecs; }
  int32_t GetRecHcIndex() const { return FRecHcIndex; }

  virtual double GetDefaultMinHc() = 0;
  virtual double GetDefaultKCoef() = 0;
  virtual double GetDefaultKaddCoef() = 0;
  virtual double GetDefaultECoef() { return 5; }
  virtual double GetDefaultDh() { return NaN(); }
  virtual double GetDefaultHighE() { return NaN(); }
  virtual double GetDefaultLowE() { return NaN(); }
  // The minimum compressible thickness and the strong and weak moduli the node's calculation uses: the value
  // the settings were given, else the method's own (the minimum thickness by the width of the node's plate).
  double UsedMinHc();
  double UsedHighE();
  double UsedLowE();
  // Dh of the settings unless they use the defaults or it is NaN; the calculation does not use it.
  virtual double GetDh();
  // Settlement of one layer of thickness T under the mean additional stress P and unloading stress Q.
  virtual double GetLayerS(double E, double T, double P, double Q, double G0) = 0;
  virtual double GetConditionValue(double Szp, double Szg, double K) { return Szp - K * Szg; }
  // Depth W of the foundation base below the top of the node's borehole.
  virtual double GetFoundationDepth();
  virtual double GetAddS() { return 0; }

  // The smaller quasi-rectangle width of the node's plate, or the square root of the area's area; kept per
  // area, so that a node loop on several threads reads no plate.
  double GetFoundationWidth();
  // Top depth of the first layer stiffer than Limit whose top is not above W; NaN when none.
  double GetStrongSoilTop(double Limit, double W);
  // Foot of the weak zone holding depth Hc0 (layers not stiffer than Limit); NaN when Hc0 is not in weak soil,
  // +infinity when the zone reaches the bottom of the borehole.
  double GetWeakSoilFoot(double Limit, double Hc0);

 protected:
  static double NaN();
  void CalcHc();

 private:
  enum class TZeroKind { Main, Weak };

  TLSRec CalcRec(double Z, double K, double Kadd);
  void AddRec(const TLSRec& Rec);
  void AddSoilBoundaryRecs(double Z1, double Z2, double K, double Kadd);
  void InsertZeroRec(TZeroKind Kind, double K, double Kadd);
  int32_t CalcMainHc(double W, double Dh, double Hmin, double K, double Kadd);
  // The walk for the main bound has gone as deep as it may: says in the engineer's words where, with the
  // stresses there and what to change (ECalcBalance).
  [[noreturn]] void RaiseMainHcNotFound(double W, const TLSRec& Last, double K);
  int32_t CalcWeakHc(int32_t Index, double Foot, double W, double Dh, double K, double Kadd);
  void CalcSettingHc(double W, double Dh, double Hc, double K, double Kadd);
  void FixRecs(double Hc, double W, double Dh, double K, double Kadd);
  // The distance below which a depth of the order of Hc lies on a row or a layer boundary: the compressible
  // depth is known to the rounding of the coordinates that gave the foundation's width (a plate turned off the
  // axes at site coordinates has its width a few units of the last place off, and its minimum depth, which lies
  // on a row or a boundary for a width of whole steps, would fall to the other side of it).
  double HcTolerance(double Hc);
  void CalcProfiles(double W, double Dh);
  // The bound of the load's stress at depth Z (CalcLSUpper): the surface value, raised on a flexible plate where
  // a higher pressure of the plate lies within reach (about Z below the base) of the node.
  double LoadCap(double Z);
  // Raises the walk's MaxDepth error past the cap below the base; asks the stop.
  void CheckWalk(double Z, double W, const char* Walk) const;

  double FUsedHc;
  TLSSettingsValues FValues{};
  std::vector<double> FSoilHs;
  std::vector<TLSRec> FRecs;  // the rows in use (the capacity is kept between nodes)
  TSoilColumn FSoilColumn;    // the node's layers, read once for the averages of its rows
  int32_t FRecHcIndex = -1;
  double FEoESzpH1 = 0, FEoESzpS1 = 0, FEoESzpH2 = 0, FEoESzpS2 = 0;
  double FEoESzgammaH1 = 0, FEoESzgammaS1 = 0, FEoESzgammaH2 = 0, FEoESzgammaS2 = 0;
  // The plate's pressure at the node without its point loads, for LoadCap.
  double FSurfacePressure = 0;
  IPtr<IHcDataEditable> FHcData;
  TCalcLSUpper FCalcLSUpper = clsuOff;
  int32_t FWidthAreaIndex = -1;
  double FWidth = 0;
  // The largest magnitude of the coordinates the width was measured from: their rounding bounds its digits.
  double FWidthScale = 0;
  // Whether the area lies under a plate and the plate's level, kept per area like the width.
  int32_t FBaseAreaIndex = -1;
  bool FIsBaseOfPlate = false;
  double FBaseZ = 0;
};

// The depths of the jet columns under a virtual borehole with jet layers: from the top of the first layer that
// holds a column share to the bottom of the last one. The jet layers of such a borehole run from its top to
// below the deepest column, the layers outside the columns with shares 0. False when no layer holds a share.
bool JetColumnRange(IBoreholeJet& Borehole, double& Top, double& Foot);

// The constants and the layer formula of SP 22.13330.2011.
class TSolverSoilLayerwiseSummation_SP_22_13330_2011 : public TSolverSoilLayerwiseSummation {
 public:
  using TSolverSoilLayerwiseSummation::TSolverSoilLayerwiseSummation;

  // Hmin by the foundation width b: b/2 below 10 m, 0.1·b + 4 below 60 m, else 10 m (NaN: 10 m).
  double GetDefaultMinHc() override;
  double GetDefaultKCoef() override { return 0.5; }
  double GetDefaultKaddCoef() override { return 0.2; }
  double GetDefaultHighE() override { return cMethodHighE; }
  double GetDefaultLowE() override { return cMethodLowE; }
  double GetLayerS(double E, double T, double P, double Q, double G0) override;
  static double MinHcOfWidth(double B);
};

// Under jet-grouting columns taken as a conditional foundation: the sum starts at the columns' foot, and the
// compression of the columns (Sc) and the settlement of the column foundation (Sp) are added.
class TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet : public TSolverSoilLayerwiseSummation_SP_22_13330_2011 {
 public:
  using TSolverSoilLayerwiseSummation_SP_22_13330_2011::TSolverSoilLayerwiseSummation_SP_22_13330_2011;

  double GetFoundationDepth() override;
  double GetAddS() override;
};

}  // namespace core
