// Virtual boreholes with jet layers: depth intervals, shares of the cell area, derived soils by jet method,
// and the point and triangle queries of prepared jet fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "GeologyFixture.h"
#include "JetModelDouble.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.Results.Jet.h"
#include "RuvoltCore.SourceData.Jet.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using core::test::GeologyFixture;

namespace {


// The column diameter whose area is Share of a 2 m × 2 m cell.
double diameterFor(double Share) { return std::sqrt(4 * Share * 4 / std::numbers::pi); }

// One borehole (A 5 m of 10 MPa over B 5 m of 20 MPa under level 100) and jet fields over the square
// (-10, -10)..(10, 10) with a 2 m grid, their tops at level 99.
struct BoreholeJetTest : GeologyFixture, ::testing::Test {
  IPtr<core::test::TJetModelDouble> Model = Make<core::test::TJetModelDouble>(Notifier, IPtr<IGeology>(Geology));
  IPtr<IJetFieldList> Fields = Model->GetJetFields();
  IPtr<IResultsJetFieldList> Prepared = Make<TResultsJetFieldList>();
  IPtr<TBoreholeData> Data = Make<TBoreholeData>(Notifier, IPtr<IGeology>(Geology), Fields, Prepared, Settings);

  BoreholeJetTest() {
    AddBorehole(0, 0, 100, {5, 5});
    Settings->GetModel()->SetJetCalcMethod(jcmPile);
    Settings->GetModel()->SetIsCutJetFromSoil(true);
  }

  // A regular field of columns of Length from level 99 taking Share of the cell in every soil, with jet
  // moduli JetMod (soil A) and 2 JetMod (others), prepared without triangles.
  IPtr<IJetField> AddField(double Length, double Share, double JetMod) {
    IPtr<IJetFieldRegular> field = Fields->AddNewRegular();
    for (auto [x, y] : {std::pair{-10.0, -10.0}, {10.0, -10.0}, {10.0, 10.0}, {-10.0, 10.0}})
      field->GetField()->GetPoints()->AddNew(x, y);
    field->SetZTop(99);
    field->SetLength(Length);
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(diameterFor(Share));
      field->GetJetSoil(s)->SetDefMod(s == 0 ? JetMod : 2 * JetMod);
    }
    std::vector<TLPoint> piles;
    for (int32_t i = 0; i < field->GetPileCount(); ++i)
      piles.push_back(TLPoint::Make(field->GetPilePoint(i)->GetX(), field->GetPilePoint(i)->GetY()));
    auto prepared = Supports<IResultsJetFieldEditable>(Prepared->AddNew());
    prepared->SetSourceJetField(field);
    prepared->SetData(piles.data(), int32_t(piles.size()), nullptr, 0, Soils->GetCount());
    for (int32_t i = 0; i < int32_t(piles.size()); ++i)
      prepared->SetPileBorehole(i, Data->CreateVirtualBorehole(piles[size_t(i)], false));
    return field;
  }

  IPtr<IBoreholeJet> JetAt(double X, double Y) {
    auto b = Data->CreateVirtualBorehole(X, Y, true);
    auto jet = Supports<IBoreholeJet>(b);
    EXPECT_TRUE(jet);
    return jet;
  }
  // The jet layers cover the depths from 0 without gap, each with the thickness of its soil layer.
  static void ExpectContinuous(const IPtr<IBoreholeJet>& B, double Bottom) {
    ASSERT_EQ(B->GetJetLayerCount(), B->GetSoilLayers()->GetCount());
    double h = 0;
    for (int32_t i = 0; i < B->GetJetLayerCount(); ++i) {
      auto layer = B->GetJetLayer(i);
      EXPECT_EQ(layer->GetH1(), h);
      EXPECT_DOUBLE_EQ(B->GetSoilLayers()->GetItem(i)->GetL(), layer->GetH2() - layer->GetH1());
      h = layer->GetH2();
    }
    EXPECT_EQ(h, Bottom);
  }
};

std::string expectedMessage(const std::string& Value) { return "Величина " + Value + " задана некорректно"; }

