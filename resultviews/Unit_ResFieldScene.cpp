#include "Unit_ResFieldScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Common.Graphics.Field2D.Calculator.h"

namespace resultviews {

using common::Supports;

namespace {

// Holds the scene's painter as the plan painter for one drawing step and lets it go when the step ends, also
// on an exception.
class TGraphStep {
 public:
  TGraphStep(IPtr<common::IRuvoltPainter>& Slot, const IPtr<common::IBasePainter>& Graph) : FSlot(Slot) {
    FSlot = Supports<common::IRuvoltPainter>(Graph);
  }
  ~TGraphStep() { FSlot.reset(); }
  TGraphStep(const TGraphStep&) = delete;
  TGraphStep& operator=(const TGraphStep&) = delete;

 private:
  IPtr<common::IRuvoltPainter>& FSlot;
};

// The legend of the current kind of a scene settings object: its settings item, its colour data and bands.
template <class TSceneSettings, class TLegend>
bool legendDataOf(TSceneSettings* SceneSettings, TLegend& Data) {
  Data.Settings = SceneSettings->GetCurrFieldSettings();
  if (!Data.Settings) return false;
  const auto& manager = SceneSettings->GetField2DDataManager();
  const auto colorData = manager->GetCurrOutputData();
  if (!colorData) return false;
  const IPtr<common::IField2DColorRangeList> ranges = manager->GetCurrColorRangeList();
  Data.HasRanges = ranges && ranges->IsValid();
  if (Data.HasRanges) GetRangeColorsAndValues(ranges, Data.Colors, Data.Values);
  Data.MeasureUnit = colorData->GetMeasureUnit();
  Data.TitleText = colorData->GetTitle();
  if (!Data.MeasureUnit.empty()) Data.TitleText += ", " + Data.MeasureUnit;
  return true;
}

// The distinct points where the field takes its largest and its smallest finite value; none for a field of one
// value, which has no extreme to show.
std::vector<common::TLPoint> extremePointsOf(const IPtr<common::IField2DData>& Data) {
  std::vector<common::TLPoint> out;
  const common::TLPoint* points = Data ? Data->GetPointArray() : nullptr;
  const double* values = Data ? Data->GetValueArray() : nullptr;
  const int32_t count = Data ? 3 * std::max(Data->GetTriangleCount(), 0) : 0;
  if (!points || !values || count == 0) return out;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int32_t i = 0; i < count; ++i)
    if (std::isfinite(values[i])) lo = std::min(lo, values[i]), hi = std::max(hi, values[i]);
  if (!(lo < hi)) return out;
  for (int32_t i = 0; i < count; ++i) {
    if (values[i] != lo && values[i] != hi) continue;
    const common::TLPoint p = points[i];
    const auto same = [&](const common::TLPoint& q) { return q.X == p.X && q.Y == p.Y; };
    if (std::none_of(out.begin(), out.end(), same)) out.push_back(p);
  }
  return out;
}

// The part of the field in the band that holds its largest value, as triangles: each triangle of the field cut
// by its linear interpolation to where the value reaches the band's lower bound. None without bands.
std::vector<common::TLPoint> topBandOf(const IPtr<common::IField2DData>& Data,
                                       const IPtr<common::IField2DColorRangeList>& Ranges) {
  std::vector<common::TLPoint> out;
  const common::TLPoint* points = Data ? Data->GetPointArray() : nullptr;
  const double* values = Data ? Data->GetValueArray() : nullptr;
  const int32_t triangles = Data ? std::max(Data->GetTriangleCount(), 0) : 0;
  const int32_t bands = Ranges && Ranges->IsValid() ? Ranges->GetCount() : 0;
  if (!points || !values || triangles == 0 || bands == 0) return out;
  // The bands are in the unit shown, the values in the calculation's.
  const double coef = Data->GetMUCoef();
  const auto shown = [&](int32_t I) { return values[I] * coef; };
  double hi = -std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < 3 * triangles; ++i)
    if (std::isfinite(shown(i))) hi = std::max(hi, shown(i));
  // The band's lower bound: the highest lower bound at or below the largest value (a largest value above the
  // last band is drawn in its colour too).
  double bound = -std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < bands; ++i) {
    const IPtr<common::IField2DColorRange> range = Ranges->GetItem(i);
    const double lower = std::min(range->GetValue1(), range->GetValue2());
    if (lower <= hi) bound = std::max(bound, lower);
  }
  if (!std::isfinite(bound)) return out;
  for (int32_t t = 0; t < triangles; ++t) {
    const common::TLPoint* p = points + 3 * t;
    const double v[3] = {shown(3 * t), shown(3 * t + 1), shown(3 * t + 2)};
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
    if (v[0] < bound && v[1] < bound && v[2] < bound) continue;
    // The triangle's part at or above the bound: at most four corners.
    common::TLPoint kept[4];
    int32_t n = 0;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t j = (k + 1) % 3;
      if (v[k] >= bound) kept[n++] = p[k];
      if ((v[k] >= bound) != (v[j] >= bound)) {
        const double f = (bound - v[k]) / (v[j] - v[k]);
        kept[n++] = {p[k].X + f * (p[j].X - p[k].X), p[k].Y + f * (p[j].Y - p[k].Y)};
      }
    }
    for (int32_t k = 1; k + 1 < n; ++k) out.insert(out.end(), {kept[0], kept[k], kept[k + 1]});
  }
  return out;
}

}  // namespace

