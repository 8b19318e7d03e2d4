#include "Unit_ResScenes.h"

#include <cmath>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"
#include "RuvoltGraphics.Lib.h"

namespace resultviews {

using common::IPtr;
using common::Make;

TBoreHoleScene::TBoreHoleScene(TBoreHoleContainer* BoreHoleContainer)
    : FBoreHoleContainer(BoreHoleContainer), FPoints(Make<common::TKVPointList>()) {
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
  if (T == 0 || std::isnan(T)) T = 1;
  painter->SetRealRect(0, Z + 1, 1, Z - T);

  double level = Z;
  for (int32_t i = 0; layers && i < layers->GetCount(); ++i) {
    const IPtr<core::ISoilLayer> layer = layers->GetItem(i);
    if (!layer) continue;
    const double L = layer->GetL();
    if (L == 0 || std::isnan(L)) continue;
    FPoints->GetItem(0)->SetY(level);
    FPoints->GetItem(1)->SetY(level);
    level -= L;
    FPoints->GetItem(2)->SetY(level);
    FPoints->GetItem(3)->SetY(level);
    const IPtr<common::IKVPointList> rectangle = Make<common::TKVPointList>();
    for (int32_t k = 0; k < 4; ++k) rectangle->AddNew(FPoints->GetItem(k)->GetX(), FPoints->GetItem(k)->GetY());
    if (const IPtr<core::ISoil> soil = layer->GetSoil()) {
      const IPtr<core::ISoilAdditionalParams> params = soil->GetAdditionalParams();
      painter->DrawSoilLayer(soil->GetIGE(), soil->GetName(), rectangle, params ? params->GetShadingIndex() : 0);
      painter->DrawBoreholeLayer(soil->GetIGE(), soil->GetName(), rectangle);
    } else {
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
    points->AddNew(FPoints->GetItem(0)->GetX(), Z - h1);
    points->AddNew(FPoints->GetItem(1)->GetX(), Z - h1);
    points->AddNew(FPoints->GetItem(2)->GetX(), Z - h2);
    points->AddNew(FPoints->GetItem(3)->GetX(), Z - h2);
    painter->DrawWaterPolygon(polygon);
  }

  double X0 = 0, Y0 = 0, DX = 0, DY = 0;
  if (painter->GetGridParams(20, 20, X0, Y0, DX, DY)) {
    if (DY < 1) DY = 1;
    painter->DrawDepthAxis(Y0, DY);
  }
}

}  // namespace resultviews
