// Project settings: defaults, events of the setters, resets and the norm-type table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Common.Graphics.Field2D.Settings.h"
#include "RuvoltCore.Settings.Calc.h"
#include "RuvoltCore.Settings.DXF.h"
#include "RuvoltCore.Settings.Debug.h"
#include "RuvoltCore.Settings.Fields.h"
#include "RuvoltCore.Settings.Mesh.h"
#include "RuvoltCore.Settings.Model.h"
#include "RuvoltCore.Settings.Plate.h"
#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Soil.Settings.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

// NaN compares unequal to everything, itself included, so the tests feed this value to setters but
// check results with std::isnan; an EXPECT_EQ against it would fail even for a correct result.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// TNotifierFixture has to stay a base class: bases are built before members, so Notifier already
// exists when the initializer of Settings passes it on.
struct SettingsTest : TNotifierFixture, ::testing::Test {
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  // Building the tree already reports events (ConstructionFiresOnlyTheSoilMethodsIsUseDefault
  // counts them), so the log is emptied here and a test sees only what it causes itself.
  SettingsTest() { Recorder->Events.clear(); }
};

// One setter of the settings tree: how to call it with a value different from the default, and the field ID
// of its events (0 = none).
struct TSetterCase {
  // Serves as the trace label, and its prefix up to the dot also decides in
  // RootSetDefaultRestoresEveryValueOfTheResetParts whether the part is expected to keep its
  // value. A new case needs the right prefix.
  const char* Name;
  // Writes one fixed value into whichever tree it is given. The tests call it twice on the same
  // tree and expect the second call to be no change, so it must not toggle or count up.
  std::function<void(ISettings&)> Change;
  // IDs are numbered within a part, so 1 is MeshMethod in the mesh part and DensityType in the
  // soil part; the sender tells them apart. The tests treat a negative number as a silent setter,
  // while 0 is the real ID of IsUseDefault.
  int32_t FieldID;  // -1: never fires
};