void GetRangeColorsAndValues(const IPtr<common::IField2DColorRangeList>& Ranges, std::vector<uint32_t>& Colors,
                             std::vector<double>& Values) {
  Colors.clear();
  Values.clear();
  const int32_t count = Ranges ? Ranges->GetCount() : 0;
  if (count == 0) return;
  Colors.reserve(size_t(count));
  Values.reserve(size_t(count) + 1);
  Values.push_back(Ranges->GetItem(0)->GetValue1());
  for (int32_t i = 0; i < count; ++i) {
    const IPtr<common::IField2DColorRange> range = Ranges->GetItem(i);
    Colors.push_back(range->GetColor());
    Values.push_back(range->GetValue2());
  }
}

TResFieldScene::TResFieldScene(TResFieldSceneSettings* ResFieldSceneSettings,
                               TResPileFieldSceneSettings* ResPileFieldSceneSettings)
    : FResFieldSceneSettings(ResFieldSceneSettings), FResPileFieldSceneSettings(ResPileFieldSceneSettings) {}

TResFieldScene::~TResFieldScene() { FCurrentGraph.reset(); }

IPtr<core::IRuvoltProject> TResFieldScene::project() const {
  app::TProjectContainer* container = FResFieldSceneSettings ? FResFieldSceneSettings->GetProjectContainer()
                                      : FResPileFieldSceneSettings ? FResPileFieldSceneSettings->GetProjectContainer()
                                                                   : nullptr;
  return container ? container->GetProject() : nullptr;
}

bool TResFieldScene::hasField() const {
  return FResFieldSceneSettings && FResFieldSceneSettings->GetResFieldDataType() != fdtUnknown;
}

bool TResFieldScene::hasPile() const {
  return FResPileFieldSceneSettings && FResPileFieldSceneSettings->GetResFieldDataType() != rpfdtUnknown;
}

int32_t TResFieldScene::GetLegendColumnCount() {
  if (!GetActive()) return 0;
  return int32_t(hasField()) + int32_t(hasPile());
}

void TResFieldScene::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  if (!Graph || !GetActive() || !Supports<common::IRuvoltPainter>(Graph)) return;
  const IPtr<core::IRuvoltProject> project = this->project();
  const IPtr<core::ISettings> settings = project ? project->GetSettings() : nullptr;
  const IPtr<core::ISettingsMesh> mesh = settings ? settings->GetMesh() : nullptr;
  // On every layer pass, before the layer's own content: the edges end up over the colour field.
  if (mesh && mesh->GetIsVisible()) DrawResultMesh();

  const bool hasField = this->hasField();
  const bool hasPile = this->hasPile();
  // Colour data computed from now on follow the project's current calculation type and number of bands.
  const IPtr<core::ISettingsFields> fields = settings ? settings->GetFields() : nullptr;
  const IPtr<common::IField2DSettings> drawing = fields ? fields->GetField2DSettings() : nullptr;
  if (drawing && hasField) FResFieldSceneSettings->GetField2DDataManager()->GetSettings()->Assign(drawing);
  if (drawing && hasPile) FResPileFieldSceneSettings->GetField2DDataManager()->GetSettings()->Assign(drawing);

  switch (SceneLayerType) {
    case editor::slt2DFields:
      if (hasField) DrawField();
      // Piles lie over the plate field.
      if (hasPile) DrawPileField();
      break;
    case editor::sltLegends:
      DrawLegends(hasField, hasPile);
      break;
    default:
      break;
  }
}

void TResFieldScene::DrawResultMesh() {
  TGraphStep step(FCurrentGraph, Graph);
  const IPtr<core::IRuvoltProject> project = this->project();
  const IPtr<core::IResults> results = project ? project->GetResults() : nullptr;
  if (!results || !results->GetIsValid()) return;
  const int32_t areaCount = results->GetAreaCount();
  for (int32_t i = 0; i < areaCount; ++i) {
    const IPtr<core::IResultsArea> area = results->GetArea(i);
    const IPtr<core::IResultsMesh> mesh = area ? area->GetMesh() : nullptr;
    if (!mesh) continue;
    const int32_t elemCount = mesh->GetElemCount();
    for (int32_t j = 0; j < elemCount; ++j) {
      const core::TMeshElem elem = mesh->GetElem(j);
      const common::TLPoint p1 = mesh->GetPoint(elem.Point1Index), p2 = mesh->GetPoint(elem.Point2Index),
                            p3 = mesh->GetPoint(elem.Point3Index);
      FCurrentGraph->DrawResultMeshTriangle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    }
  }
}

