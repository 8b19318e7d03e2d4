/*
 * Compares two projects value by value and reports the differences as test failures.
 * ExpectSameProject takes the settings, the model and the auxiliary data of both and hands them to
 * one helper per area. Lists are compared by position, after their counts have been found equal,
 * so the same items in another order count as different. The two projects hold separate objects,
 * so a reference from one object to another is compared as an index in the list of its own
 * project. The helpers share no state; the names ending in a and b, or x and y, stand for the
 * first and the second project.
 */
#include "ProjectFixture.h"

namespace outside::test {

using namespace core;

namespace {

// Each setting is named here by hand, group by group. A setting added to the core needs its own
// line, or its loss on the way through a file goes unnoticed by this comparison.
void expectSameSettings(const IPtr<ISettings>& A, const IPtr<ISettings>& B) {
  const auto ma = A->GetMesh(), mb = B->GetMesh();
  EXPECT_EQ(ma->GetMeshMethod(), mb->GetMeshMethod());
  // The reals go through RV_EXPECT_SAME and not EXPECT_EQ: a real setting can be NaN for "not
  // given", and NaN is never equal to itself under ==.
  RV_EXPECT_SAME(ma->GetSideSize(), mb->GetSideSize());
  EXPECT_EQ(ma->GetApproxCount(), mb->GetApproxCount());
  EXPECT_EQ(ma->GetIsLinearLoadsChangeMesh(), mb->GetIsLinearLoadsChangeMesh());
  EXPECT_EQ(ma->GetIsVisible(), mb->GetIsVisible());
  EXPECT_EQ(ma->GetIsNewNodesForPiles(), mb->GetIsNewNodesForPiles());
  EXPECT_EQ(ma->GetIsIgnoreSmallPolygons(), mb->GetIsIgnoreSmallPolygons());
  RV_EXPECT_SAME(ma->GetSmallPolygonAreaEps(), mb->GetSmallPolygonAreaEps());
  const auto pa = A->GetPlate(), pb = B->GetPlate();
  EXPECT_EQ(pa->GetIsOneTypeForAll(), pb->GetIsOneTypeForAll());
  EXPECT_EQ(pa->GetPlateType(), pb->GetPlateType());
  EXPECT_EQ(pa->GetIsSoilEnabled(), pb->GetIsSoilEnabled());
  EXPECT_EQ(pa->GetIsBCEnabled(), pb->GetIsBCEnabled());
  const auto fa = A->GetFields(), fb = B->GetFields();
  EXPECT_EQ(fa->GetField2DSettings()->GetCalculationType(), fb->GetField2DSettings()->GetCalculationType());
  EXPECT_EQ(fa->GetField2DSettings()->GetRangeCount(), fb->GetField2DSettings()->GetRangeCount());
  RV_EXPECT_SAME(fa->GetViewZ(), fb->GetViewZ());
  EXPECT_EQ(fa->GetIsViewZAuto(), fb->GetIsViewZAuto());
  EXPECT_EQ(fa->GetIsFlatFields(), fb->GetIsFlatFields());
  EXPECT_EQ(fa->GetIsShowBoreholeMesh(), fb->GetIsShowBoreholeMesh());
  EXPECT_EQ(fa->GetIsShowJetMesh(), fb->GetIsShowJetMesh());
  // This has to stop the function, because the loop takes its bound from the first project and
  // uses the index on both. With 12 fields against 10, i = 10 would ask the second for a field it
  // does not have. The price is that the debug, calculation, soil, model and DXF groups below are
  // then not compared.
  ASSERT_EQ(fa->GetFieldCount(), fb->GetFieldCount());
  for (int32_t i = 0; i < fa->GetFieldCount(); ++i) {
    const auto x = fa->GetField(i), y = fb->GetField(i);
    EXPECT_EQ(x->GetAddDigitCount(), y->GetAddDigitCount());
    EXPECT_EQ(x->GetIsUseMinimum(), y->GetIsUseMinimum());
    EXPECT_EQ(x->GetIsUseMaximum(), y->GetIsUseMaximum());
    // The limits are compared whether or not the flags above switch them on, so a limit that is
    // stored but not in use must survive as well.
    RV_EXPECT_SAME(x->GetUsedMinimum(), y->GetUsedMinimum());
    RV_EXPECT_SAME(x->GetUsedMaximum(), y->GetUsedMaximum());
  }
  const auto da = A->GetDebug(), db = B->GetDebug();
  EXPECT_EQ(da->GetIsSaveIterations(), db->GetIsSaveIterations());
  EXPECT_EQ(da->GetCurrIterIndex(), db->GetCurrIterIndex());
  EXPECT_EQ(da->GetAlphaBlend(), db->GetAlphaBlend());
  EXPECT_EQ(da->GetIsDecreasePolygonCount(), db->GetIsDecreasePolygonCount());
  EXPECT_EQ(da->GetIsNewCalcStop(), db->GetIsNewCalcStop());
  EXPECT_EQ(da->GetIsSkipSchemeCheck(), db->GetIsSkipSchemeCheck());
  const auto ca = A->GetCalc(), cb = B->GetCalc();
  EXPECT_EQ(ca->GetCalcMethod(), cb->GetCalcMethod());
  EXPECT_EQ(ca->GetIsUseResultingForce(), cb->GetIsUseResultingForce());
  EXPECT_EQ(ca->GetIsGrowingProgress(), cb->GetIsGrowingProgress());
  EXPECT_EQ(ca->GetNormType(), cb->GetNormType());
  EXPECT_EQ(ca->GetCalcLSLower(), cb->GetCalcLSLower());
  EXPECT_EQ(ca->GetCalcLSUpper(), cb->GetCalcLSUpper());
  RV_EXPECT_SAME(ca->GetNormEps(), cb->GetNormEps());
  RV_EXPECT_SAME(ca->GetNormEpsForAM(), cb->GetNormEpsForAM());
  EXPECT_EQ(ca->GetMaxIterCount(), cb->GetMaxIterCount());
  EXPECT_EQ(ca->GetIsCorrectBounds(), cb->GetIsCorrectBounds());
  EXPECT_EQ(ca->GetIsOneHcForPlate(), cb->GetIsOneHcForPlate());
  EXPECT_EQ(ca->GetIsDivideCalcLayersBySoil(), cb->GetIsDivideCalcLayersBySoil());
  RV_EXPECT_SAME(ca->GetCrossPolygonsEps(), cb->GetCrossPolygonsEps());
  EXPECT_EQ(ca->GetIsRoundValues(), cb->GetIsRoundValues());
  EXPECT_EQ(ca->GetRoundValuesDigits(), cb->GetRoundValuesDigits());
  const auto sa = A->GetSoil(), sb = B->GetSoil();
  EXPECT_EQ(sa->GetDensityType(), sb->GetDensityType());
  EXPECT_EQ(sa->GetWeightSatType(), sb->GetWeightSatType());
  EXPECT_EQ(sa->GetIsSetCoSRToMin(), sb->GetIsSetCoSRToMin());
  EXPECT_EQ(sa->GetIsSurfaceCoefForSpSc(), sb->GetIsSurfaceCoefForSpSc());
  const auto la = sa->GetSP22(), lb = sb->GetSP22();
  EXPECT_EQ(la->GetIsUseDefault(), lb->GetIsUseDefault());
  RV_EXPECT_SAME(la->GetMinHc(), lb->GetMinHc());
  RV_EXPECT_SAME(la->GetKCoef(), lb->GetKCoef());
  RV_EXPECT_SAME(la->GetKaddCoef(), lb->GetKaddCoef());
  RV_EXPECT_SAME(la->GetECoef(), lb->GetECoef());
  RV_EXPECT_SAME(la->GetDh(), lb->GetDh());
  // As with the field limits, the two bounds count even when GetIsHighE and GetIsLowE are off.
  RV_EXPECT_SAME(la->GetHighE(), lb->GetHighE());
  RV_EXPECT_SAME(la->GetLowE(), lb->GetLowE());
  EXPECT_EQ(la->GetIsHighE(), lb->GetIsHighE());
  EXPECT_EQ(la->GetIsLowE(), lb->GetIsLowE());
  const auto oa = A->GetModel(), ob = B->GetModel();
  EXPECT_EQ(oa->GetJetCalcMethod(), ob->GetJetCalcMethod());
  EXPECT_EQ(oa->GetIsCutJetFromSoil(), ob->GetIsCutJetFromSoil());
  EXPECT_EQ(oa->GetPileCountType(), ob->GetPileCountType());
  EXPECT_EQ(oa->GetPileType(), ob->GetPileType());
  EXPECT_EQ(oa->GetRegularJetModelType(), ob->GetRegularJetModelType());
  EXPECT_EQ(oa->GetIrregularJetModelType(), ob->GetIrregularJetModelType());
  EXPECT_EQ(A->GetDXF()->GetIsShowInvisible(), B->GetDXF()->GetIsShowInvisible());
}

// Soils come first because the borehole layers refer to them by index. If the numbers of soils
// differ, the function ends there and no borehole is compared, since the indexes would mean
// little.
void expectSameGeology(const IPtr<IGeology>& A, const IPtr<IGeology>& B) {
  const auto sa = A->GetSoils(), sb = B->GetSoils();
  ASSERT_EQ(sa->GetCount(), sb->GetCount());
  for (int32_t i = 0; i < sa->GetCount(); ++i) {
    const auto x = sa->GetItem(i), y = sb->GetItem(i);
    ExpectSameObject(x, y, "soil");
    EXPECT_EQ(x->GetIGE(), y->GetIGE());
    RV_EXPECT_SAME(x->GetG(), y->GetG());
    RV_EXPECT_SAME(x->GetGSat(), y->GetGSat());
    RV_EXPECT_SAME(x->GetE(), y->GetE());
    RV_EXPECT_SAME(x->GetN(), y->GetN());
    RV_EXPECT_SAME(x->GetSr(), y->GetSr());
    RV_EXPECT_SAME(x->GetW(), y->GetW());
    RV_EXPECT_SAME(x->GetFi(), y->GetFi());
    RV_EXPECT_SAME(x->GetDefMod(), y->GetDefMod());
    RV_EXPECT_SAME(x->GetNu(), y->GetNu());
    RV_EXPECT_SAME(x->GetComprConst(), y->GetComprConst());
    EXPECT_EQ(x->GetIsAquiclude(), y->GetIsAquiclude());
    EXPECT_EQ(x->GetIsReinforced(), y->GetIsReinforced());
    EXPECT_EQ(x->GetAdditionalParams()->GetShadingIndex(), y->GetAdditionalParams()->GetShadingIndex());
  }
  const auto ba = A->GetBoreholes(), bb = B->GetBoreholes();
  ASSERT_EQ(ba->GetCount(), bb->GetCount());
  for (int32_t i = 0; i < ba->GetCount(); ++i) {
    const auto x = ba->GetItem(i), y = bb->GetItem(i);
    ExpectSameObject(x, y, "borehole");
    RV_EXPECT_SAME(x->GetPosition()->GetX(), y->GetPosition()->GetX());
    RV_EXPECT_SAME(x->GetPosition()->GetY(), y->GetPosition()->GetY());
    RV_EXPECT_SAME(x->GetPosition()->GetZ(), y->GetPosition()->GetZ());
    const auto la = x->GetSoilLayers(), lb = y->GetSoilLayers();
    // A mismatch here ends the whole function, not just this borehole. If the second of five
    // boreholes has 4 layers against 5, its water layers and the three boreholes after it are not
    // looked at.
    ASSERT_EQ(la->GetCount(), lb->GetCount());
    for (int32_t k = 0; k < la->GetCount(); ++k) {
      ExpectSameObject(la->GetItem(k), lb->GetItem(k), "soil layer");
      // The soils of the two projects are different objects, so comparing the pointers would fail
      // even for an exact copy. Each layer's soil is looked up in its own project's list instead:
      // a layer of the third soil gives 2 on one side and must give 2 on the other.
      EXPECT_EQ(sa->IndexOf(la->GetItem(k)->GetSoil()), sb->IndexOf(lb->GetItem(k)->GetSoil()));
      RV_EXPECT_SAME(la->GetItem(k)->GetL(), lb->GetItem(k)->GetL());
    }
    const auto wa = x->GetWaterLayers(), wb = y->GetWaterLayers();
    ASSERT_EQ(wa->GetCount(), wb->GetCount());
    for (int32_t k = 0; k < wa->GetCount(); ++k) {
      ExpectSameObject(wa->GetItem(k), wb->GetItem(k), "water layer");
      RV_EXPECT_SAME(wa->GetItem(k)->GetZ1(), wb->GetItem(k)->GetZ1());
      RV_EXPECT_SAME(wa->GetItem(k)->GetZ2(), wb->GetItem(k)->GetZ2());
      RV_EXPECT_SAME(wa->GetItem(k)->GetHa(), wb->GetItem(k)->GetHa());
    }
  }
}

// Plates, boundary lines and loads are kept in one function because the plate loads at its end
// look their plates up in pa and pb. A count that differs in one list leaves the lists after it
// uncompared.
void expectSamePlatesAndLoads(const IPtr<IModel>& A, const IPtr<IModel>& B) {
  const auto pa = A->GetPlates(), pb = B->GetPlates();
  ASSERT_EQ(pa->GetCount(), pb->GetCount());
  for (int32_t i = 0; i < pa->GetCount(); ++i) {
    const auto x = pa->GetItem(i), y = pb->GetItem(i);
    ExpectSameObject(x, y, "plate");
    RV_EXPECT_SAME(x->GetZ(), y->GetZ());
    EXPECT_EQ(x->GetPlateType(), y->GetPlateType());
    RV_EXPECT_SAME(x->GetDefMod(), y->GetDefMod());
    RV_EXPECT_SAME(x->GetNu(), y->GetNu());
    RV_EXPECT_SAME(x->GetThickness(), y->GetThickness());
    ASSERT_EQ(x->GetPolygons()->GetCount(), y->GetPolygons()->GetCount());
    for (int32_t k = 0; k < x->GetPolygons()->GetCount(); ++k)
      ExpectSamePolygon(x->GetPolygons()->GetItem(k), y->GetPolygons()->GetItem(k), "plate polygon");
    // Equal coordinates do not tell whether two polygons hold one common vertex or two vertices at
    // the same place. The vertices are therefore compared once more, gathered over all polygons of
    // the plate. This is done plate by plate, so sharing between different plates is not covered.
    ExpectSameSharing(AllVertices(x->GetPolygons()), AllVertices(y->GetPolygons()), "plate vertices");
  }
  const auto ca = A->GetBoundaryConditions()->GetLines(), cb = B->GetBoundaryConditions()->GetLines();
  ASSERT_EQ(ca->GetCount(), cb->GetCount());
  for (int32_t i = 0; i < ca->GetCount(); ++i) {
    const auto x = ca->GetItem(i), y = cb->GetItem(i);
    ExpectSameObject(x, y, "boundary line");
    // A boundary line names its plate, polygon and end points by number, so the numbers can be
    // compared directly. They mean the same on both sides because the plates and their polygons
    // were compared in order above.
    EXPECT_EQ(x->GetPlateIndex(), y->GetPlateIndex());
    EXPECT_EQ(x->GetPolygonIndex(), y->GetPolygonIndex());
    EXPECT_EQ(x->GetPoint1Index(), y->GetPoint1Index());
    EXPECT_EQ(x->GetPoint2Index(), y->GetPoint2Index());
    // The line is asked for its value once per condition type. A type missing from this list would
    // not be compared.
    for (auto t : {bctUZ, bctFiX, bctFiY}) RV_EXPECT_SAME(x->GetValue(t), y->GetValue(t));
  }
  // Used for point loads and for both ends of linear loads. It compares the values only;
  // ExpectSameObject is called by the loops, for the load as a whole. Keep ASSERT_ checks out of
  // it if they are meant to stop the comparison, as they would return from the lambda alone.
  const auto expectSameNode = [](const IPtr<IPointLoad>& x, const IPtr<IPointLoad>& y) {
    RV_EXPECT_SAME(x->GetPoint()->GetX(), y->GetPoint()->GetX());
    RV_EXPECT_SAME(x->GetPoint()->GetY(), y->GetPoint()->GetY());
    RV_EXPECT_SAME(x->GetForceZ(), y->GetForceZ());
    RV_EXPECT_SAME(x->GetMomentX(), y->GetMomentX());
    RV_EXPECT_SAME(x->GetMomentY(), y->GetMomentY());
  };
  const auto la = A->GetLoads(), lb = B->GetLoads();
  ASSERT_EQ(la->GetPointLoads()->GetCount(), lb->GetPointLoads()->GetCount());
  for (int32_t i = 0; i < la->GetPointLoads()->GetCount(); ++i) {
    ExpectSameObject(la->GetPointLoads()->GetItem(i), lb->GetPointLoads()->GetItem(i), "point load");
    expectSameNode(la->GetPointLoads()->GetItem(i), lb->GetPointLoads()->GetItem(i));
  }
  ASSERT_EQ(la->GetLinearLoads()->GetCount(), lb->GetLinearLoads()->GetCount());
  for (int32_t i = 0; i < la->GetLinearLoads()->GetCount(); ++i) {
    const auto x = la->GetLinearLoads()->GetItem(i), y = lb->GetLinearLoads()->GetItem(i);
    ExpectSameObject(x, y, "linear load");
    // The ends are compared in their order: a load with the same two nodes swapped counts as
    // different.
    expectSameNode(x->GetLoadNode1(), y->GetLoadNode1());
    expectSameNode(x->GetLoadNode2(), y->GetLoadNode2());
  }
  ASSERT_EQ(la->GetAreaLoads()->GetCount(), lb->GetAreaLoads()->GetCount());
  for (int32_t i = 0; i < la->GetAreaLoads()->GetCount(); ++i) {
    const auto x = la->GetAreaLoads()->GetItem(i), y = lb->GetAreaLoads()->GetItem(i);
    ExpectSameObject(x, y, "area load");
    RV_EXPECT_SAME(x->GetZ(), y->GetZ());
    RV_EXPECT_SAME(x->GetValue(), y->GetValue());
    ExpectSamePolygon(x->GetPolygon(), y->GetPolygon(), "area load outline");
  }
  ASSERT_EQ(la->GetPlateLoads()->GetCount(), lb->GetPlateLoads()->GetCount());
  for (int32_t i = 0; i < la->GetPlateLoads()->GetCount(); ++i) {
    const auto x = la->GetPlateLoads()->GetItem(i), y = lb->GetPlateLoads()->GetItem(i);
    ExpectSameObject(x, y, "plate load");
    // A plate load may have no plate, which is written as -1 here. Two loads without a plate
    // agree, while a load on the first plate against one without gives 0 against -1 and fails.
    EXPECT_EQ(x->GetPlate() ? pa->IndexOf(x->GetPlate()) : -1, y->GetPlate() ? pb->IndexOf(y->GetPlate()) : -1);
    RV_EXPECT_SAME(x->GetPressure(), y->GetPressure());
  }
}

// The soil lists are passed in because the jet soils refer to soils of the geology, and each side
// must be looked up in its own list.
void expectSameJetFields(const IPtr<IJetFieldList>& A, const IPtr<IJetFieldList>& B, const IPtr<ISoilList>& SoilsA,
                         const IPtr<ISoilList>& SoilsB) {
  ASSERT_EQ(A->GetCount(), B->GetCount());
  for (int32_t i = 0; i < A->GetCount(); ++i) {
    const auto x = A->GetItem(i), y = B->GetItem(i);
    ExpectSameObject(x, y, "jet field");
    RV_EXPECT_SAME(x->GetZTop(), y->GetZTop());
    RV_EXPECT_SAME(x->GetLength(), y->GetLength());
    ASSERT_EQ(x->GetJetSoilCount(), y->GetJetSoilCount());
    for (int32_t k = 0; k < x->GetJetSoilCount(); ++k) {
      const auto s = x->GetJetSoil(k), t = y->GetJetSoil(k);
      ExpectSameObject(s, t, "jet soil");
      EXPECT_EQ(SoilsA->IndexOf(s->GetSoil()), SoilsB->IndexOf(t->GetSoil()));
      RV_EXPECT_SAME(s->GetDiameter(), t->GetDiameter());
      RV_EXPECT_SAME(s->GetDefMod(), t->GetDefMod());
      RV_EXPECT_SAME(s->GetWeight(), t->GetWeight());
    }
    const auto rx = common::Supports<IJetFieldRegular>(x), ry = common::Supports<IJetFieldRegular>(y);
    // Both fields must be of the same kind before the branch, which tests rx alone and then uses
    // ry as well.
    ASSERT_EQ(bool(rx), bool(ry));
    if (rx) {
      EXPECT_EQ(rx->GetConfigurationType(), ry->GetConfigurationType());
      RV_EXPECT_SAME(rx->GetStep(), ry->GetStep());
      ExpectSamePolygon(rx->GetField(), ry->GetField(), "jet field outline");
    } else {
      // A field that is not regular is taken to be irregular on both sides, and the result of
      // Supports is used at once. A further kind of field needs its own branch before this one.
      ExpectSamePoints(common::Supports<IJetFieldIrregular>(x)->GetPilePointList(),
                       common::Supports<IJetFieldIrregular>(y)->GetPilePointList(), "piles");
    }
  }
}

// Goes through the sections and then down the geometry collections: collection, layer, and the
// lines, circles, texts and polygons of the layer.
void expectSameAuxData(const IPtr<IAuxData>& A, const IPtr<IAuxData>& B) {
  const auto sa = A->GetSectionData(), sb = B->GetSectionData();
  ASSERT_EQ(sa->GetSectionCount(), sb->GetSectionCount());
  // A plain expectation is enough, as nothing below uses the active index to reach an item.
  EXPECT_EQ(sa->GetActiveIndex(), sb->GetActiveIndex());
  for (int32_t i = 0; i < sa->GetSectionCount(); ++i) ExpectSamePoints(sa->GetSection(i), sb->GetSection(i), "section");
  const auto ga = A->GetGeometryCollection(), gb = B->GetGeometryCollection();
  ASSERT_EQ(ga->GetCount(), gb->GetCount());
  for (int32_t i = 0; i < ga->GetCount(); ++i) {
    const auto x = ga->GetItem(i), y = gb->GetItem(i);
    EXPECT_EQ(x->GetID(), y->GetID());
    // The name is read through IModelObject, so each item of the collection has to support that
    // interface.
    EXPECT_EQ(common::Supports<common::IModelObject>(x)->GetName(), common::Supports<common::IModelObject>(y)->GetName());
    ASSERT_EQ(x->GetCount(), y->GetCount());
    for (int32_t k = 0; k < x->GetCount(); ++k) {
      const auto lx = x->GetItem(k), ly = y->GetItem(k);
      ExpectSameObject(lx, ly, "layer");
      ExpectSamePoints(lx->GetPoints(), ly->GetPoints(), "layer points");
      ASSERT_EQ(lx->GetLines()->GetCount(), ly->GetLines()->GetCount());
      // These gather the vertices of one layer, first its points, then the line ends, then the
      // polygon vertices. Both must be filled in the same order, so that equal positions hold
      // counterparts. With 4 points and 2 lines, the first end of the second line is at index 6 in
      // each.
      std::vector<IPtr<common::IKVPoint>> vx = lx->GetPoints()->ToArray(), vy = ly->GetPoints()->ToArray();
      for (int32_t j = 0; j < lx->GetLines()->GetCount(); ++j) {
        const auto a = lx->GetLines()->GetItem(j), b = ly->GetLines()->GetItem(j);
        ExpectSameObject(a, b, "segment");
        // Pairs the first ends and then the second ends of the two lines, p from the first project
        // and q from the second, so that each step adds one vertex to either list.
        for (const auto& [p, q] : {std::pair{a->GetPoint1(), b->GetPoint1()}, std::pair{a->GetPoint2(), b->GetPoint2()}}) {
          RV_EXPECT_SAME(p->GetX(), q->GetX());
          RV_EXPECT_SAME(p->GetY(), q->GetY());
          vx.push_back(p);
          vy.push_back(q);
        }
      }
      ASSERT_EQ(lx->GetCircles()->GetCount(), ly->GetCircles()->GetCount());
      for (int32_t j = 0; j < lx->GetCircles()->GetCount(); ++j) {
        const auto a = lx->GetCircles()->GetItem(j), b = ly->GetCircles()->GetItem(j);
        ExpectSameObject(a, b, "circle");
        // Circles, like the texts below, are compared by plain coordinates and add nothing to vx
        // and vy.
        RV_EXPECT_SAME(a->GetX(), b->GetX());
        RV_EXPECT_SAME(a->GetY(), b->GetY());
        RV_EXPECT_SAME(a->GetR(), b->GetR());
      }
      ASSERT_EQ(lx->GetTexts()->GetCount(), ly->GetTexts()->GetCount());
      for (int32_t j = 0; j < lx->GetTexts()->GetCount(); ++j) {
        const auto a = lx->GetTexts()->GetItem(j), b = ly->GetTexts()->GetItem(j);
        ExpectSameObject(a, b, "text");
        RV_EXPECT_SAME(a->GetX1(), b->GetX1());
        RV_EXPECT_SAME(a->GetY1(), b->GetY1());
        RV_EXPECT_SAME(a->GetX2(), b->GetX2());
        RV_EXPECT_SAME(a->GetY2(), b->GetY2());
        RV_EXPECT_SAME(a->GetTextHeight(), b->GetTextHeight());
        EXPECT_EQ(a->GetText(), b->GetText());
      }
      ASSERT_EQ(lx->GetPolygons()->GetCount(), ly->GetPolygons()->GetCount());
      for (int32_t j = 0; j < lx->GetPolygons()->GetCount(); ++j) {
        const auto a = lx->GetPolygons()->GetItem(j), b = ly->GetPolygons()->GetItem(j);
        ExpectSamePolygon(a, b, "underlay polygon");
        EXPECT_EQ(a->GetFillColor(), b->GetFillColor());
        // Each side is walked over its own points, so no index can run past the shorter polygon
        // when the lengths differ.
        for (const auto& v : a->GetPoints()->ToArray()) vx.push_back(v);
        for (const auto& v : b->GetPoints()->ToArray()) vy.push_back(v);
      }
      // This has to come after the lines and polygons have added their vertices. It covers points
      // used in common by different kinds of items within the layer; the lists start anew for the
      // next layer.
      ExpectSameSharing(vx, vy, "underlay vertices");
    }
  }
}

}  // namespace

// A failed assertion ends only the helper it is in, so the remaining areas are still compared and
// one run can report differences in several. Only the settings, the model and the auxiliary data
// are asked for, which TProjectDouble provides too; calculated data and results are not compared.
void ExpectSameProject(const IPtr<IRuvoltProject>& A, const IPtr<IRuvoltProject>& B) {
  expectSameSettings(A->GetSettings(), B->GetSettings());
  expectSameGeology(A->GetModel()->GetGeology(), B->GetModel()->GetGeology());
  expectSamePlatesAndLoads(A->GetModel(), B->GetModel());
  // These are the soil lists that expectSameGeology compares, so a soil out of place there can
  // show up here again as a wrong index.
  expectSameJetFields(A->GetModel()->GetJetFields(), B->GetModel()->GetJetFields(),
                      A->GetModel()->GetGeology()->GetSoils(), B->GetModel()->GetGeology()->GetSoils());
  expectSameAuxData(A->GetAuxData(), B->GetAuxData());
}

}  // namespace outside::test