// SP22's IsUseDefault has no row because its setter reports even an unchanged value, which would
// break the rule that a repeated call is silent. A changed value must also lie outside the
// setter's comparison tolerance: RoundValuesDigits going from 3 to 2 is far beyond its relative
// 1e-4.
std::vector<TSetterCase> setterCases() {
  return {
      {"Mesh.MeshMethod", [](ISettings& s) { s.GetMesh()->SetMeshMethod(mmSideSize); }, 1},
      {"Mesh.SideSize", [](ISettings& s) { s.GetMesh()->SetSideSize(2); }, 2},
      {"Mesh.ApproxCount", [](ISettings& s) { s.GetMesh()->SetApproxCount(50); }, 3},
      {"Mesh.IsLinearLoadsChangeMesh", [](ISettings& s) { s.GetMesh()->SetIsLinearLoadsChangeMesh(true); }, 4},
      {"Mesh.IsVisible", [](ISettings& s) { s.GetMesh()->SetIsVisible(true); }, -1},
      {"Mesh.IsNewNodesForPiles", [](ISettings& s) { s.GetMesh()->SetIsNewNodesForPiles(false); }, 5},
      {"Mesh.IsIgnoreSmallPolygons", [](ISettings& s) { s.GetMesh()->SetIsIgnoreSmallPolygons(false); }, 6},
      {"Mesh.SmallPolygonAreaEps", [](ISettings& s) { s.GetMesh()->SetSmallPolygonAreaEps(0.01); }, 7},
      {"Plate.IsOneTypeForAll", [](ISettings& s) { s.GetPlate()->SetIsOneTypeForAll(false); }, 1},
      {"Plate.PlateType", [](ISettings& s) { s.GetPlate()->SetPlateType(ptFiniteElement); }, 2},
      {"Plate.IsSoilEnabled", [](ISettings& s) { s.GetPlate()->SetIsSoilEnabled(false); }, 3},
      {"Plate.IsBCEnabled", [](ISettings& s) { s.GetPlate()->SetIsBCEnabled(false); }, 4},
      {"Fields.ViewZ", [](ISettings& s) { s.GetFields()->SetViewZ(90); }, -1},
      {"Fields.IsViewZAuto", [](ISettings& s) { s.GetFields()->SetIsViewZAuto(true); }, -1},
      {"Fields.FieldCount", [](ISettings& s) { s.GetFields()->SetFieldCount(2); }, -1},
      {"Fields.IsFlatFields", [](ISettings& s) { s.GetFields()->SetIsFlatFields(false); }, -1},
      {"Fields.IsShowBoreholeMesh", [](ISettings& s) { s.GetFields()->SetIsShowBoreholeMesh(true); }, -1},
      {"Fields.IsShowJetMesh", [](ISettings& s) { s.GetFields()->SetIsShowJetMesh(true); }, -1},
      {"Calc.IsUseResultingForce", [](ISettings& s) { s.GetCalc()->SetIsUseResultingForce(true); }, 1},
      {"Calc.IsGrowingProgress", [](ISettings& s) { s.GetCalc()->SetIsGrowingProgress(true); }, 2},
      {"Calc.CalcMethod", [](ISettings& s) { s.GetCalc()->SetCalcMethod(cmComplex); }, 3},
      {"Calc.NormType", [](ISettings& s) { s.GetCalc()->SetNormType(cntDiffSRel); }, 4},
      {"Calc.CalcLSLower", [](ISettings& s) { s.GetCalc()->SetCalcLSLower(clslOff); }, 5},
      {"Calc.CalcLSUpper", [](ISettings& s) { s.GetCalc()->SetCalcLSUpper(clsuNeighbors); }, 6},
      {"Calc.NormEps", [](ISettings& s) { s.GetCalc()->SetNormEps(0.01); }, 7},
      {"Calc.NormEpsForAM", [](ISettings& s) { s.GetCalc()->SetNormEpsForAM(1e-5); }, 8},
      {"Calc.MaxIterCount", [](ISettings& s) { s.GetCalc()->SetMaxIterCount(50); }, 10},
      {"Calc.IsCorrectBounds", [](ISettings& s) { s.GetCalc()->SetIsCorrectBounds(false); }, 12},
      {"Calc.IsOneHcForPlate", [](ISettings& s) { s.GetCalc()->SetIsOneHcForPlate(true); }, 13},
      {"Calc.IsDivideCalcLayersBySoil", [](ISettings& s) { s.GetCalc()->SetIsDivideCalcLayersBySoil(true); }, 14},
      {"Calc.CrossPolygonsEps", [](ISettings& s) { s.GetCalc()->SetCrossPolygonsEps(0.01); }, 15},
      {"Calc.IsRoundValues", [](ISettings& s) { s.GetCalc()->SetIsRoundValues(true); }, 16},
      {"Calc.RoundValuesDigits", [](ISettings& s) { s.GetCalc()->SetRoundValuesDigits(2); }, 17},
      {"Soil.DensityType", [](ISettings& s) { s.GetSoil()->SetDensityType(dtWeight); }, 1},
      {"Soil.WeightSatType", [](ISettings& s) { s.GetSoil()->SetWeightSatType(wstManual); }, 2},
      {"Soil.IsSetCoSRToMin", [](ISettings& s) { s.GetSoil()->SetIsSetCoSRToMin(true); }, 3},
      {"Soil.IsSurfaceCoefForSpSc", [](ISettings& s) { s.GetSoil()->SetIsSurfaceCoefForSpSc(true); }, 4},
      {"SP22.MinHc", [](ISettings& s) { s.GetSoil()->GetSP22()->SetMinHc(2); }, 1},
      {"SP22.KCoef", [](ISettings& s) { s.GetSoil()->GetSP22()->SetKCoef(0.4); }, 2},
      {"SP22.KaddCoef", [](ISettings& s) { s.GetSoil()->GetSP22()->SetKaddCoef(0.3); }, 3},
      {"SP22.ECoef", [](ISettings& s) { s.GetSoil()->GetSP22()->SetECoef(4); }, 4},
      {"SP22.Dh", [](ISettings& s) { s.GetSoil()->GetSP22()->SetDh(0.1); }, 5},
      {"SP22.HighE", [](ISettings& s) { s.GetSoil()->GetSP22()->SetHighE(1e8); }, 7},
      {"SP22.LowE", [](ISettings& s) { s.GetSoil()->GetSP22()->SetLowE(7e6); }, 8},
      {"SP22.IsHighE", [](ISettings& s) { s.GetSoil()->GetSP22()->SetIsHighE(true); }, 9},
      {"SP22.IsLowE", [](ISettings& s) { s.GetSoil()->GetSP22()->SetIsLowE(false); }, 10},
      {"Model.JetCalcMethod", [](ISettings& s) { s.GetModel()->SetJetCalcMethod(jcmPile); }, 1},
      {"Model.IsCutJetFromSoil", [](ISettings& s) { s.GetModel()->SetIsCutJetFromSoil(false); }, 2},
      {"Model.PileCountType", [](ISettings& s) { s.GetModel()->SetPileCountType(pctSingle); }, 3},
      {"Model.PileType", [](ISettings& s) { s.GetModel()->SetPileType(ptStandingSimple); }, 4},
      {"Model.RegularJetModelType",
       [](ISettings& s) { s.GetModel()->SetRegularJetModelType(jmtConstantTriangle_ByOneBorehole); }, 5},
      {"Model.IrregularJetModelType",
       [](ISettings& s) { s.GetModel()->SetIrregularJetModelType(jmtConstantTriangle_ByOneBorehole); }, 6},
      {"Debug.IsSaveIterations", [](ISettings& s) { s.GetDebug()->SetIsSaveIterations(false); }, 1},
      {"Debug.CurrIterIndex", [](ISettings& s) { s.GetDebug()->SetCurrIterIndex(3); }, -1},
      {"Debug.AlphaBlend", [](ISettings& s) { s.GetDebug()->SetAlphaBlend(128); }, 3},
      {"Debug.IsDecreasePolygonCount", [](ISettings& s) { s.GetDebug()->SetIsDecreasePolygonCount(false); }, 4},
      {"Debug.IsNewCalcStop", [](ISettings& s) { s.GetDebug()->SetIsNewCalcStop(false); }, 5},
      {"Debug.IsSkipSchemeCheck", [](ISettings& s) { s.GetDebug()->SetIsSkipSchemeCheck(true); }, -1},
      {"DXF.IsShowInvisible", [](ISettings& s) { s.GetDXF()->SetIsShowInvisible(true); }, -1},
  };
}

