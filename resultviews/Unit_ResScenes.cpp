/*
 * Draws two depth views: the soil column of a borehole, and the epures (diagrams over depth) of
 * the results at a chosen point. TBoreHoleScene works in elevations, subtracting layer depths from
 * the borehole's top. TResEpuresScene looks up the soil node of the point, makes a virtual
 * borehole there, prepares the epure data, and then paints soil, plate, jet piles, water, ruler
 * and epures. Its steps share the node, borehole, project and painter through members that are set
 * at the start of a paint and released at its end, so the painting methods work only from within
 * PaintLayer.
 */
#include "Unit_ResScenes.h"

#include <cmath>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"
#include "Common.Helper.Str.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"
#include "Unit_ResReportLines.h"

#include <algorithm>
#include <limits>
#include "RuvoltGraphics.Lib.h"

namespace resultviews {

using common::IPtr;
using common::Make;

TBoreHoleScene::TBoreHoleScene(TBoreHoleContainer* BoreHoleContainer)
    : FBoreHoleContainer(BoreHoleContainer), FPoints(Make<common::TKVPointList>()) {
  // The corners run top left, top right, bottom right, bottom left. They are made once; painting
  // only moves them, and the code below relies on these indices.
  FPoints->AddNew(0, 0);
  FPoints->AddNew(1, 0);
  FPoints->AddNew(1, 0);
  FPoints->AddNew(0, 0);
}

void TBoreHoleScene::PaintLayer(editor::TSceneLayerType) {
  const IPtr<core::IBorehole> borehole = FBoreHoleContainer ? FBoreHoleContainer->BoreHole : IPtr<core::IBorehole>();
  const IPtr<common::IRuvoltPainter> painter = common::Supports<common::IRuvoltPainter>(Graph);
  if (!borehole || !painter) return;
  const double Z = borehole->GetPosition()->GetZ();
  const IPtr<core::ISoilLayerList> layers = borehole->GetSoilLayers();
  double T = 0;
  for (int32_t i = 0; layers && i < layers->GetCount(); ++i)
    if (const IPtr<core::ISoilLayer> layer = layers->GetItem(i)) T += layer->GetL();
  // An empty column, or a sum spoilt by a NaN thickness, is scaled as if it were one unit deep.
  if (T == 0 || std::isnan(T)) T = 1;
  // A column one unit wide, unless the drawing's depth scale would make that narrower than the readable width:
  // a deep borehole in a small drawing is then widened about its middle, the depth alone still setting the scale.
  double x0 = 0, x1 = 1;
  const double width = std::fabs(double(painter->GetViewportX2()) - painter->GetViewportX1());
  const double height = std::fabs(double(painter->GetViewportY2()) - painter->GetViewportY1());
  if (width > 0 && height > 0 && std::isfinite(T)) {
    // The wanted pixel width is divided by the pixels per depth unit; width / 3 keeps the column
    // within a third of the viewport. With a height of 400, T = 39 and a limit of 30 pixels, a
    // unit is 10 pixels and the column 3 units wide: x0 = -1, x1 = 2.
    const double units = std::min<double>(BoreholeColumnPixels, width / 3) / (height / (T + 1));
    if (units > 1) x0 = 0.5 - units / 2, x1 = 0.5 + units / 2;
  }
  // Corners 1 and 2 are the right side. The sides must be set before the loops below, as both
  // layers and water take their X from these points.
  for (int32_t k = 0; k < 4; ++k) FPoints->GetItem(k)->SetX(k == 1 || k == 2 ? x1 : x0);
  painter->SetRealRect(x0, Z + 1, x1, Z - T);

  double level = Z;
  for (int32_t i = 0; layers && i < layers->GetCount(); ++i) {
    const IPtr<core::ISoilLayer> layer = layers->GetItem(i);
    if (!layer) continue;
    const double L = layer->GetL();
    // A layer without a usable thickness is not drawn and does not move the level, so the next one
    // joins directly to the one above.
    if (L == 0 || std::isnan(L)) continue;
    FPoints->GetItem(0)->SetY(level);
    FPoints->GetItem(1)->SetY(level);
    level -= L;
    FPoints->GetItem(2)->SetY(level);
    FPoints->GetItem(3)->SetY(level);
    // The painter gets a fresh list for each layer, so that moving the shared corners for the next
    // layer cannot change a rectangle already handed over.
    const IPtr<common::IKVPointList> rectangle = Make<common::TKVPointList>();
    for (int32_t k = 0; k < 4; ++k) rectangle->AddNew(FPoints->GetItem(k)->GetX(), FPoints->GetItem(k)->GetY());
    if (const IPtr<core::ISoil> soil = layer->GetSoil()) {
      const IPtr<core::ISoilAdditionalParams> params = soil->GetAdditionalParams();
      painter->DrawSoilLayer(soil->GetIGE(), soil->GetName(), rectangle, params ? params->GetShadingIndex() : 0);
      painter->DrawBoreholeLayer(soil->GetIGE(), soil->GetName(), rectangle);
    } else {
      // A layer without soil is still filled, with empty names and shading 0, so the column shows
      // no gap; it gets no DrawBoreholeLayer call.
      painter->DrawSoilLayer("", "", rectangle, 0);
    }
  }

  const IPtr<core::IWaterLayerList> water = borehole->GetWaterLayers();
  for (int32_t i = 0; water && i < water->GetCount(); ++i) {
    const IPtr<core::IWaterLayer> range = water->GetItem(i);
    if (!range) continue;
    const double h1 = range->GetH1(), h2 = range->GetH2();
    if (std::isnan(h1) || std::isnan(h2) || common::TFloatHelper::SameValue(h1, h2)) continue;
    const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
    const IPtr<common::IKVPointList> points = polygon->GetPoints();
    // Water bounds are depths below the borehole's top and become elevations here: with Z = 100,
    // bounds 2 and 5 give a polygon from 98 to 95. The X values are the column's, widened or not.
    points->AddNew(FPoints->GetItem(0)->GetX(), Z - h1);
    points->AddNew(FPoints->GetItem(1)->GetX(), Z - h1);
    points->AddNew(FPoints->GetItem(2)->GetX(), Z - h2);
    points->AddNew(FPoints->GetItem(3)->GetX(), Z - h2);
    painter->DrawWaterPolygon(polygon);
  }

  double X0 = 0, Y0 = 0, DX = 0, DY = 0;
  if (painter->GetGridParams(20, 20, X0, Y0, DX, DY)) {
    // No step below a metre, its origin on a whole metre so that each label names its own line.
    if (DY < 1) DY = 1, Y0 = std::floor(Y0);
    painter->DrawDepthAxis(Y0, DY);
  }
}

}  // namespace resultviews

