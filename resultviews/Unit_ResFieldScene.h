// The result field scene: the colour field of the current plate kind with its isolines, the coloured circles
// of the current pile kind, their legends and the edges of the results mesh, painted into the plan through
// the plan painter in the main scene's layer passes.
#pragma once

#include <string>
#include <vector>

#include "RuvoltGraphics.Lib.h"
#include "Unit_BaseScene.h"
#include "Unit_ResFieldSceneSettings.h"

namespace resultviews {

// Band colours and bounds of a range list: n colours and n + 1 bounds (the first band's lower bound, then
// the upper bound of each band); both empty for no list or an empty one.
void GetRangeColorsAndValues(const IPtr<common::IField2DColorRangeList>& Ranges, std::vector<uint32_t>& Colors,
                             std::vector<double>& Values);

class TResFieldScene : public editor::TBaseScene, public virtual editor::ILegendScene {
 public:
  RV_INTERFACES(editor::TBaseScene, editor::ILegendScene)
  // Neither settings object is owned; either may be nil.
  TResFieldScene(TResFieldSceneSettings* ResFieldSceneSettings, TResPileFieldSceneSettings* ResPileFieldSceneSettings);

  // One column for the plate field's legend and one for the piles', each while its kind is shown.
  int32_t GetLegendColumnCount() override;

 protected:
  ~TResFieldScene() override;
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  // What a legend needs of one kind.
  struct TLegendData {
    IPtr<common::IOneField2DSettings> Settings;
    std::string MeasureUnit;
    std::string TitleText;
    bool HasRanges = false;
    std::vector<uint32_t> Colors;
    std::vector<double> Values;
  };

  IPtr<core::IRuvoltProject> project() const;
  // A plate kind, a pile kind is shown.
  bool hasField() const;
  bool hasPile() const;
  void DrawResultMesh();
  void DrawField();
  void DrawPileField();
  void DrawLegends(bool HasField, bool HasPile);
  bool GetFieldLegendData(TLegendData& Data);
  bool GetPileLegendData(TLegendData& Data);

  IPtr<common::IRuvoltPainter> FCurrentGraph;
  TResFieldSceneSettings* FResFieldSceneSettings;
  TResPileFieldSceneSettings* FResPileFieldSceneSettings;
};

}  // namespace resultviews