// The layerwise-summation values after SetDefault.
void expectSP22Defaults(ISettingsSoilMethodLayerwiseSummationSP22& sp22) {
  // SetDefault switches the flag off, whereas a newly constructed method object has it on (see
  // SetDefaultFiresOnlyIsUseDefault). A reset therefore does not bring back the state after
  // construction.
  EXPECT_FALSE(sp22.GetIsUseDefault());
  // MinHc has no default number; NaN stands in its place, so code that reads it must test for NaN
  // before calculating with it.
  EXPECT_TRUE(std::isnan(sp22.GetMinHc()));
  EXPECT_EQ(sp22.GetKCoef(), 0.5);
  EXPECT_EQ(sp22.GetKaddCoef(), 0.2);
  EXPECT_EQ(sp22.GetECoef(), 5);
  EXPECT_EQ(sp22.GetDh(), 0.2);
  EXPECT_EQ(sp22.GetHighE(), 100);
  EXPECT_EQ(sp22.GetLowE(), 5);
  EXPECT_FALSE(sp22.GetIsHighE());
  EXPECT_TRUE(sp22.GetIsLowE());
}

}  // namespace

// Reads a tree that no setter has touched. Doubles are compared exactly, so a default has to be
// stored as the same literal and not as the result of a calculation that rounds differently.
TEST_F(SettingsTest, NewRootHasTheDefaultsOfEveryPart) {
  auto mesh = Settings->GetMesh();
  EXPECT_EQ(mesh->GetMeshMethod(), mmApproxCountByPlateMaximum);
  EXPECT_EQ(mesh->GetSideSize(), 0.5);
  EXPECT_EQ(mesh->GetApproxCount(), 100);
  EXPECT_FALSE(mesh->GetIsLinearLoadsChangeMesh());
  EXPECT_FALSE(mesh->GetIsVisible());
  EXPECT_TRUE(mesh->GetIsNewNodesForPiles());
  EXPECT_TRUE(mesh->GetIsIgnoreSmallPolygons());
  EXPECT_EQ(mesh->GetSmallPolygonAreaEps(), 0.0001);

  auto plate = Settings->GetPlate();
  EXPECT_TRUE(plate->GetIsOneTypeForAll());
  EXPECT_EQ(plate->GetPlateType(), ptRigid);
  EXPECT_TRUE(plate->GetIsSoilEnabled());
  EXPECT_TRUE(plate->GetIsBCEnabled());

  auto fields = Settings->GetFields();
  // An assertion and not an expectation, because the next lines dereference the object.
  ASSERT_TRUE(fields->GetField2DSettings());
  EXPECT_EQ(fields->GetField2DSettings()->GetCalculationType(), f2dctIsolines);
  EXPECT_EQ(fields->GetField2DSettings()->GetRangeCount(), 12);
  EXPECT_EQ(fields->GetViewZ(), 100);
  EXPECT_FALSE(fields->GetIsViewZAuto());
  // A new tree has no field entries; they come into being through SetFieldCount, so GetField(0)
  // would be out of range here.
  EXPECT_EQ(fields->GetFieldCount(), 0);
  EXPECT_TRUE(fields->GetIsFlatFields());
  EXPECT_FALSE(fields->GetIsShowBoreholeMesh());
  EXPECT_FALSE(fields->GetIsShowJetMesh());

  auto calc = Settings->GetCalc();
  EXPECT_EQ(calc->GetCalcMethod(), cmPMethod);
  EXPECT_FALSE(calc->GetIsUseResultingForce());
  EXPECT_FALSE(calc->GetIsGrowingProgress());
  EXPECT_EQ(calc->GetNormType(), cntDiffSAbs);
  EXPECT_EQ(calc->GetCalcLSLower(), clslOn);
  EXPECT_EQ(calc->GetCalcLSUpper(), clsuOn);
  EXPECT_EQ(calc->GetNormEps(), 0.0002);
  EXPECT_EQ(calc->GetNormEpsForAM(), 1e-7);
  EXPECT_EQ(calc->GetMaxIterCount(), 200);
  EXPECT_TRUE(calc->GetIsCorrectBounds());
  EXPECT_FALSE(calc->GetIsOneHcForPlate());
  EXPECT_FALSE(calc->GetIsDivideCalcLayersBySoil());
  EXPECT_EQ(calc->GetCrossPolygonsEps(), 0.001);
  EXPECT_FALSE(calc->GetIsRoundValues());
  EXPECT_EQ(calc->GetRoundValuesDigits(), 3);

  auto soil = Settings->GetSoil();
  EXPECT_EQ(soil->GetDensityType(), dtDensity);
  EXPECT_EQ(soil->GetWeightSatType(), wstAuto);
  EXPECT_FALSE(soil->GetIsSetCoSRToMin());
  EXPECT_FALSE(soil->GetIsSurfaceCoefForSpSc());
  auto sp22 = soil->GetSP22();
  ASSERT_TRUE(sp22);
  expectSP22Defaults(*sp22);

  auto model = Settings->GetModel();
  EXPECT_EQ(model->GetJetCalcMethod(), jcmMGSU);
  EXPECT_TRUE(model->GetIsCutJetFromSoil());
  EXPECT_EQ(model->GetPileCountType(), pctCluster);
  EXPECT_EQ(model->GetPileType(), ptFloating);
  EXPECT_EQ(model->GetRegularJetModelType(), jmtConstantTriangle);
  EXPECT_EQ(model->GetIrregularJetModelType(), jmtConstantTriangle);

  auto debug = Settings->GetDebug();
  EXPECT_TRUE(debug->GetIsSaveIterations());
  EXPECT_EQ(debug->GetCurrIterIndex(), -1);
  EXPECT_EQ(debug->GetAlphaBlend(), 255);
  EXPECT_TRUE(debug->GetIsDecreasePolygonCount());
  EXPECT_TRUE(debug->GetIsNewCalcStop());
  EXPECT_FALSE(debug->GetIsSkipSchemeCheck());

  EXPECT_FALSE(Settings->GetDXF()->GetIsShowInvisible());
}