// ---------------------------------------------------------------------------------------------------------
// TResPntEpuresSceneSettings, TResEpuresScene

namespace resultviews {

using painters::TEpureDataID;

namespace {

// Marks a value that does not exist, both in results computed here and in arguments of the draw
// calls. Comparisons with it are false, which some tests below rely on.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The soil layers of a borehole with their depths from the top: layers whose thickness is not a number are
// left out.
struct TSoilBand {
  // May be nil: a layer without soil still takes up its depth.
  IPtr<core::ISoil> Soil;
  double Top, Bottom;
};

std::vector<TSoilBand> soilBands(const IPtr<core::IBorehole>& Borehole) {
  std::vector<TSoilBand> bands;
  const IPtr<core::ISoilLayerList> layers = Borehole ? Borehole->GetSoilLayers() : IPtr<core::ISoilLayerList>();
  double top = 0;
  for (int32_t i = 0; layers && i < layers->GetCount(); ++i) {
    const IPtr<core::ISoilLayer> layer = layers->GetItem(i);
    // A skipped layer does not advance the depth: thicknesses 2, NaN, 3 give bands 0 to 2 and 2 to
    // 5. A zero thickness stays in as an empty band, which overlap later rejects.
    if (!layer || std::isnan(layer->GetL())) continue;
    bands.push_back({layer->GetSoil(), top, top + layer->GetL()});
    top += layer->GetL();
  }
  return bands;
}

// The overlap [A, B] of the band with the range [From, To], true when it has a positive length (standard
// tolerance); Last marks the band that holds To, where the walk ends.
bool overlap(const TSoilBand& Band, double From, double To, double& A, double& B, bool& Last) {
  // For the range 4 to 9, band 2 to 5 gives 4 to 5 with Last false, and band 5 to 10 gives 5 to 9
  // with Last true. A and B are written even when the result is false and then bound no interval.
  // Last is independent of the result, so callers test it in either case.
  A = std::max(Band.Top, From);
  B = std::min(Band.Bottom, To);
  Last = common::compareValue(Band.Bottom, To) >= 0;
  return common::compareValue(B, A) > 0;
}

bool plateContains(const IPtr<core::IPlate>& Plate, double X, double Y) {
  const IPtr<common::IKVPolygonList> polygons = Plate ? Plate->GetPolygons() : IPtr<common::IKVPolygonList>();
  // One polygon containing the point is enough; a nil plate or one without polygons contains
  // nothing.
  for (int32_t i = 0; polygons && i < polygons->GetCount(); ++i)
    if (const IPtr<common::IKVPolygon> p = polygons->GetItem(i); p && p->IsContainPoint(X, Y, 0)) return true;
  return false;
}

}  // namespace

TResPntEpuresSceneSettings::TResPntEpuresSceneSettings(app::TProjectContainer* ProjectContainer,
                                                       app::TGruntaContainer* GruntaContainer)
    : FProjectContainer(ProjectContainer), FGruntaContainer(GruntaContainer) {
  // These three epures are switched on from the start.
  FEpuresVisability[painters::edSzp] = true;
  FEpuresVisability[painters::edKSzg] = true;
  FEpuresVisability[painters::edS] = true;
}

TResEpuresScene::TResEpuresScene(TResPntEpuresSceneSettings* ResPntEpuresSceneSettings)
    : FResPntEpuresSceneSettings(ResPntEpuresSceneSettings) {}

std::string TResEpuresScene::TwoDecimals(double Value) const {
  return common::FloatToStrF(Value, common::ffFixed, 15, 2);
}

// Depends on FSoilNode, which is held only during a paint. The methods that use the table test it
// for nil first.
IPtr<core::IResultsSoilNodeLayerwiseSummation> TResEpuresScene::Table() const {
  return common::Supports<core::IResultsSoilNodeLayerwiseSummation>(FSoilNode);
}

double TResEpuresScene::CompressibleDepth() const {
  const auto table = Table();
  // An unloaded plate gives NaN even if its soil table holds a depth, so neither the visible
  // thickness nor the size line uses that depth. FProject and FPlateIndex must be set before the
  // call.
  if (!table || !table->GetHcData() || IsUnloadedPlate(FProject, FPlateIndex)) return nan;
  return table->GetHcData()->GetHc();
}

void TResEpuresScene::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  // Everything is painted in the single sltAll pass; other layer types draw nothing.
  if (SceneLayerType != editor::sltAll || !Graph || !GetActive() || !FResPntEpuresSceneSettings) return;
  FCurrentGraph = common::Supports<painters::ISedimarkPainter>(Graph);
  if (!FCurrentGraph) return;
  // The destructor runs on each later exit, early returns and exceptions included, so no project,
  // node, borehole or painter is kept between paints. It has to be declared before the members
  // below are filled.
  struct TRelease {
    TResEpuresScene* S;
    ~TRelease() {
      S->FCurrentGraph = nullptr;
      S->FTempBoreHole = nullptr;
      S->FProject = nullptr;
      S->FSoilNode = nullptr;
    }
  } release{this};