// What two boreholes hold, layer by layer to the bit: top, thicknesses, soils (a derived one by its name and
// modulus) and the jet layers with their shares.
void ExpectSameLayers(const IPtr<IBorehole>& A, const IPtr<IBorehole>& B) {
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->GetPosition()->GetZ(), B->GetPosition()->GetZ());
  EXPECT_EQ(GeologyFixture::Ls(A), GeologyFixture::Ls(B));
  const IPtr<ISoilLayerList> la = A->GetSoilLayers(), lb = B->GetSoilLayers();
  for (int32_t i = 0; i < std::min(la->GetCount(), lb->GetCount()); ++i) {
    const IPtr<ISoil> a = la->GetItem(i)->GetSoil(), b = lb->GetItem(i)->GetSoil();
    EXPECT_EQ(a->GetIGE(), b->GetIGE()) << i;
    EXPECT_EQ(a->GetDefMod(), b->GetDefMod()) << i;
  }
  const auto ja = Supports<IBoreholeJet>(A), jb = Supports<IBoreholeJet>(B);
  ASSERT_EQ(bool(ja), bool(jb));
  if (!ja) return;
  ASSERT_EQ(ja->GetJetLayerCount(), jb->GetJetLayerCount());
  for (int32_t i = 0; i < ja->GetJetLayerCount(); ++i) {
    const IPtr<IBoreholeJetLayer> a = ja->GetJetLayer(i), b = jb->GetJetLayer(i);
    ASSERT_EQ(a->GetCoefCount(), b->GetCoefCount()) << i;
    for (int32_t k = 0; k < a->GetCoefCount(); ++k) EXPECT_EQ(a->GetCoef(k), b->GetCoef(k)) << i << ", " << k;
  }
}

}  // namespace

TEST_F(BoreholeJetTest, OutsideEveryFieldThePlainBorehole) {
  AddField(3, 0.25, 100e6);
  auto b = Data->CreateVirtualBorehole(50, 50, true);
  ASSERT_TRUE(b);
  EXPECT_FALSE(Supports<IBoreholeJet>(b));
  EXPECT_EQ(Ls(b), (std::vector<double>{5, 5}));
}

// jcmPile with the columns cut out of the soil: 10 MPa with a share of 0.25 gives 7.5 MPa " - Empty".
TEST_F(BoreholeJetTest, PileMethodCutsTheColumnsOutOfTheSoil) {
  AddField(3, 0.25, 100e6);
  auto b = JetAt(0.5, 0.5);
  EXPECT_EQ(Ls(b), (std::vector<double>{1, 3, 1, 5}));
  ExpectContinuous(b, 10);
  auto derived = b->GetSoilLayers()->GetItem(1)->GetSoil();
  EXPECT_EQ(derived->GetIGE(), "A - Empty");
  EXPECT_EQ(derived->GetName(), "Soil A - Empty");
  EXPECT_NEAR(derived->GetDefMod(), 7.5e6, 1e-6);
  EXPECT_TRUE(derived->GetIsReinforced());
  EXPECT_EQ(Soils->IndexOf(derived), -1);
  EXPECT_EQ(derived->GetGSat(), SoilA->GetGSat());
  EXPECT_EQ(SoilsOf(b)[0], Id(SoilA));
  EXPECT_EQ(SoilsOf(b)[2], Id(SoilA));
  EXPECT_EQ(SoilsOf(b)[3], Id(SoilB));
  const std::vector<int32_t> soilIDs{0, 0, 0, 1};
  const std::vector<double> coefs{0, 0.25, 0, 0};
  for (int32_t i = 0; i < 4; ++i) {
    auto layer = b->GetJetLayer(i);
    EXPECT_EQ(layer->GetSoilID(), soilIDs[size_t(i)]);
    ASSERT_EQ(layer->GetJFIDCount(), 1);
    EXPECT_EQ(layer->GetJFID(0), 0);
    EXPECT_NEAR(layer->GetCoef(0), coefs[size_t(i)], 1e-12);
  }

  Fields->GetItem(0)->GetJetSoil(0)->SetDiameter(diameterFor(1));
  EXPECT_EQ(JetAt(0.5, 0.5)->GetSoilLayers()->GetItem(1)->GetSoil()->GetDefMod(), 1000);
}