TEST_F(SettingsTest, ConstructionFiresOnlyTheSoilMethodsIsUseDefault) {
  // The soil settings switch IsUseDefault off twice (once themselves, once by the method's SetDefault), and
  // that setter always reports; every other default is written silently.
  auto again = Make<TSettings>(Notifier);
  // Both reports come from this object, even the one that the soil settings cause, so a listener
  // sees the method settings as the sender and not the soil part.
  auto sp22 = again->GetSoil()->GetSP22();
  // Two calls with a before and an after event each make four. The fixture's own tree adds
  // nothing, since its events were cleared before the test body began.
  ASSERT_EQ(Recorder->Events.size(), 4u);
  for (const auto& e : Recorder->Events) {
    EXPECT_EQ(e.Sender, Identity(sp22));
    EXPECT_EQ(e.FieldID, 0);
  }
}

TEST_F(SettingsTest, PartsAreModelObjectsWithoutIDParentOrName) {
  // The list covers the eight parts, the method settings nested in the soil part and the root
  // itself. A new part has to be added by hand to be checked.
  std::vector<IPtr<IInterface>> parts = {Settings->GetMesh(), Settings->GetPlate(), Settings->GetFields(),
                                         Settings->GetDebug(), Settings->GetCalc(),  Settings->GetSoil(),
                                         Settings->GetModel(), Settings->GetDXF(),   Settings->GetSoil()->GetSP22(),
                                         Settings};
  for (const auto& part : parts) {
    auto obj = Supports<IModelObject>(part);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetID(), -1);
    EXPECT_FALSE(obj->GetParent());
    EXPECT_EQ(obj->GetName(), "");
    // One notifier is shared by the whole tree, which is why a single Recorder sees the changes of
    // every part.
    EXPECT_TRUE(SameObject(obj->GetNotifier(), Notifier));
  }
}

// Checks the event contract of the setters: a real change gives one before and one after event
// with the same field ID, and a repeated value gives none.
TEST_F(SettingsTest, EverySetterFiresItsFieldOrNothing) {
  for (const auto& c : setterCases()) {
    SCOPED_TRACE(c.Name);
    // A fresh tree for each case makes every change start from the default, so no earlier case can
    // have set the value already and silenced the setter.
    auto settings = Make<TSettings>(Notifier);
    Recorder->Events.clear();
    c.Change(*settings);
    // For a silent setter only the missing events are checked here; that some of these values are
    // really stored shows in RootSetDefaultResetsPlateCalcSoilModelDXFOnly.
    if (c.FieldID < 0) {
      EXPECT_TRUE(Recorder->Events.empty());
      continue;
    }
    // Stops the test before Events[0] and Events[1] are read from a log that is too short.
    ASSERT_EQ(Recorder->Events.size(), 2u);
    EXPECT_EQ(Recorder->Events[0].NotifyType, ntBeforeChange);
    EXPECT_EQ(Recorder->Events[1].NotifyType, ntAfterChange);
    EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{c.FieldID, c.FieldID}));
    EXPECT_EQ(Recorder->Events[0].ElemID, -1);
    EXPECT_NE(Recorder->Events[0].Sender, Identity(settings));  // the part itself is the sender
    // The same value again changes nothing.
    Recorder->Events.clear();
    c.Change(*settings);
    EXPECT_TRUE(Recorder->Events.empty());
  }
}