  FProject = FResPntEpuresSceneSettings->ProjectContainer()
                 ? FResPntEpuresSceneSettings->ProjectContainer()->GetProject()
                 : IPtr<core::IRuvoltProject>();
  if (!FProject || !FProject->GetResults()) return;
  const IPtr<core::IResultsManager> manager = FProject->GetResults()->GetResultsManager();
  double xRes = 0, yRes = 0, surfaceCoef = 0;
  // Fills the area, plate and node indices and the node itself, on which all later steps depend.
  // Without a node at the point nothing is drawn.
  if (!manager || !manager->GetSoilNodeData(FResPntEpuresSceneSettings->X(), FResPntEpuresSceneSettings->Y(),
                                            FAreaIndex, FPlateIndex, FNodeIndex, FSoilNode, xRes, yRes,
                                            surfaceCoef))
    return;
  // The elevation of depth zero comes from the results' borehole at the node; it stays 0 if the
  // area, its geology or that borehole is missing.
  FZ0 = 0;
  if (const IPtr<core::IResultsArea> area = FProject->GetResults()->GetArea(FAreaIndex))
    if (const IPtr<core::IResultsGeology> geology = area->GetGeology())
      if (const IPtr<core::IBorehole> hole = geology->GetBorehole(FNodeIndex)) FZ0 = hole->GetPosition()->GetZ();
  // The column is taken at the chosen point itself, whereas FZ0 came from the borehole of the
  // node.
  FTempBoreHole = FProject->GetCalculatedData()->GetBoreholeData()->CreateVirtualBorehole(
      FResPntEpuresSceneSettings->X(), FResPntEpuresSceneSettings->Y(), false);