// Layers that reinforce the same soil to the same modulus, in one borehole or in many, take one derived soil;
// a soil changed since, or another modulus, takes a new one with the values as they are now.
TEST_F(BoreholeJetTest, EqualDerivedSoilsAreOneObjectAndFollowTheirSoil) {
  AddBorehole(40, -20, 101.3, {3.7, 6.1});
  AddField(3, 0.25, 100e6);
  auto derivedAt = [&](double X, double Y) {
    const IPtr<IBoreholeJet> b = JetAt(X, Y);
    for (int32_t i = 0; i < b->GetSoilLayers()->GetCount(); ++i)
      if (b->GetJetLayer(i)->GetCoef(0) > 0) return b->GetSoilLayers()->GetItem(i)->GetSoil();
    ADD_FAILURE() << "no reinforced layer at " << X << ", " << Y;
    return IPtr<ISoil>();
  };
  const IPtr<ISoil> first = derivedAt(0.5, 0.5);
  ASSERT_TRUE(first);
  EXPECT_EQ(Id(derivedAt(0.5, 0.5)), Id(first));
  EXPECT_EQ(Id(derivedAt(-3.5, 6.5)), Id(first));
  EXPECT_EQ(Identity(first->GetParent()), Identity(Geology));
  const double g = first->GetG();
  SoilA->SetG(g + 500);
  const IPtr<ISoil> changed = derivedAt(0.5, 0.5);
  EXPECT_NE(Id(changed), Id(first));
  EXPECT_EQ(changed->GetG(), g + 500);
  EXPECT_EQ(first->GetG(), g);
  EXPECT_NEAR(changed->GetDefMod(), 7.5e6, 1e-6);
  Fields->GetItem(0)->GetJetSoil(0)->SetDiameter(diameterFor(0.5));
  const IPtr<ISoil> other = derivedAt(0.5, 0.5);
  EXPECT_NE(Id(other), Id(changed));
  EXPECT_NEAR(other->GetDefMod(), 5e6, 1e-6);
  EXPECT_NEAR(changed->GetDefMod(), 7.5e6, 1e-6);
  EXPECT_EQ(other->GetIGE(), "A - Empty");
}

TEST_F(BoreholeJetTest, OtherMethodsKeepTheSoils) {
  AddField(3, 0.25, 100e6);
  for (auto [method, isCut] : {std::pair{jcmConditionalFoundation, true}, {jcmRigidStanding, true}, {jcmPile, false}}) {
    Settings->GetModel()->SetJetCalcMethod(method);
    Settings->GetModel()->SetIsCutJetFromSoil(isCut);
    auto b = JetAt(0.5, 0.5);
    EXPECT_EQ(Ls(b), (std::vector<double>{1, 3, 1, 5}));
    EXPECT_EQ(SoilsOf(b), (std::vector<IInterface*>{Id(SoilA), Id(SoilA), Id(SoilA), Id(SoilB)}));
    EXPECT_NEAR(b->GetJetLayer(1)->GetCoef(0), 0.25, 1e-12);
  }
}

// Two fields of share 0.75 each: scaled to 0.5, the soil share 0, the modulus their pile moduli alone.
TEST_F(BoreholeJetTest, SharesAboveOneAreScaled) {
  AddField(3, 0.75, 100e6);
  AddField(3, 0.75, 300e6);
  Settings->GetModel()->SetJetCalcMethod(jcmMGSU);
  auto b = JetAt(0.5, 0.5);
  ExpectContinuous(b, 10);
  auto layer = b->GetJetLayer(1);
  ASSERT_EQ(layer->GetCoefCount(), 2);
  EXPECT_NEAR(layer->GetCoef(0), 0.5, 1e-12);
  EXPECT_NEAR(layer->GetCoef(1), 0.5, 1e-12);
  auto soil = b->GetSoilLayers()->GetItem(1)->GetSoil();
  EXPECT_EQ(soil->GetIGE(), "A - Jet");
  EXPECT_NEAR(soil->GetDefMod(), 0.5 * 100e6 + 0.5 * 300e6, 1e-3);
  // Below the columns the layers keep their soils.
  EXPECT_EQ(SoilsOf(b)[3], Id(SoilB));
}

// A field reaching below every column of the ground adds an interval down to 1 m below its end.
TEST_F(BoreholeJetTest, DeeperFieldAddsAnIntervalBelowItsEnd) {
  AddField(12, 0.25, 100e6);
  auto b = JetAt(0.5, 0.5);
  EXPECT_EQ(Ls(b), (std::vector<double>{1, 4, 5, 3, 1}));
  ExpectContinuous(b, 14);
  EXPECT_EQ(SoilsOf(b)[4], Id(SoilB));
  EXPECT_EQ(b->GetJetLayer(4)->GetCoef(0), 0);
  EXPECT_EQ(b->GetSoilLayers()->GetItem(3)->GetSoil()->GetIGE(), "B - Empty");
}