TEST_F(SettingsTest, BeforeChangeSeesOldValueAndParamPointsAtNewOne) {
  auto mesh = Settings->GetMesh();
  // Both start at values that differ from the expected ones, so the test fails if the callback
  // never runs.
  TMeshMethod seenStored = mmSideSize, seenParam = mmApproxCountByPolygon;
  Recorder->OnEvent = [&](const common::test::TEventRec& e) {
    // Without this return the after event would overwrite seenStored with the new value, and the
    // old one seen during the before event would be lost.
    if (e.NotifyType != ntBeforeChange) return;
    seenStored = mesh->GetMeshMethod();
    // Param is an untyped pointer to the new value, so a listener has to cast it to the type of
    // the field that FieldID names; here that is the enum.
    seenParam = *static_cast<TMeshMethod*>(e.Param);
  };
  mesh->SetMeshMethod(mmSideSize);
  EXPECT_EQ(seenStored, mmApproxCountByPlateMaximum);
  EXPECT_EQ(seenParam, mmSideSize);
  EXPECT_EQ(Recorder->Events[0].Sender, Identity(mesh));
  EXPECT_EQ(mesh->GetMeshMethod(), mmSideSize);
}

// Setters drop a change that is smaller than their resolution and keep the old number, so a tiny
// rounding difference does not mark the project as changed.
TEST_F(SettingsTest, DoublesWithinResolutionAreEqual) {
  auto mesh = Settings->GetMesh();
  mesh->SetSideSize(0.5 + 1e-13);
  EXPECT_EQ(mesh->GetSideSize(), 0.5);
  auto calc = Settings->GetCalc();
  // Relative to 0.0002 a tolerance of 1e-12 would be only 2e-16, and 5e-13 would count as a
  // change. That it does not shows an absolute floor for small values; 2e-12 further down is above
  // it and reports.
  calc->SetNormEps(0.0002 + 5e-13);
  EXPECT_EQ(calc->GetNormEps(), 0.0002);
  Settings->GetFields()->SetViewZ(100 + 1e-11);  // within 100 * 1e-12
  EXPECT_EQ(Settings->GetFields()->GetViewZ(), 100);
  // This says nothing about ViewZ, whose setter never reports; for that one the getter check above
  // is the proof.
  EXPECT_TRUE(Recorder->Events.empty());
  calc->SetNormEps(0.0002 + 2e-12);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{7, 7}));
}

TEST_F(SettingsTest, CalcDoublesTreatNaNAsNeverEqual) {
  // The calculation settings compare without the NaN rule: NaN over NaN is still a change.
  auto calc = Settings->GetCalc();
  // The first call replaces 0.001 by NaN and the second replaces NaN by NaN. Both report a before
  // and an after event, which gives four times ID 15.
  calc->SetCrossPolygonsEps(NaN);
  calc->SetCrossPolygonsEps(NaN);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{15, 15, 15, 15}));
  // The layerwise-summation settings use the NaN rule: NaN over NaN is no change.
  Recorder->Events.clear();
  // MinHc is NaN by default, so this single call already is NaN over NaN.
  Settings->GetSoil()->GetSP22()->SetMinHc(NaN);
  EXPECT_TRUE(Recorder->Events.empty());
}

TEST_F(SettingsTest, RoundValuesDigitsComparesAtSinglePrecision) {
  auto calc = Settings->GetCalc();
  // The base has to be large for the tolerance to show: 1e-4 of 100000 is 10, so a step of 1 is
  // swallowed. At ordinary values such as 3 the tolerance is 0.0003 and a step of 1 is a change.
  calc->SetRoundValuesDigits(100000);
  Recorder->Events.clear();
  calc->SetRoundValuesDigits(100001);  // within 1e-4 relative at single precision
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_EQ(calc->GetRoundValuesDigits(), 100000);
}