  // Needs the plate index, the node and the virtual borehole found above.
  CalcVisibleSoilThickness();
  FCurrentGraph->GetSettings()->SetEpureZeroPosition(painters::ezpLeft);
  // The epures' data first: the column is laid out below the legend of those shown.
  SetEpuresData();
  FCurrentGraph->SetLegendEpures(FShownEpures.data(), int32_t(FShownEpures.size()));
  PaintSoilLayers();
  PaintPlate();
  PaintJetPiles();
  PaintWaterLayers();
  PaintRuler();
  PaintEpures();
}

void TResEpuresScene::CalcVisibleSoilThickness() {
  const auto table = Table();
  if (!table) return;
  const int32_t n = table->GetLayerCount();
  // Starts from the lower bound of the table's last row; the compressible depth may enlarge it
  // below.
  double H = 0;
  if (n > 0)
    if (const auto last = table->GetLayer(n - 1)) H = last->GetH2();
  double B = FZ0;
  const IPtr<core::IPlateList> plates = FProject->GetModel()->GetPlates();
  // The base is the plate's level when the node lies under a plate, otherwise the top of the
  // virtual borehole. Index -1 means no plate, and an index outside the list is treated the same
  // way.
  if (FPlateIndex != -1 && plates && FPlateIndex >= 0 && FPlateIndex < plates->GetCount()) {
    if (const IPtr<core::IPlate> plate = plates->GetItem(FPlateIndex)) B = plate->GetZ();
  } else if (FTempBoreHole) {
    B = FTempBoreHole->GetPosition()->GetZ();
  }
  const double Hoff = FZ0 - B;
  const double Hc = CompressibleDepth();
  // Leaves room below the compressible depth, which counts from the base and so needs the offset.
  // With FZ0 = 100, a plate at 97 and Hc = 10, the need is 16 + 3 = 19; a table ending at 12 is
  // extended to 19. A NaN depth makes the test false and H stays.
  if (Hc * 1.6 + Hoff > H) H = Hc * 1.6 + Hoff;
  // A table without rows and without a compressible depth still gets a column of some height.
  if (H == 0) H = 15.0;
  FCurrentGraph->SetVisibleSoilThickness(H);
}