// A mesh node's two boreholes come of one interpolation: the plain one holds to the bit what a borehole made
// without jet layers at the node holds, the other what one made with them holds; outside every field the two are
// one object. A node whose cell the outline halves under the effective modulus takes half the shares of the node.
TEST_F(BoreholeJetTest, ANodesTwoBoreholesHoldWhatBoreholesMadeApartHold) {
  // Sloping ground and layers, so that no two points interpolate alike.
  AddBorehole(40, -20, 101.3, {3.7, 6.1});
  AddBorehole(-25, 30, 98.9, {6.2, 4.4});
  AddField(3, 0.25, 100e6);
  const struct {
    TJetCalcMethod Method;
    bool IsCut;
  } methods[] = {{jcmPile, true}, {jcmMGSU, false}, {jcmConditionalFoundation, false}};
  const TLPoint points[] = {{0.5, 0.5}, {-9.3, 7.1}, {10, -3}, {50, 50}, {-10.5, 2}};
  for (const auto& m : methods) {
    Settings->GetModel()->SetJetCalcMethod(m.Method);
    Settings->GetModel()->SetIsCutJetFromSoil(m.IsCut);
    for (const TLPoint& p : points) {
      SCOPED_TRACE(::testing::Message() << m.Method << " at " << p.X << ", " << p.Y);
      IPtr<IBorehole> plain;
      const IPtr<IBorehole> node = Data->CreateVirtualBoreholeOfNode(p, plain);
      EXPECT_TRUE(IsSameBoreholeData(plain, Data->CreateVirtualBorehole(p.X, p.Y, false)));
      ExpectSameLayers(node, Data->CreateVirtualBorehole(p.X, p.Y, true));
      EXPECT_EQ(node == plain, !Supports<IBoreholeJet>(node));
      EXPECT_EQ(std::fabs(p.X) > 10, node == plain);
    }
  }
  // The cell of the node (10, -3) on the outline, under the effective modulus: half of it in the field.
  Settings->GetModel()->SetJetCalcMethod(jcmMGSU);
  const std::vector<std::vector<TLPoint>> cell{{{9, -4}, {11, -4}, {11, -2}, {9, -2}, {9, -4}}};
  const TLPoint p{10, -3};
  IPtr<IBorehole> plain;
  const auto byCell = Supports<IBoreholeJet>(Data->CreateVirtualBoreholeOfCell(p, cell, plain));
  EXPECT_TRUE(IsSameBoreholeData(plain, Data->CreateVirtualBorehole(p.X, p.Y, false)));
  const auto whole = Supports<IBoreholeJet>(Data->CreateVirtualBorehole(p.X, p.Y, true));
  ASSERT_TRUE(byCell && whole);
  ASSERT_EQ(byCell->GetJetLayerCount(), whole->GetJetLayerCount());
  for (int32_t i = 0; i < whole->GetJetLayerCount(); ++i)
    EXPECT_NEAR(byCell->GetJetLayer(i)->GetCoef(0), whole->GetJetLayer(i)->GetCoef(0) / 2, 1e-12) << i;
  // Without boreholes neither is made.
  auto empty = Make<TBoreholeData>(Notifier, IPtr<IGeology>(), Fields, Prepared, Settings);
  plain = Data->CreateVirtualBorehole(0, 0, false);
  EXPECT_FALSE(empty->CreateVirtualBoreholeOfNode(p, plain));
  EXPECT_FALSE(plain);
}

