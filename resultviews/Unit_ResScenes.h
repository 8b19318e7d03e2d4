// Result scenes: the borehole column drawn in the borehole panel.
#pragma once

#include "RuvoltCore.Lib.h"
#include "Unit_BaseScene.h"

namespace resultviews {

// The borehole shown by the panel; nil when none is.
class TBoreHoleContainer {
 public:
  common::IPtr<core::IBorehole> BoreHole;
};

// One borehole as a column one unit wide (at least BoreholeColumnPixels, or a third of the drawing's width,
// where the depth's scale would make it narrower): soil layers, ground water and a depth axis, fitted to the
// drawing.
inline constexpr int32_t BoreholeColumnPixels = 40;
class TBoreHoleScene : public editor::TBaseScene {
 public:
  explicit TBoreHoleScene(TBoreHoleContainer* BoreHoleContainer);

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  TBoreHoleContainer* FBoreHoleContainer;
  // Four corners whose X give the column's edges; their Y are set for each layer.
  common::IPtr<common::IKVPointList> FPoints;
};

}  // namespace resultviews

// ---------------------------------------------------------------------------------------------------------
// The settlement scheme under a picked point.

#include <array>
#include <vector>

#include "SedimarkGraphics.Lib.h"
#include "Unit_Containers.h"

namespace resultviews {

// What the epures scene shows: the point and the visible epures. Owned by its creator.
class TResPntEpuresSceneSettings {
 public:
  // Shows edSzp, edKSzg and edS.
  TResPntEpuresSceneSettings(app::TProjectContainer* ProjectContainer, app::TGruntaContainer* GruntaContainer);
  void SetPoint(double x, double y) {
    FX = x;
    FY = y;
  }
  double X() const { return FX; }
  double Y() const { return FY; }
  bool GetEpVis(painters::TEpureDataID EpureType) const { return FEpuresVisability.at(size_t(EpureType)); }
  void SetEpVis(painters::TEpureDataID EpureType, bool Value) { FEpuresVisability.at(size_t(EpureType)) = Value; }
  app::TProjectContainer* ProjectContainer() const { return FProjectContainer; }
  app::TGruntaContainer* GruntaContainer() const { return FGruntaContainer; }

 private:
  app::TProjectContainer* FProjectContainer;  // not owned
  app::TGruntaContainer* FGruntaContainer;    // not owned
  double FX = 0, FY = 0;
  std::array<bool, painters::EpureDataIDCount> FEpuresVisability{};
};

// The soil column of the virtual borehole at the settings' point with its plate, soil-cement columns, water,
// level ruler and the epures of the layerwise summation at the nearest result node, drawn through a
// settlement painter in the layer sltAll.
class TResEpuresScene : public editor::TBaseScene {
 public:
  explicit TResEpuresScene(TResPntEpuresSceneSettings* ResPntEpuresSceneSettings);

  // The pieces of the field's columns inside the borehole's soil layers, top down: one entry per soil layer,
  // the unused ones 0; the pieces are the overlaps of positive length of the layers with the column, the walk
  // ending at the layer that holds the column's bottom, and a shorter sum is stretched to the column's length
  // on the last piece. The diameter of a layer without a soil or without a jet soil of its soil is 0. False
  // when the borehole or the field is nil. Soils are looked up in Model's soil table.
  static bool GetJetData(const common::IPtr<core::IModel>& Model, const common::IPtr<core::IBorehole>& Borehole,
                         const common::IPtr<core::IJetField>& Field, std::vector<double>& Lengths,
                         std::vector<double>& Diameters);
  // The soil layers of Borehole clipped to the zone AllH1..AllH2 (the last soil layer's interval ending at
  // AllH2), each with its soil's deformation modulus. Depths that are not numbers raise ECEInvalidValue.
  static void ClipSoilLayersToZone(const common::IPtr<core::IBorehole>& Borehole, double AllH1, double AllH2,
                                   std::vector<double>& Depths1, std::vector<double>& Depths2,
                                   std::vector<double>& Values);

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  common::IPtr<core::IResultsSoilNodeLayerwiseSummation> Table() const;
  // The compressible depth under the point: the table's, NaN under a plate that nothing loads (it has none).
  double CompressibleDepth() const;
  void CalcVisibleSoilThickness();
  void PaintSoilLayers();
  void PaintPlate();
  void PaintJetPiles();
  void PaintWaterLayers();
  void PaintRuler();
  // Gives the painter the data of every epure, those not shown cleared, and keeps the list of those shown.
  void SetEpuresData();
  void PaintEpures();
  // The data functions: point epures fill FDepths and FValues, interval epures FDepths1, FDepths2 and
  // FValues; Count is the number of points or intervals.
  bool GetPointData(painters::TEpureDataID ID, int32_t& Count);
  bool GetSVData(int32_t& Count);
  bool GetDefModEffData(int32_t& Count);
  std::string TwoDecimals(double Value) const;

  common::IPtr<painters::ISedimarkPainter> FCurrentGraph;
  std::vector<painters::TEpureDataID> FShownEpures;
  TResPntEpuresSceneSettings* FResPntEpuresSceneSettings;  // not owned
  common::IPtr<core::IRuvoltProject> FProject;
  common::IPtr<core::IResultsSoilNode> FSoilNode;
  int32_t FPlateIndex = -1, FAreaIndex = -1, FNodeIndex = -1;
  double FZ0 = 0;
  common::IPtr<core::IBorehole> FTempBoreHole;
  std::vector<double> FDepths, FDepths1, FDepths2, FValues;
};

}  // namespace resultviews
