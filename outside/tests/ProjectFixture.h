// A project whose every stored property differs from its default, made through the core's interfaces as a user
// would make it, and a property-by-property comparison of two projects (doubles bit for bit).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "RuvoltCore.Lib.h"

namespace outside::test {

using common::IPtr;

// Builds a fully populated project and offers comparison helpers that report differences as test
// failures. FillEveryProperty works from the settings through the model to the auxiliary data,
// because soils, plates and points made early are passed as objects to later calls. The comparison
// helpers build on one another: polygons compare identity and points, and points compare
// coordinates bit by bit. Sharing of point objects is checked apart, on flat vertex lists, since
// equal coordinates alone cannot show it. The NaN constant stands among ordinary values, so the
// comparison has to treat NaN as equal to NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Quotes, markup characters, a tab, line breaks and Cyrillic.
inline const std::string Tricky = "Суглинок \"№1\" <b>&amp; 'x'\tтаб\nстрока\r\nконец";

// Expects a freshly made project. Some values are derived from the current ones and some items are
// addressed by fixed index, so a second call on the same project would flip flags back and add the
// model objects again.
inline void FillEveryProperty(const IPtr<core::IRuvoltProject>& Project) {
  using namespace core;
  const auto settings = Project->GetSettings();
  const auto mesh = settings->GetMesh();
  mesh->SetMeshMethod(mmSideSize);
  mesh->SetSideSize(0.37);
  mesh->SetApproxCount(321);
  mesh->SetIsLinearLoadsChangeMesh(true);
  mesh->SetIsVisible(true);
  mesh->SetIsNewNodesForPiles(false);
  mesh->SetIsIgnoreSmallPolygons(false);
  mesh->SetSmallPolygonAreaEps(3.3e-5);
  const auto plate = settings->GetPlate();
  plate->SetIsOneTypeForAll(false);
  plate->SetPlateType(ptFiniteElement);
  plate->SetIsSoilEnabled(false);
  plate->SetIsBCEnabled(false);
  const auto fields = settings->GetFields();
  fields->GetField2DSettings()->SetCalculationType(common::f2dctTriangle);
  fields->GetField2DSettings()->SetRangeCount(7);
  fields->SetViewZ(97.125);
  fields->SetIsViewZAuto(true);
  fields->SetIsFlatFields(false);
  fields->SetIsShowBoreholeMesh(true);
  fields->SetIsShowJetMesh(true);
  // The count comes first, because the loop below fetches fields 0 to 2 by index.
  fields->SetFieldCount(3);
  for (int32_t i = 0; i < 3; ++i) {
    const auto f = fields->GetField(i);
    f->SetAddDigitCount(i + 1);
    // The flags differ between the fields, so a mix-up of fields or of the two flags shows: field
    // 0 has both on, field 1 only the maximum, field 2 only the minimum.
    f->SetIsUseMinimum(i != 1);
    f->SetIsUseMaximum(i != 2);
    // These products and thirds have no short decimal form. For i = 2 the minimum is
    // -0.30000000000000004, not -0.3, so text with too few digits would not give the same bits
    // back.
    f->SetUsedMinimum(-0.1 * (i + 1));
    f->SetUsedMaximum(1.0 / 3 + i);
  }
  const auto debug = settings->GetDebug();
  debug->SetIsSaveIterations(false);
  debug->SetCurrIterIndex(4);
  debug->SetAlphaBlend(128);
  debug->SetIsDecreasePolygonCount(false);
  debug->SetIsNewCalcStop(false);
  debug->SetIsSkipSchemeCheck(true);
  const auto calc = settings->GetCalc();
  calc->SetCalcMethod(cmComplex);
  calc->SetIsUseResultingForce(true);
  calc->SetIsGrowingProgress(true);
  calc->SetNormType(cntSLAUForceDiffAbs);
  calc->SetCalcLSLower(clslOff);
  calc->SetCalcLSUpper(clsuNeighbors);
  calc->SetNormEps(0.000123);
  calc->SetNormEpsForAM(2.5e-9);
  calc->SetMaxIterCount(77);
  calc->SetIsCorrectBounds(false);
  calc->SetIsOneHcForPlate(true);
  calc->SetIsDivideCalcLayersBySoil(true);
  calc->SetCrossPolygonsEps(0.0021);
  calc->SetIsRoundValues(true);
  calc->SetRoundValuesDigits(5);
  const auto soilSettings = settings->GetSoil();
  soilSettings->SetDensityType(dtWeight);
  soilSettings->SetWeightSatType(wstManual);
  soilSettings->SetIsSetCoSRToMin(true);
  soilSettings->SetIsSurfaceCoefForSpSc(true);
  const auto method = soilSettings->GetSP22();
  // This block shifts whatever the method currently holds instead of writing constants. The result
  // therefore differs from the defaults even if those change, provided the method still holds them
  // here.
  method->SetIsUseDefault(!method->GetIsUseDefault());
  method->SetMinHc(method->GetMinHc() + 0.5);
  method->SetKCoef(method->GetKCoef() + 0.01);
  method->SetKaddCoef(method->GetKaddCoef() + 0.02);
  method->SetECoef(method->GetECoef() + 0.03);
  method->SetDh(method->GetDh() + 0.04);
  method->SetHighE(method->GetHighE() + 1e5);
  method->SetLowE(method->GetLowE() + 1e3);
  method->SetIsHighE(!method->GetIsHighE());
  method->SetIsLowE(!method->GetIsLowE());
  const auto modelSettings = settings->GetModel();
  modelSettings->SetJetCalcMethod(jcmPile);
  modelSettings->SetIsCutJetFromSoil(false);
  modelSettings->SetPileCountType(pctSingle);
  modelSettings->SetPileType(ptStandingSimple);
  modelSettings->SetRegularJetModelType(jmtConstantTriangle_ByOneBorehole);
  modelSettings->SetIrregularJetModelType(jmtConstantTriangle_ByOneBorehole);
  settings->GetDXF()->SetIsShowInvisible(true);

  const auto model = Project->GetModel();
  const auto soils = model->GetGeology()->GetSoils();
  // The two soils carry NaN in different arguments, so a value that is not set is covered in
  // several places. Both must exist before the borehole layers below, which take them as objects.
  const auto sand = soils->AddNew("ИГЭ-1 " + Tricky, "Песок " + Tricky, 18100.5, 20300.25, 0.61, 0.378, NaN, 0.15,
                                  0.5235987755982988, 2.4e7, 0.28, 1234.5, true);
  sand->SetIsReinforced(true);
  sand->GetAdditionalParams()->SetShadingIndex(17);
  const auto clay = soils->AddNew("ИГЭ-2", "Глина", 19500, NaN, 0.8, 0.444, 0.95, 0.31, 0.31, 1.2e7, 0.35, NaN, false);
  clay->GetAdditionalParams()->SetShadingIndex(3);

  const auto boreholes = model->GetGeology()->GetBoreholes();
  const auto first = boreholes->AddNew(512345.625, 6012345.375);
  first->SetName("Скв. 1 " + Tricky);
  first->GetPosition()->SetZ(101.25);
  first->GetSoilLayers()->AddNew(sand, 2.5)->SetName("слой <1>");
  // A layer with NaN in place of a number, next to one with 2.5, covers both cases in one list.
  first->GetSoilLayers()->AddNew(clay, NaN);
  first->GetWaterLayers()->AddNew(99.5, 97.25, 0.75)->SetName("вода & \"верх\"");
  const auto second = boreholes->AddNew(512360.5, 6012351.0);
  second->SetName("Скв. 2");
  second->GetPosition()->SetZ(NaN);
  // Nothing is added to this borehole's lists, yet items 0 and 1 are used at once. The new
  // borehole must therefore already have two soil layers and one water layer, which is why the
  // first borehole gets its layers before this one is created.
  second->GetSoilLayers()->GetItem(0)->SetL(3.125);
  second->GetSoilLayers()->GetItem(1)->SetL(4.0);
  second->GetWaterLayers()->GetItem(0)->SetZ1(98.0);
  second->GetWaterLayers()->GetItem(0)->SetZ2(NaN);
  second->GetWaterLayers()->GetItem(0)->SetHa(-0.5);

  const auto plates = model->GetPlates();
  const auto p1 = plates->AddNew();
  p1->SetName("Плита " + Tricky);
  p1->SetZ(99.875);
  p1->SetPlateType(ptFiniteElement);
  p1->SetDefMod(2.75e10);
  p1->SetNu(0.17);
  p1->SetThickness(NaN);
  // Two squares that share a side: their two common vertices are one object each.
  const auto a = p1->GetPolygons()->AddNew();
  a->SetName("часть A");
  const auto pts = a->GetPoints();
  // The points run round the outline from the lower left corner, so items 1 and 2 are the ends of
  // the right side, the one the second polygon shares.
  pts->AddNew(512340, 6012340);
  pts->AddNew(512350.1, 6012340);
  pts->AddNew(512350.1, 6012350.2);
  pts->AddNew(512340, 6012350.2);
  pts->GetItem(2)->SetName("общая");
  const auto b = p1->GetPolygons()->AddNew();
  b->SetIsAllowSelfCrossing(true);
  // Add puts the existing point object into the second list, where AddNew would make another point
  // with equal coordinates. In this plate's flat vertex list, entries 1 and 4 are then one object,
  // and so are entries 2 and 7.
  b->GetPoints()->Add(pts->GetItem(1));
  b->GetPoints()->AddNew(512360.3, 6012340);
  b->GetPoints()->AddNew(512360.3, 6012350.2);
  b->GetPoints()->Add(pts->GetItem(2));
  // Every plate bounds an area: a file with a plate that does not is refused, since the opening would drop it.
  const auto p2 = plates->AddNew();
  p2->SetPlateType(ptFlexible);
  const auto c = p2->GetPolygons()->AddNew();
  c->GetPoints()->AddNew(512370, 6012340);
  c->GetPoints()->AddNew(512375.5, 6012340);
  c->GetPoints()->AddNew(512370, 6012344.25);

  const auto bc = model->GetBoundaryConditions()->GetLines()->AddNew(0, 1, 2, 3);
  bc->SetName("заделка");
  // Two of the line's values are set and the others stay as created; the second line below gets no
  // values at all.
  bc->SetValue(bctUZ, -0.0125);
  bc->SetValue(bctFiY, 1e-4);
  model->GetBoundaryConditions()->GetLines()->AddNew(-1, 7, 8, 9);

  const auto loads = model->GetLoads();
  loads->GetPointLoads()->AddNew(512345.5, 6012345.5, -250000.25, 1500, NaN)->SetName("Колонна " + Tricky);
  // The negative zero matters: it equals 0 under ==, but its sign bit differs, so SameBits notices
  // if the sign is lost.
  loads->GetPointLoads()->AddNew(NaN, 6012346, 0, -0.0, 3);
  loads->GetLinearLoads()->AddNew(512341, 6012341, -10000, 1, 2, 512349, 6012349, -20000.5, NaN, 4)->SetName("стена");
  // This outline is made outside the project, and gets its points before it is handed to the area
  // load.
  const IPtr<common::IKVPolygon> outline = common::Make<common::TKVPolygon>(nullptr);
  outline->GetPoints()->AddNew(512341, 6012341);
  outline->GetPoints()->AddNew(512345, 6012341);
  outline->GetPoints()->AddNew(512345, 6012345.5);
  const auto area = loads->GetAreaLoads()->AddNew(outline, 100.5, -15000.75);
  area->SetName("склад");
  // The name is set through the load's own polygon, not through the outline variable, so it
  // reaches the polygon the project holds.
  area->GetPolygon()->SetName("контур");
  // The loads refer to plate objects, so both plates have to be made before this point.
  loads->GetPlateLoads()->AddNew(p1, -12000.5)->SetName("полезная");
  loads->GetPlateLoads()->AddNew(p2, NaN);

  const auto jets = model->GetJetFields();
  const auto regular = jets->AddNewRegular();
  regular->SetName("Поле " + Tricky);
  regular->SetZTop(98.5);
  regular->SetLength(12.25);
  regular->SetConfigurationType(ctTriangle);
  regular->SetStep(1.7);
  regular->GetField()->GetPoints()->AddNew(512341, 6012341);
  regular->GetField()->GetPoints()->AddNew(512349, 6012341);
  regular->GetField()->GetPoints()->AddNew(512349, 6012349);
  // No call here adds jet soils; indexes 0 and 1 must already be valid, so keep this after the two
  // soils are created.
  regular->GetJetSoil(0)->SetDiameter(0.6);
  regular->GetJetSoil(0)->SetDefMod(1.5e8);
  regular->GetJetSoil(1)->SetWeight(21000);
  regular->GetJetSoil(1)->SetName("jet <clay>");
  const auto irregular = jets->AddNewIrregular();
  irregular->SetZTop(NaN);
  irregular->GetPilePointList()->AddNew(512342, 6012342);
  irregular->GetPilePointList()->AddNew(512343.5, 6012344.25);
  irregular->GetPilePointList()->GetItem(1)->SetName("свая 2");
  irregular->GetJetSoil(1)->SetDiameter(0.8);

  const auto aux = Project->GetAuxData();
  const IPtr<common::IKVPointList> line = common::Make<common::TKVPointList>(nullptr);
  line->AddNew(512330, 6012330);
  line->AddNew(512370.5, 6012360.25);
  // Both sections start from the same two points. The third point added to section 1 makes the two
  // differ, and its NaN covers a coordinate that is not set.
  aux->GetSectionData()->AddNewSection(line);
  aux->GetSectionData()->AddNewSection(line);
  aux->GetSectionData()->GetSection(1)->AddNew(512380, NaN);
  // The active index is set last, when a section with index 1 exists.
  aux->GetSectionData()->SetActiveIndex(1);

  const auto group = aux->GetGeometryCollection()->AddNew();
  // The name is reached by asking the group for IModelObject, and the result is used without a
  // check, so the group has to support that interface.
  common::Supports<common::IModelObject>(group)->SetName("Подложка " + Tricky);
  const auto layer = group->AddNew();
  layer->SetName("0 <layer>");
  // This one point object serves as a layer point, as the start of the first line and as the first
  // vertex of the filled polygon, so sharing also crosses different kinds of list.
  const auto free = layer->GetPoints()->AddNew(512300, 6012300);
  layer->GetLines()->AddNew(free, layer->GetPoints()->CreateNew(512310, 6012310.5), false)->SetName("отрезок");
  layer->GetLines()->AddNew(512310, 6012310, 512320, 6012301);
  layer->GetCircles()->AddNew(512305, 6012305, 2.5)->SetName("окр");
  layer->GetTexts()->AddNew(512300, 6012300, 512304, 6012300, 0.35, "Текст " + Tricky);
  const auto filled = layer->GetPolygons()->AddNew();
  filled->SetFillColor(0xFF3366CCu);
  filled->GetPoints()->Add(free);
  filled->GetPoints()->AddNew(512300, 6012310);
  filled->GetPoints()->AddNew(512310, 6012310);
  // Refreshed once its content is complete; the group follows after its second, empty layer has
  // been added.
  layer->Refresh();
  group->AddNew()->SetName("пустой");
  group->Refresh();
}

// Bit-for-bit equality of two doubles; every NaN is one value.
inline bool SameBits(double A, double B) {
  // NaNs with different payloads count as equal here. A NaN against a number falls through to the
  // bit comparison and fails.
  if (std::isnan(A) && std::isnan(B)) return true;
  return std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B);
}