TEST_F(BoreholeJetTest, WithoutPreparedFieldsTheQueriesFail) {
  AddField(3, 0.25, 100e6);
  auto data = Make<TBoreholeData>(Notifier, IPtr<IGeology>(Geology), Fields, IPtr<IResultsJetFieldList>(), Settings);
  EXPECT_TRUE(data->CreateVirtualBorehole(50, 50, true));
  EXPECT_TRUE(data->CreateVirtualBorehole(0.5, 0.5, false));
  auto expectFailure = [](const std::function<void()>& Call, const std::string& Text) {
    try {
      Call();
      ADD_FAILURE() << Text;
    } catch (const ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(), expectedMessage(Text));
    }
  };
  expectFailure([&] { data->CreateVirtualBorehole(0.5, 0.5, true); },
                "TBoreholeData.CreateVirtualBoreholeWithJet: Assigned(FResJetFields)");
  expectFailure([&] { data->GetCellAreaOfJetFieldAt(0, 0, 0); },
                "TBoreholeData.GetCellAreaOfJetFieldAt: Assigned(FResJetFields)");
  expectFailure([&] { data->GetPileAreaOfJetFieldAt(0, 0, 0, 98); },
                "TBoreholeData.GetPileAreaOfJetFieldAt: Assigned(FResJetFields)");
  expectFailure([&] { data->GetDefModOfJetFieldAt(0, 0, 0, 98); },
                "TBoreholeData.GetDefModOfJetField: Assigned(FResJetFields)");
  expectFailure([&] { data->GetDefModPileAvgOfJetFieldAt(0, 0, 0, 98); },
                "TBoreholeData.GetDefModPileAvgOfJetFieldAt: Assigned(FResJetFields)");
  Prepared->SetItem(0, IPtr<IResultsJetField>());
  expectFailure([&] { Data->GetCellAreaOfJetFieldAt(0, 0, 0); }, "TBoreholeData.GetCellAreaOfJetFieldAt: Assigned(RJF)");
  expectFailure([&] { Data->GetTriangleCellAreaOfJetField(0, 0); }, "TBoreholeData.GetCellAreaOfJetField: Assigned(RJF)");
}

TEST_F(BoreholeJetTest, PointQueriesOfAFieldWithoutTriangles) {
  AddField(3, 0.25, 100e6);
  EXPECT_EQ(Data->GetCellAreaOfJetFieldAt(0, 0.5, 0.5), 4);
  EXPECT_NEAR(Data->GetPileAreaOfJetFieldAt(0, 0.5, 0.5, 98), 1, 1e-12);
  EXPECT_EQ(Data->GetDefModOfJetFieldAt(0, 0.5, 0.5, 98), 100e6);
  EXPECT_EQ(Data->GetDefModPileAvgOfJetFieldAt(0, 0.5, 0.5, 92), 200e6);
  EXPECT_TRUE(std::isnan(Data->GetCellAreaOfJetFieldAt(0, 50, 50)));
  // Above the pile boreholes' top there is no layer: no value, no failure.
  EXPECT_TRUE(std::isnan(Data->GetPileAreaOfJetFieldAt(0, 0.5, 0.5, 101)));
}

// The queries read the fields as they are now, not as the first query found them: a new preparation (the next
// calculation) whose columns have no boreholes yet, then the outline moved away from the point.
TEST_F(BoreholeJetTest, QueriesFollowANewPreparationAndAMovedOutline) {
  const IPtr<IJetField> field = AddField(3, 0.25, 100e6);
  EXPECT_NEAR(Data->GetPileAreaOfJetFieldAt(0, 0.5, 0.5, 98), 1, 1e-12);
  const IPtr<IResultsJetField> first = Prepared->GetItem(0);
  std::vector<TLPoint> piles;
  for (int32_t i = 0; i < first->GetPointCount(); ++i) piles.push_back(first->GetPoint(i));
  Prepared->Clear();
  auto again = Supports<IResultsJetFieldEditable>(Prepared->AddNew());
  again->SetSourceJetField(field);
  again->SetData(piles.data(), int32_t(piles.size()), nullptr, 0, Soils->GetCount());
  EXPECT_TRUE(std::isnan(Data->GetPileAreaOfJetFieldAt(0, 0.5, 0.5, 98)));
  EXPECT_EQ(Data->GetCellAreaOfJetFieldAt(0, 0.5, 0.5), 4);
  auto outline = field->GetField()->GetPoints();
  for (int32_t k = 0; k < outline->GetCount(); ++k) outline->GetItem(k)->SetX(outline->GetItem(k)->GetX() + 100);
  EXPECT_TRUE(std::isnan(Data->GetCellAreaOfJetFieldAt(0, 0.5, 0.5)));
}