void TResEpuresScene::PaintSoilLayers() {
  const IPtr<core::ISoilLayerList> layers = FTempBoreHole ? FTempBoreHole->GetSoilLayers() : nullptr;
  // Without layers a single nameless one is drawn from depth 0, with NaN for its thickness.
  if (!layers || layers->GetCount() == 0) {
    FCurrentGraph->DrawSoilLayer("", "", 0, nan, common::stUnknown, 1);
    return;
  }
  double top = 0;
  for (int32_t i = 0; i < layers->GetCount(); ++i) {
    const IPtr<core::ISoilLayer> layer = layers->GetItem(i);
    if (!layer || std::isnan(layer->GetL())) continue;
    const double L = layer->GetL();
    const IPtr<core::ISoil> soil = layer->GetSoil();
    const std::string ige = soil ? soil->GetIGE() : std::string(), name = soil ? soil->GetName() : std::string();
    // The last layer of the list is passed with NaN instead of its own thickness, so the painter
    // gets no lower bound for it.
    const double thickness = i == layers->GetCount() - 1 ? nan : L;
    common::TSoilType type = FResPntEpuresSceneSettings->GruntaContainer()
                                 ? FResPntEpuresSceneSettings->GruntaContainer()->SoilType(name)
                                 : common::stUnknown;
    int32_t palette = 1;
    // Type and palette have to match: a soil's shading index is used only with a known type, and
    // if either is missing both fall back, to stUnknown and 1.
    if (type != common::stUnknown && soil && soil->GetAdditionalParams())
      palette = soil->GetAdditionalParams()->GetShadingIndex();
    else
      type = common::stUnknown;
    // A failure to fill one layer is swallowed so that its caption and mark, and the layers below,
    // are still drawn.
    try {
      FCurrentGraph->DrawSoilLayer(ige, name, top, thickness, type, palette);
    } catch (const std::exception&) {
    }
    FCurrentGraph->DrawSoilLayerCaption(ige, name, top, thickness);
    // The mark shows an elevation, while its position is a depth: with FZ0 = 100 and top = 2.5 it
    // reads 97.50 (with the separator of the number format).
    FCurrentGraph->DrawSoilLayerMark(top, TwoDecimals(FZ0 - top));
    top += L;
  }
}

void TResEpuresScene::PaintPlate() {
  if (!FTempBoreHole) return;
  const double x = FTempBoreHole->GetPosition()->GetX(), y = FTempBoreHole->GetPosition()->GetY();
  const IPtr<core::IPlateList> plates = FProject->GetModel()->GetPlates();
  for (int32_t i = 0; plates && i < plates->GetCount(); ++i) {
    const IPtr<core::IPlate> plate = plates->GetItem(i);
    // The plate is searched for by the borehole's position, not taken from FPlateIndex, and the
    // first one containing the point is the only one drawn.
    if (!plateContains(plate, x, y)) continue;
    const double plateZ = plate->GetZ();
    // Plate levels are elevations and the painter takes depths: a borehole top at 100 and a plate
    // at 97 give depth 3, and a plate above the top gives a negative depth.
    const double depth = FTempBoreHole->GetPosition()->GetZ() - plateZ;
    FCurrentGraph->DrawPlate(depth, nan);
    FCurrentGraph->DrawSoilLayerMark(depth, TwoDecimals(plateZ));
    return;
  }
}

void TResEpuresScene::PaintJetPiles() {
  if (!FTempBoreHole) return;
  const double x = FTempBoreHole->GetPosition()->GetX(), y = FTempBoreHole->GetPosition()->GetY();
  const IPtr<core::IJetFieldList> fields = FProject->GetModel()->GetJetFields();
  for (int32_t i = 0; fields && i < fields->GetCount(); ++i) {
    const IPtr<core::IJetField> field = fields->GetItem(i);
    // Unlike the plate, each jet field containing the point is drawn, so overlapping fields all
    // appear.
    if (!field || !field->GetField() || !field->GetField()->IsContainPoint(x, y, 0)) continue;
    const double zTop = field->GetZTop(), length = field->GetLength();
    if (std::isnan(zTop) || std::isnan(length) || length == 0) continue;
    std::vector<double> lengths, diameters;
    if (GetJetData(FProject->GetModel(), FTempBoreHole, field, lengths, diameters))
      FCurrentGraph->DrawJetPiles(FTempBoreHole->GetPosition()->GetZ() - zTop, nan, nan, lengths.data(),
                                  diameters.data(), int32_t(lengths.size()));
  }
}