// The arguments appear twice, in the check and in the failure message, so they should have no side
// effects. The full qualification lets the macro be used outside this namespace.
#define RV_EXPECT_SAME(a, b) EXPECT_TRUE(::outside::test::SameBits((a), (b))) << #a << ": " << (a) << " != " << (b)

// Works for any interface with GetID and GetName. Both pointers are dereferenced unchecked, so
// neither may be null.
template <class Object>
void ExpectSameObject(const IPtr<Object>& A, const IPtr<Object>& B, const std::string& Where) {
  EXPECT_EQ(A->GetID(), B->GetID()) << Where;
  EXPECT_EQ(A->GetName(), B->GetName()) << Where;
}

inline void ExpectSamePoints(const IPtr<common::IKVPointList>& A, const IPtr<common::IKVPointList>& B,
                             const std::string& Where) {
  // A differing count ends this function before the loop could index past the end of B. The ASSERT
  // returns only from here, so the caller carries on with its other checks.
  ASSERT_EQ(A->GetCount(), B->GetCount()) << Where;
  for (int32_t i = 0; i < A->GetCount(); ++i) {
    ExpectSameObject(A->GetItem(i), B->GetItem(i), Where + " point " + std::to_string(i));
    RV_EXPECT_SAME(A->GetItem(i)->GetX(), B->GetItem(i)->GetX()) << Where;
    RV_EXPECT_SAME(A->GetItem(i)->GetY(), B->GetItem(i)->GetY()) << Where;
  }
}