// A prepared complex field: two triangles over four column centres with their own areas.
struct ComplexJetTest : BoreholeJetTest {
  IPtr<IJetField> Field;
  ComplexJetTest() {
    Field = AddField(3, 0.25, 100e6);
    auto prepared = Supports<IResultsJetFieldEditable>(Prepared->GetItem(0));
    const std::vector<TLPoint> points{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    const std::vector<TLTriangle> triangles{TLTriangle::Make(0, 1, 2), TLTriangle::Make(0, 2, 3)};
    prepared->SetData(points.data(), 4, triangles.data(), 2, Soils->GetCount());
    prepared->SetIsComplex(true);
    prepared->SetTriangleCellArea(0, 4);
    prepared->SetTriangleCellArea(1, 8);
    for (int32_t s = 0; s < Soils->GetCount(); ++s) {
      prepared->SetTrianglePileArea(s, 0, TLTriangleValue::Make(0.4, 0.8, 1.2));
      prepared->SetTrianglePileArea(s, 1, TLTriangleValue::Make(0.5, 0.5, 1.0));
    }
    for (int32_t i = 0; i < 4; ++i) prepared->SetPileBorehole(i, Data->CreateVirtualBorehole(points[size_t(i)], false));
  }
};

TEST_F(ComplexJetTest, TriangleQueriesAgainstTheirFormulas) {
  EXPECT_EQ(Data->GetCellAreaOfJetFieldAt(0, 0.5, -1), 8);
  EXPECT_NEAR(Data->GetPileAreaOfJetFieldAt(0, 0.5, -1, 98), 2 * 2.4, 1e-12);
  // Shares 0.1, 0.2, 0.3 of jet moduli 100 MPa in soil A (10 MPa).
  EXPECT_NEAR(Data->GetDefModOfJetFieldAt(0, 0.5, -1, 98), 0.1 * 100e6 + 0.2 * 100e6 + 0.3 * 100e6 + 0.4 * 10e6, 1e-3);
  EXPECT_NEAR(Data->GetDefModPileAvgOfJetFieldAt(0, 0.5, -1, 92), 200e6, 1e-3);
  EXPECT_TRUE(std::isnan(Data->GetTriangleCellAreaOfJetField(0, -1)));
  // Inside the outline but in no triangle: the nearest triangle.
  EXPECT_EQ(Data->GetCellAreaOfJetFieldAt(0, 8, 0), 8);
  EXPECT_EQ(Data->GetCellAreaOfJetFieldAt(0, -8, 0), 16);
  // On the shared side the first triangle.
  EXPECT_EQ(Data->GetCellAreaOfJetFieldAt(0, 1, 1), 8);
}

// The jet layers' shares equal the point queries asked depth by depth.
TEST_F(ComplexJetTest, SharesEqualThePointQueriesAtEveryDepth) {
  for (auto [x, y] : {std::pair{0.5, -1.0}, {-1.0, 1.5}, {8.0, 0.0}}) {
    auto b = JetAt(x, y);
    ExpectContinuous(b, 10);
    for (int32_t i = 0; i < b->GetJetLayerCount(); ++i) {
      auto layer = b->GetJetLayer(i);
      const double hm = (layer->GetH1() + layer->GetH2()) / 2;
      double expected = 0;
      if (hm >= 1 && hm <= 4)
        expected = Data->GetPileAreaOfJetFieldAt(0, x, y, 100 - hm) / Data->GetCellAreaOfJetFieldAt(0, x, y);
      EXPECT_DOUBLE_EQ(layer->GetCoef(0), expected) << x << ", " << y << ", layer " << i;
    }
  }
}

// A field whose triangle at the point has all shares 0 adds nothing to the modulus (no 0 / 0).
TEST_F(ComplexJetTest, ZeroSharesAddNothingUnderMGSU) {
  Settings->GetModel()->SetJetCalcMethod(jcmMGSU);
  auto prepared = Supports<IResultsJetFieldEditable>(Prepared->GetItem(0));
  for (int32_t s = 0; s < Soils->GetCount(); ++s) prepared->SetTrianglePileArea(s, 0, TLTriangleValue::Make(0, 0, 0));
  EXPECT_TRUE(std::isnan(Data->GetDefModPileAvgOfJetFieldAt(0, 0.5, -1, 98)));
  auto b = JetAt(0.5, -1);
  for (int32_t i = 0; i < b->GetSoilLayers()->GetCount(); ++i)
    EXPECT_FALSE(std::isnan(b->GetSoilLayers()->GetItem(i)->GetSoil()->GetDefMod())) << i;
}