bool TResEpuresScene::GetJetData(const IPtr<core::IModel>& Model, const IPtr<core::IBorehole>& Borehole,
                                 const IPtr<core::IJetField>& Field, std::vector<double>& Lengths,
                                 std::vector<double>& Diameters) {
  if (!Borehole || !Field) return false;
  const IPtr<core::ISoilLayerList> layers = Borehole->GetSoilLayers();
  const size_t count = layers ? size_t(std::max(layers->GetCount(), 0)) : 0;
  // There is one slot per soil layer, but slots are filled without gaps from the first layer the
  // pile crosses. Slot 0 therefore need not belong to layer 0, and unused slots at the end stay
  // zero.
  Lengths.assign(count, 0.0);
  Diameters.assign(count, 0.0);
  const double colTop = Borehole->GetPosition()->GetZ() - Field->GetZTop();
  const double colLen = Field->GetLength();
  const double colBottom = colTop + colLen;
  const IPtr<core::ISoilList> soils =
      Model && Model->GetGeology() ? Model->GetGeology()->GetSoils() : IPtr<core::ISoilList>();
  size_t next = 0;
  double sum = 0;
  for (const TSoilBand& band : soilBands(Borehole)) {
    double a = 0, b = 0;
    bool last = false;
    // Cuts the pile at the layer bounds: a pile from 1 to 7 in layers 0 to 2, 2 to 5 and 5 to 9
    // gives lengths 1, 3 and 2.
    if (overlap(band, colTop, colBottom, a, b, last) && next < count) {
      Lengths[next] = b - a;
      sum += b - a;
      // Jet soils are addressed by the soil's index in the model's soil list, so the two must keep
      // the same order. A soil that is not found, or has no jet soil, gives diameter 0.
      const int32_t soilIndex = band.Soil && soils ? soils->IndexOf(band.Soil) : -1;
      const IPtr<core::IJetSoil> jetSoil =
          soilIndex >= 0 && soilIndex < Field->GetJetSoilCount() ? Field->GetJetSoil(soilIndex) : nullptr;
      Diameters[next] = jetSoil ? jetSoil->GetDiameter() : 0.0;
      ++next;
    }
    if (last) break;
  }
  // A pile reaching below the borehole's last layer keeps its full length by extending the last
  // piece. From 1 to 12 in layers ending at 9, the pieces 1, 3 and 4 make 8 of 11, so the last
  // becomes 7.
  if (next > 0 && sum < colLen) Lengths[next - 1] += colLen - sum;
  return true;
}

void TResEpuresScene::PaintWaterLayers() {
  const IPtr<core::IWaterLayerList> water = FTempBoreHole ? FTempBoreHole->GetWaterLayers() : nullptr;
  for (int32_t i = 0; water && i < water->GetCount(); ++i) {
    const IPtr<core::IWaterLayer> range = water->GetItem(i);
    if (!range || std::isnan(range->GetH1()) || std::isnan(range->GetH2())) continue;
    // Each range has its own guard, so one that cannot be drawn does not stop the rest.
    try {
      FCurrentGraph->DrawWaterLayer(range->GetH1(), range->GetH2());
    } catch (const std::exception&) {
    }
  }
}

void TResEpuresScene::PaintRuler() {
  // The ruler is optional: if it fails, the epures after it are still painted.
  try {
    double y0 = 0, dy = 0;
    if (FCurrentGraph->GetRulerSteps(20, y0, dy)) {
      // Steps are kept at one metre or more. The ruler counts from FZ0, so the returned y0 is not
      // used.
      if (dy < 1) dy = 1;
      FCurrentGraph->DrawRulerGeoVertical(FZ0, dy);
    }
  } catch (const std::exception&) {
  }
}