inline void ExpectSamePolygon(const IPtr<common::IKVPolygon>& A, const IPtr<common::IKVPolygon>& B,
                              const std::string& Where) {
  ExpectSameObject(A, B, Where);
  EXPECT_EQ(A->GetIsAllowSelfCrossing(), B->GetIsAllowSelfCrossing()) << Where;
  ExpectSamePoints(A->GetPoints(), B->GetPoints(), Where);
}

// The same pattern of shared point objects: point j of list i is point l of list k in one project exactly when
// it is in the other.
inline void ExpectSameSharing(const std::vector<IPtr<common::IKVPoint>>& A, const std::vector<IPtr<common::IKVPoint>>& B,
                              const std::string& Where) {
  // The loops below index B by A's size, so unequal lists must stop here.
  ASSERT_EQ(A.size(), B.size()) << Where;
  // Each pair is visited once: 8 vertices give 28 comparisons. Only the pattern within each
  // project is compared, never an object of A with one of B.
  for (size_t i = 0; i < A.size(); ++i)
    for (size_t k = i + 1; k < A.size(); ++k)
      EXPECT_EQ(common::SameObject(A[i], A[k]), common::SameObject(B[i], B[k])) << Where << " " << i << " " << k;
}

inline std::vector<IPtr<common::IKVPoint>> AllVertices(const IPtr<common::IKVPolygonList>& Polygons) {
  std::vector<IPtr<common::IKVPoint>> result;
  // Vertices come in polygon order, then point order. A shared vertex is kept once for each
  // polygon that holds it, because ExpectSameSharing needs those repeats.
  for (const auto& p : Polygons->ToArray())
    for (const auto& v : p->GetPoints()->ToArray()) result.push_back(v);
  return result;
}

// Not inline, so a program that calls it must link exactly one definition.
void ExpectSameProject(const IPtr<core::IRuvoltProject>& A, const IPtr<core::IRuvoltProject>& B);

}  // namespace outside::test