// Each supported norm type brings its own pair of tolerances, and the call sets all three values
// together, because a tolerance that suits one norm can be off by orders of magnitude for another:
// 0.0002 against 100.
TEST_F(SettingsTest, ApplyDefaultSettingsForTable) {
  struct Row {
    TCalcNormType NormType;
    double NormEps, NormEpsForAM;
  };
  const Row rows[] = {{cntDiffSAbs, 0.0002, 1e-7},       {cntDiffSRel, 0.01, 0.0001},
                      {cntSLAUDiffRel, 0.01, 0.0001},     {cntSmartSLAUDiffAbs, 100, 1},
                      {cntSLAUDiffAbs, 100, 1},           {cntSLAUForceDiffAbs, 100, 1}};
  auto calc = Settings->GetCalc();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.NormType);
    // Spoils the tolerance first. Neighbouring rows share their numbers, for example 0.01 in the
    // second and third, so a call that forgot to write NormEps would otherwise pass unnoticed.
    calc->SetNormEps(12345);
    calc->ApplyDefaultSettingsFor(row.NormType);
    EXPECT_EQ(calc->GetNormType(), row.NormType);
    EXPECT_EQ(calc->GetNormEps(), row.NormEps);
    EXPECT_EQ(calc->GetNormEpsForAM(), row.NormEpsForAM);
  }
}

TEST_F(SettingsTest, ApplyDefaultSettingsForReportsWhatItChanges) {
  auto calc = Settings->GetCalc();
  calc->ApplyDefaultSettingsFor(cntSLAUDiffRel);
  // The step from the defaults changes all three values, from 0.0002 to 0.01 and from 1e-7 to
  // 0.0001 besides the type. The list also fixes the order of the reports: norm type, NormEps,
  // NormEpsForAM.
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{4, 4, 7, 7, 8, 8}));
  // Applying the same again is no change; nor is setting NormEps to its value afterwards.
  Recorder->Events.clear();
  calc->ApplyDefaultSettingsFor(cntSLAUDiffRel);
  calc->SetNormEps(0.01);
  EXPECT_TRUE(Recorder->Events.empty());
  // cntDiffSRel has the same tolerances: only the norm type changes.
  calc->ApplyDefaultSettingsFor(cntDiffSRel);
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{4, 4}));
}

TEST_F(SettingsTest, ApplyDefaultSettingsForUnsupportedTypeLeavesSettingsAsTheyWere) {
  auto calc = Settings->GetCalc();
  // Starts from a type that is not the default, so that a silent fall back to the default values
  // would show up in the checks after the exception.
  calc->ApplyDefaultSettingsFor(cntSLAUDiffAbs);
  Recorder->Events.clear();
  // Two named members of the enum that have no row in the table, and a number outside the listed
  // names; all of them must be refused in the same way.
  for (TCalcNormType bad : {cntNone, cntDiffSAbsOriginal, static_cast<TCalcNormType>(99)}) {
    SCOPED_TRACE(bad);
    try {
      calc->ApplyDefaultSettingsFor(bad);
      ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(), "Величина TSettingsCalc.ApplyDefaultSettingsFor: NormType задана некорректно");
    }
    EXPECT_EQ(calc->GetNormType(), cntSLAUDiffAbs);
    EXPECT_EQ(calc->GetNormEps(), 100);
    EXPECT_EQ(calc->GetNormEpsForAM(), 1);
  }
  // The log was cleared once before the loop, so this covers all three refusals: the type is
  // rejected before any setter has reported.
  EXPECT_TRUE(Recorder->Events.empty());
}

TEST_F(SettingsTest, RootSetDefaultResetsPlateCalcSoilModelDXFOnly) {
  // All changes go into one tree, so each part holds changed values before the reset and the
  // checks below can tell a reset part from a kept one.
  for (const auto& c : setterCases()) c.Change(*Settings);
  // Cuts the two entries made by the table to one and marks it with 2 digits. A reset of the
  // fields part would turn that into 0, so the mark proves that the root leaves the entries alone.
  Settings->GetFields()->SetFieldCount(1);
  Settings->GetFields()->GetField(0)->SetAddDigitCount(2);
  Recorder->Events.clear();
  Settings->SetDefault();
  // Only the layerwise-summation settings' IsUseDefault reports (field 0, twice).
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{0, 0}));

  // Reset.
  EXPECT_TRUE(Settings->GetPlate()->GetIsOneTypeForAll());
  EXPECT_EQ(Settings->GetPlate()->GetPlateType(), ptRigid);
  EXPECT_EQ(Settings->GetCalc()->GetMaxIterCount(), 200);
  EXPECT_EQ(Settings->GetCalc()->GetNormType(), cntDiffSAbs);
  EXPECT_EQ(Settings->GetCalc()->GetNormEps(), 0.0002);
  EXPECT_EQ(Settings->GetCalc()->GetRoundValuesDigits(), 3);
  EXPECT_EQ(Settings->GetSoil()->GetWeightSatType(), wstAuto);
  expectSP22Defaults(*Settings->GetSoil()->GetSP22());
  EXPECT_EQ(Settings->GetModel()->GetJetCalcMethod(), jcmMGSU);
  EXPECT_FALSE(Settings->GetDXF()->GetIsShowInvisible());

  // Kept.
  EXPECT_EQ(Settings->GetMesh()->GetSideSize(), 2);
  EXPECT_EQ(Settings->GetMesh()->GetMeshMethod(), mmSideSize);
  EXPECT_TRUE(Settings->GetMesh()->GetIsVisible());
  EXPECT_EQ(Settings->GetFields()->GetViewZ(), 90);
  EXPECT_FALSE(Settings->GetFields()->GetIsFlatFields());
  EXPECT_EQ(Settings->GetFields()->GetField(0)->GetAddDigitCount(), 2);
  EXPECT_EQ(Settings->GetDebug()->GetCurrIterIndex(), 3);
  EXPECT_EQ(Settings->GetDebug()->GetAlphaBlend(), 128);
}