void TResFieldScene::DrawField() {
  const IPtr<TField2DDataManager>& manager = FResFieldSceneSettings->GetField2DDataManager();
  {
    TGraphStep step(FCurrentGraph, Graph);
    const IPtr<common::IField2DColorData> colorData = manager->GetCurrOutputData();
    if (colorData) {
      FCurrentGraph->DrawColoredTriangles(colorData->GetPointArray(), colorData->GetColorArray(),
                                          colorData->GetTriangleCount());
      if (colorData->GetLineCount() > 0)
        FCurrentGraph->DrawColoredSegments(colorData->GetLinePointArray(), colorData->GetLineColorArray(),
                                           colorData->GetLineCount());
      // The loads' captions, written later in the picture, keep off the field's largest and smallest values.
      if (const IPtr<common::IRuvoltPainterKeepOff> keepOff = Supports<common::IRuvoltPainterKeepOff>(Graph)) {
        const int32_t index = manager->GetCurrIndex();
        const auto sources = manager->GetSourceDatas();
        if (sources && index >= 0 && index < sources->GetCount()) {
          const std::vector<common::TLPoint> extremes = extremePointsOf(sources->GetItem(index));
          if (!extremes.empty()) keepOff->KeepCaptionsOff(extremes.data(), int32_t(extremes.size()));
          // And, where they can, off the band of the largest values around the maximum.
          const std::vector<common::TLPoint> top = topBandOf(sources->GetItem(index), manager->GetCurrColorRangeList());
          if (!top.empty()) keepOff->KeepCaptionsOffArea(top.data(), int32_t(top.size() / 3));
        }
      }
    }
  }
  // In the two triangle modes the mesh edges always lie over the field; in isoline mode only on request.
  if (manager->GetSettings()->GetCalculationType() != common::f2dctIsolines) DrawResultMesh();
}

void TResFieldScene::DrawPileField() {
  TGraphStep step(FCurrentGraph, Graph);
  const IPtr<common::IPileField2DColorData> pileData =
      FResPileFieldSceneSettings->GetField2DDataManager()->GetCurrOutputData();
  if (pileData)
    FCurrentGraph->DrawColoredCircles(pileData->GetPointArray(), pileData->GetDiameterArray(),
                                      pileData->GetColorArray(), pileData->GetPileCount());
}

bool TResFieldScene::GetFieldLegendData(TLegendData& Data) { return legendDataOf(FResFieldSceneSettings, Data); }

bool TResFieldScene::GetPileLegendData(TLegendData& Data) { return legendDataOf(FResPileFieldSceneSettings, Data); }

void TResFieldScene::DrawLegends(bool HasField, bool HasPile) {
  if (!HasField && !HasPile) return;
  TLegendData field, pile;
  const bool fieldOk = HasField && GetFieldLegendData(field);
  const bool pileOk = HasPile && GetPileLegendData(pile);
  if (!fieldOk && !pileOk) return;
  TGraphStep step(FCurrentGraph, Graph);
  std::vector<common::TColorTableRec> recs;
  std::vector<std::string> titles;
  // The plate field's legend always comes first.
  for (const TLegendData* legend : {&field, &pile}) {
    if (!legend->HasRanges) continue;
    // The limits are written with as many decimals as the calculator gave a narrow range's bands.
    const common::TDigitCountFunc digitCount = legend->Settings->GetDigitCountFunc();
    void* const digitParam = legend->Settings->GetDigitCountParam();
    const int32_t addDigits = int32_t(legend->Settings->GetAddDigitCount());
    const int32_t extra = TField2DCalculator::ExtraDigitsToSeparate(legend->Values, digitCount, digitParam, addDigits);
    recs.push_back(common::TColorTableRec::Make(legend->MeasureUnit, digitCount, digitParam, addDigits + extra,
                                                legend->Colors.data(), legend->Values.data(),
                                                int32_t(legend->Values.size())));
    titles.push_back(legend->TitleText);
  }
  // Both calls are made even when no kind has bands (count 0).
  FCurrentGraph->DrawColorLegend(recs.data(), int32_t(recs.size()));
  FCurrentGraph->DrawLegendTitles(titles.data(), int32_t(titles.size()));
}

}  // namespace resultviews
