// Interfaces that the core's own objects use among themselves; the program never sees them.
#pragma once

#include <vector>

#include "Common.Math.Geometry.h"
#include "Common.Stop.h"
#include "RuvoltCore.Lib.h"

namespace core {

// The core-internal view of the geology: what a soil asks of its owner (the project's soil settings) and
// the removal of a soil from every layer.
struct IInnerGeology : virtual IGeology {
  static constexpr TGUID IID = guid("{AAAC6FA3-34A9-4268-8A84-766D20873F81}");
  virtual IPtr<ISettingsSoil> GetSettingsSoil() = 0;
  // Every soil layer of every borehole that refers to this very soil is left without a soil; the events
  // reach no subscriber.
  virtual void DetachSoil(const IPtr<ISoil>& Soil) = 0;
};

// Level and depth of the bottom of one soil layer of a borehole.
struct TSoilLayerRec {
  double L;   // thickness
  double Z2;  // level of the bottom: top Z - H2
  double H2;  // depth of the bottom: the thicknesses summed down to and including this layer
  static TSoilLayerRec Make(double L, double Z2, double H2) { return {L, Z2, H2}; }
};

// One depth of a borehole's overburden weights (N/m²), top down; the depth interval from one to the next is
// what the weights are interpolated over.
struct TWeightBound {
  double h;       // depth
  double SzgSat;  // weight from the top down to h, saturated inside water ranges, natural elsewhere
  int32_t WLID;   // index of the water layer at the middle of the interval below h (-1: none, and the last)
};

// What the soil layers of a borehole ask of it: the levels and depths of their bottoms, which the borehole
// keeps, and the removal of a soil from its layers.
struct IInnerBorehole : virtual IBorehole {
  static constexpr TGUID IID = guid("{2C57F6EE-A212-46E0-ACCD-4805FE3504A6}");
  // By layer ID; an ID that is not in the list raises EArgumentOutOfRangeException.
  virtual double GetSoilLayerZ2ByID(int32_t SLID) = 0;
  virtual void SetSoilLayerZ2ByID(int32_t SLID, double Value) = 0;
  virtual double GetSoilLayerH2ByID(int32_t SLID) = 0;
  virtual void SetSoilLayerH2ByID(int32_t SLID, double Value) = 0;
  // Every layer with this very soil object is left without a soil; the events reach no subscriber.
  virtual void DetachSoil(const IPtr<ISoil>& Soil) = 0;
  // By layer index. Layers of boreholes without a notifier all carry ID -1, so a layer asks by its index.
  // Moving a bottom keeps the bottom of the next layer where it was.
  virtual double GetSoilLayerZ2(int32_t Index) = 0;
  virtual void SetSoilLayerZ2(int32_t Index, double Value) = 0;
  virtual double GetSoilLayerH2(int32_t Index) = 0;
  virtual void SetSoilLayerH2(int32_t Index, double Value) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Loads

// A point load with its level, which the calculation fills in.
struct IInnerPointLoad : virtual IPointLoad {
  static constexpr TGUID IID = guid("{BD098AA0-0453-56D7-B4F2-6216917FC5E4}");
  virtual double GetZ() = 0;
  // Stores the level without comparing and without events.
  virtual void SetZ(double Value) = 0;
};


// ---------------------------------------------------------------------------------------------------------
// Jet grouting

// A jet field as the list of jet fields and the calculation see it.
struct IInnerJetField : virtual IJetField {
  static constexpr TGUID IID = guid("{0D2D03AF-0EC2-5797-9AB1-44554604E0F9}");
  // The pile centres (regular: generated, refreshed when stale; irregular: the user's own list); may be empty.
  virtual IPtr<common::IKVPointList> GetPilePointList() = 0;
  // Rebuilds pile points, triangles, areas and outline.
  virtual void RefreshPiles() = 0;
  // The Delaunay triangles (pile indices, before any mending) of the centres Local: every pile centre in pile
  // order relative to the first. Made once while Local stays the same bit for bit, whoever asks (the open, the
  // scheme check, the calculation); safe to ask from any thread. A stop (Stop may be nil) gives no triangles and
  // keeps nothing.
  virtual std::vector<common::TLTriangle> GetPileTriangles(const std::vector<common::TPoint2D>& Local,
                                                           const common::TStopQuery* Stop = nullptr) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Plates

// The bounds and the quasi-rectangle of a plate, which the calculation reads (m).
struct IInnerPlate : virtual IPlate {
  static constexpr TGUID IID = guid("{8A24360F-8DA3-549F-B79C-323288180FA4}");
  virtual double GetWidthX() = 0;
  virtual double GetWidthY() = 0;
  virtual double GetXMin() = 0;
  virtual double GetXMax() = 0;
  virtual double GetYMin() = 0;
  virtual double GetYMax() = 0;
  // The rectangle with the aspect ratio of the bounding box and the area of the plate.
  virtual double GetQuasiRectWidthX() = 0;
  virtual double GetQuasiRectWidthY() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Model root

// The core-internal view of the model root: its notifier and the repair of a freshly loaded project.
struct IInnerModel : virtual IModel {
  static constexpr TGUID IID = guid("{715AFCFB-0E4D-597C-9BB6-8B2125B71C5C}");
  virtual IPtr<common::INotifier> GetNotifier() = 0;
  // Drops plate loads whose plate is missing or no longer in the plate list.
  virtual void Repaire() = 0;
};

}  // namespace core