TEST_F(SettingsTest, RootSetDefaultRestoresEveryValueOfTheResetParts) {
  // A value that went back to its default reports again when it is changed once more; the mesh and debug
  // parts keep the changed value, so the same change is then no change.
  for (const auto& c : setterCases()) {
    // The method works by counting events, so setters that never report cannot be checked this
    // way.
    if (c.FieldID < 0) continue;
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    // The fields part is kept as well but needs no prefix here, since all its cases are silent and
    // already skipped.
    const bool kept = name.starts_with("Mesh.") || name.starts_with("Debug.");
    auto settings = Make<TSettings>(Notifier);
    c.Change(*settings);
    settings->SetDefault();
    Recorder->Events.clear();
    c.Change(*settings);
    // Calc.MaxIterCount goes 200, 50, back to 200 and again to 50, which is a change with two
    // events. Mesh.SideSize goes from 0.5 to 2 and stays there, so writing 2 again reports
    // nothing.
    EXPECT_EQ(Recorder->Events.size(), kept ? 0u : 2u);
  }
}

TEST(SettingsSoilMethod, SetDefaultFiresOnlyIsUseDefault) {
  TNotifierFixture f;
  // Seven different numbers and two opposite flags make any mix-up in the order of the constructor
  // arguments visible in the getters below.
  auto sp22 = Make<TSolverSoilLayerwiseSummationSettings>(f.Notifier, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, true, false);
  EXPECT_TRUE(sp22->GetIsUseDefault());
  EXPECT_EQ((std::vector<double>{sp22->GetMinHc(), sp22->GetKCoef(), sp22->GetKaddCoef(), sp22->GetECoef(),
                                 sp22->GetDh(), sp22->GetHighE(), sp22->GetLowE()}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(sp22->GetIsHighE());
  EXPECT_FALSE(sp22->GetIsLowE());
  // The constructor itself is silent, so the reports seen while a whole tree is built come from
  // calls made after it.
  EXPECT_TRUE(f.Recorder->Events.empty());
  sp22->SetDefault();
  ASSERT_EQ(f.Recorder->Events.size(), 2u);
  EXPECT_EQ(f.Recorder->Events[0].NotifyType, ntBeforeChange);
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{0, 0}));
  expectSP22Defaults(*sp22);
  // IsUseDefault reports even an unchanged value.
  f.Recorder->Events.clear();
  sp22->SetIsUseDefault(false);
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{0, 0}));
}

TEST(SettingsSoilMethod, CreateEmpty) {
  // An empty object is not a default one: its numbers are all NaN and its flags all true, while
  // SetDefault gives real numbers and switches IsUseDefault and IsHighE off.
  auto sp22 = TSolverSoilLayerwiseSummationSettings::CreateEmpty(nullptr);
  EXPECT_TRUE(sp22->GetIsUseDefault());
  for (double v : {sp22->GetMinHc(), sp22->GetKCoef(), sp22->GetKaddCoef(), sp22->GetECoef(), sp22->GetDh(),
                   sp22->GetHighE(), sp22->GetLowE()})
    EXPECT_TRUE(std::isnan(v));
  EXPECT_TRUE(sp22->GetIsHighE());
  EXPECT_TRUE(sp22->GetIsLowE());
  auto basic = TSolverSoilSettings::CreateEmpty(nullptr);
  EXPECT_TRUE(basic->GetIsUseDefault());
  // The relation goes one way: the layerwise-summation settings can be used as basic settings, but
  // basic ones do not offer the layerwise interface, so a caller has to check the result of
  // Supports.
  EXPECT_FALSE(Supports<ISettingsSoilMethodLayerwiseSummationSP22>(basic));
  EXPECT_TRUE(Supports<ISettingsSoilMethodBasic>(sp22));
}