bool TResEpuresScene::GetPointData(TEpureDataID ID, int32_t& Count) {
  const auto table = Table();
  if (!table) return false;
  const int32_t n = std::max(table->GetLayerCount(), 0);
  FDepths.clear();
  FValues.clear();
  // Without a layer there is no point to show.
  if (n == 0) {
    Count = 0;
    return true;
  }
  // Only two of the epures need the borehole's calculator; without it their values are NaN while
  // the rest still come from the table.
  const IPtr<core::IBoreholeCalculator> calc = common::Supports<core::IBoreholeCalculator>(FTempBoreHole);
  // Gives the value at the upper or lower end of a row. The settlement starts from 0 at the top,
  // since a row holds only the sum reached at its bottom.
  auto value = [&](const IPtr<core::ILayerwiseSummationLayer>& L, bool Top, double Depth) -> double {
    switch (ID) {
      case painters::edSzp: return Top ? L->GetSzp1() : L->GetSzp2();
      case painters::edSzg: return Top ? L->GetSzg1() : L->GetSzg2();
      case painters::edSzgSrc: return calc ? calc->GetWeightSatByH(0, Depth) : nan;
      case painters::edSzw: return calc ? calc->GetWeightHydrostaticByH(0, Depth) : nan;
      case painters::edSzgamma: return Top ? L->GetSzgamma1() : L->GetSzgamma2();
      case painters::edS: return Top ? 0.0 : L->GetS();
      case painters::edKSzg: return Top ? L->GetKSzg1() : L->GetKSzg2();
      default: return nan;
    }
  };
  // The settlement is summed down to the compressible depth: the rows below it stay in the table for the other
  // epures, but a sum drawn on through them would read as a larger settlement than the node's.
  const int32_t hcRow = table->GetHcLayerIndex();
  // With the compressible depth in row 4 of 10, the settlement uses 5 rows and so 6 points. A row
  // index outside the table leaves all rows in.
  const int32_t rows = ID == painters::edS && hcRow >= 0 && hcRow < n ? hcRow + 1 : n;
  for (int32_t i = 0; i < rows; ++i) {
    const IPtr<core::ILayerwiseSummationLayer> L = table->GetLayer(i);
    if (!L) return false;
    // Only the first row adds its upper end, so n rows give n + 1 points and the bottom of row i
    // is point i + 1. PaintEpures depends on this numbering.
    if (i == 0) {
      FDepths.push_back(L->GetH1());
      FValues.push_back(value(L, true, L->GetH1()));
    }
    FDepths.push_back(L->GetH2());
    FValues.push_back(value(L, false, L->GetH2()));
  }
  Count = int32_t(FDepths.size());
  return true;
}

bool TResEpuresScene::GetSVData(int32_t& Count) {
  const auto table = Table();
  if (!table) return false;
  FDepths1.clear();
  FDepths2.clear();
  FValues.clear();
  for (int32_t i = 0; i < table->GetLayerCount(); ++i) {
    const IPtr<core::ILayerwiseSummationLayer> L = table->GetLayer(i);
    if (!L) return false;
    const double dh = L->GetH2() - L->GetH1();
    FDepths1.push_back(L->GetH1());
    FDepths2.push_back(L->GetH2());
    // Settlement per unit of thickness, constant over the row: 0.002 over 0.5 gives 0.004. A row
    // of no thickness gives 0 instead of a division by zero.
    FValues.push_back(dh == 0 ? 0.0 : L->GetDS() / dh);
  }
  Count = int32_t(FValues.size());
  return true;
}

void TResEpuresScene::ClipSoilLayersToZone(const IPtr<core::IBorehole>& Borehole, double AllH1, double AllH2,
                                           std::vector<double>& Depths1, std::vector<double>& Depths2,
                                           std::vector<double>& Values) {
  Depths1.clear();
  Depths2.clear();
  Values.clear();
  // A NaN bound would pass through the comparisons below unnoticed, so it is rejected here, after
  // the output arrays have been emptied.
  if (std::isnan(AllH1) || std::isnan(AllH2))
    throw common::ECEInvalidValue("TResEpuresScene.GetDefModEffData: AllH, H1, H2");
  std::vector<TSoilBand> bands = soilBands(Borehole);
  // The last soil is taken to continue down to the end of the zone: with layers ending at 9 and a
  // zone to 12, the last band runs to 12 and the intervals leave no gap at the bottom.
  if (!bands.empty() && bands.back().Bottom < AllH2) bands.back().Bottom = AllH2;
  for (const TSoilBand& band : bands) {
    if (std::isnan(band.Top) || std::isnan(band.Bottom))
      throw common::ECEInvalidValue("TResEpuresScene.GetDefModEffData: AllH, H1, H2");
    // Bands are ordered by depth, so once one starts at or below the zone's end none after it can
    // overlap.
    if (common::compareValue(band.Top, AllH2) >= 0) break;
    double a = 0, b = 0;
    bool last = false;
    if (overlap(band, AllH1, AllH2, a, b, last)) {
      Depths1.push_back(a);
      Depths2.push_back(b);
      // An interval without soil is kept with a NaN value, so the three arrays stay equal in
      // length.
      Values.push_back(band.Soil ? band.Soil->GetDefMod() : nan);
    }
    if (last) break;
  }
}