TEST(SettingsFields, FieldCountKeepsExistingEntries) {
  auto fields = Make<TSettingsFields>(nullptr);
  fields->SetFieldCount(3);
  ASSERT_EQ(fields->GetFieldCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isnan(fields->GetField(i)->GetUsedMinimum()));
    EXPECT_EQ(fields->GetField(i)->GetAddDigitCount(), 0);
  }
  // Both entries are held so that the checks after resizing can tell the same object from a new
  // one with equal values.
  auto first = fields->GetField(0);
  auto second = fields->GetField(1);
  first->SetUsedMinimum(5);
  // Shrinking drops entries from the end. Growing again makes a new one with NaN and does not
  // bring the dropped one back, so its old limits are lost.
  fields->SetFieldCount(1);
  EXPECT_EQ(fields->GetFieldCount(), 1);
  EXPECT_TRUE(SameObject(fields->GetField(0), first));
  EXPECT_EQ(fields->GetField(0)->GetUsedMinimum(), 5);
  fields->SetFieldCount(2);
  EXPECT_TRUE(SameObject(fields->GetField(0), first));
  EXPECT_FALSE(SameObject(fields->GetField(1), second));
  EXPECT_TRUE(std::isnan(fields->GetField(1)->GetUsedMinimum()));
  // SetDefault resets the entries and keeps the rest.
  fields->SetViewZ(50);
  // The reset works on the entries in place: the pointer taken earlier sees its minimum go from 5
  // back to NaN, and ViewZ stays at 50.
  fields->SetDefault();
  EXPECT_TRUE(std::isnan(first->GetUsedMinimum()));
  EXPECT_EQ(fields->GetViewZ(), 50);
}

TEST(SettingsFields, BadIndexOrCountIsRefused) {
  auto fields = Make<TSettingsFields>(nullptr);
  fields->SetFieldCount(2);
  EXPECT_THROW(fields->GetField(2), EArgumentOutOfRangeException);
  EXPECT_THROW(fields->GetField(-1), EArgumentOutOfRangeException);
  EXPECT_THROW(fields->SetFieldCount(-1), EArgumentOutOfRangeException);
  // A refused count leaves the list as it was, with 0 and 1 as its valid indexes.
  EXPECT_EQ(fields->GetFieldCount(), 2);
}

TEST(Field2DSettings, AssignCopiesTypeAndRangeCountOnly) {
  auto source = Make<TField2DSettings>();
  source->SetCalculationType(f2dctTriangle);
  source->SetRangeCount(7);
  auto target = Make<TField2DSettings>();
  target->Assign(source);
  EXPECT_EQ(target->GetCalculationType(), f2dctTriangle);
  EXPECT_EQ(target->GetRangeCount(), 7);
  // A null source is refused with an exception and not treated as a request for defaults.
  EXPECT_THROW(target->Assign(nullptr), ECEUnassignedInterface);
}

TEST(Field2DSettings, OneFieldDefaultsAndDigitCountFunction) {
  auto one = Make<TOneField2DSettings>();
  EXPECT_EQ(one->GetDigitCountFunc()(123.456, nullptr), 1);
  // The function is also called with NaN and has to return a usable digit count for it; the
  // default gives 1 whatever the value and the parameter are here.
  EXPECT_EQ(one->GetDigitCountFunc()(NaN, one.get()), 1);
  EXPECT_EQ(one->GetDigitCountParam(), nullptr);
  EXPECT_EQ(one->GetAddDigitCount(), 0);
  EXPECT_FALSE(one->GetIsUseMinimum());
  EXPECT_FALSE(one->GetIsUseMaximum());
  EXPECT_TRUE(std::isnan(one->GetUsedMinimum()));
  EXPECT_TRUE(std::isnan(one->GetUsedMaximum()));

  int marker = 0;
  // Returns 3 for the 5 used below, where the default function would give 1, so the check after
  // SetDefault shows which of the two is installed.
  one->SetDigitCountFunc([](double v, void*) { return v > 10 ? int32_t(0) : int32_t(3); });
  one->SetDigitCountParam(&marker);
  one->SetAddDigitCount(2);
  one->SetIsUseMinimum(true);
  one->SetIsUseMaximum(true);
  one->SetUsedMinimum(-1);
  one->SetUsedMaximum(1);
  // Resets the limits, their flags and the extra digits, but keeps the digit function and its
  // parameter. Whoever installs a function need not do so again after a reset, and cannot remove
  // it by one.
  one->SetDefault();
  EXPECT_EQ(one->GetDigitCountFunc()(5, nullptr), 3);
  EXPECT_EQ(one->GetDigitCountParam(), &marker);
  EXPECT_EQ(one->GetAddDigitCount(), 0);
  EXPECT_FALSE(one->GetIsUseMinimum());
  EXPECT_FALSE(one->GetIsUseMaximum());
  EXPECT_TRUE(std::isnan(one->GetUsedMinimum()));
  EXPECT_TRUE(std::isnan(one->GetUsedMaximum()));
}