bool TResEpuresScene::GetDefModEffData(int32_t& Count) {
  const auto table = Table();
  if (!FTempBoreHole || !table || table->GetLayerCount() <= 0) return false;
  const auto first = table->GetLayer(0), last = table->GetLayer(table->GetLayerCount() - 1);
  if (!first || !last) return false;
  // The zone runs from the top of the first table row to the bottom of the last, while the
  // intervals follow the borehole's soil layers and not the table's rows.
  ClipSoilLayersToZone(FTempBoreHole, first->GetH1(), last->GetH2(), FDepths1, FDepths2, FValues);
  Count = int32_t(FValues.size());
  return true;
}

void TResEpuresScene::SetEpuresData() {
  // This order is also the order of the legend and of the drawing, as both use the list filled
  // here.
  static constexpr std::array<TEpureDataID, 9> order = {painters::edSzp,     painters::edSzg,   painters::edSzgSrc,
                                                        painters::edSzw,     painters::edSzgamma, painters::edS,
                                                        painters::edKSzg,    painters::edSV,    painters::edDefModEff};
  std::vector<TEpureDataID>& shown = FShownEpures;
  shown.clear();
  for (const TEpureDataID id : order) {
    int32_t count = 0;
    // These two epures hold one value per depth interval and fill FDepths1 and FDepths2; the
    // others are points in FDepths. The buffers are shared by all epures and refilled for each.
    const bool interval = id == painters::edSV || id == painters::edDefModEff;
    bool ok = false;
    if (FResPntEpuresSceneSettings->GetEpVis(id))
      ok = id == painters::edSV ? GetSVData(count) : id == painters::edDefModEff ? GetDefModEffData(count)
                                                                                 : GetPointData(id, count);
    if (ok && interval) {
      // FValues is passed for both value arguments because the value is the same at both ends of
      // an interval.
      FCurrentGraph->SetEpureData(id, FDepths1.data(), FDepths2.data(), FValues.data(), FValues.data(), count);
    } else if (ok) {
      FCurrentGraph->SetEpureData(id, FDepths.data(), FValues.data(), count);
    } else if (interval) {
      // An epure that is hidden or has no data is set to empty explicitly, so that it shows
      // nothing left from an earlier paint. The overload must match its kind.
      FCurrentGraph->SetEpureData(id, nullptr, nullptr, nullptr, nullptr, 0);
    } else {
      FCurrentGraph->SetEpureData(id, nullptr, nullptr, 0);
    }
    if (ok) shown.push_back(id);
  }
}

void TResEpuresScene::PaintEpures() {
  const std::vector<TEpureDataID>& shown = FShownEpures;
  // The epures' captions name the point at the compressible depth: it is chosen before they are drawn.
  const auto table = Table();
  // Row i ends at point i + 1, because point 0 is the top of the first row: a compressible depth
  // in row 4 selects point 5.
  if (table) FCurrentGraph->GetSettings()->SetChosenPointIndex(table->GetHcLayerIndex() + 1);
  FCurrentGraph->DrawEpures(shown.data(), int32_t(shown.size()));
  if (!table) return;
  if (table->GetLayerCount() > 0) {
    const auto first = table->GetLayer(0);
    const double Hc = CompressibleDepth();
    // The line starts at the top of the table's first row. For an unloaded plate the depth is NaN
    // and no line is drawn.
    if (first && !std::isnan(Hc)) FCurrentGraph->DrawHcSizeLine(first->GetH1(), Hc, TwoDecimals(Hc));
  }
}

}  // namespace resultviews
