// Drawing pieces shared by both generations of the soil section: the layer outlines along the virtual
// boreholes, the ground line and the layer tables read from the boreholes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Common.Geometry.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltGraphics.Lib.h"

namespace scenes {

// Per borehole: its parameter T along the line and the values of its layers.
using TLayerTable = std::vector<std::vector<double>>;

// The outline of one layer: through (T_i·W, Top(i)) forward, then back through (T_i·W, Bottom(i)); with one
// borehole the band from 0 to W.
common::IPtr<common::IKVPointList> LayerOutline(const std::vector<double>& Ts, double W,
                                                const std::function<double(int32_t)>& Top,
                                                const std::function<double(int32_t)>& Bottom);

// The ground line: (T_i·W, Top(i)) for every borehole, or (0, top) and (W, top) for one.
common::IPtr<common::IKVPointList> GroundLine(const std::vector<double>& Ts, double W,
                                              const std::function<double(int32_t)>& Top);

// The parameters of the boreholes along the line.
std::vector<double> SectionTs(const common::IPtr<core::ICalculatedBoreholeList>& Boreholes);

// The soil layers of the boreholes as levels (Sign 1: level, Sign -1: depth = negated level), each column
// starting at its top and going down by the thicknesses; the last layer of every column ends at the lowest
// (deepest) end of all. False when the boreholes differ in their soil-layer count or have none: such
// tables would not fit the first borehole's count.
bool ReadSoilTables(const common::IPtr<core::ICalculatedBoreholeList>& Boreholes, double Sign, TLayerTable& H1s,
                    TLayerTable& H2s, int32_t& LayerCount);

// The drawing width: 10 for one borehole, else the plan distance between the first and the last; a width
// that is not a positive number is taken as 10 too, so that no fit gets an empty extent.
double SectionWidth(const common::IPtr<core::ICalculatedBoreholeList>& Boreholes);

// The soil of layer Layer of the first borehole; nil when there is none.
common::IPtr<core::ISoil> FirstBoreholeSoil(const common::IPtr<core::ICalculatedBoreholeList>& Boreholes,
                                            int32_t Layer);

// Keeps a band of model Y from collapsing: equal ends are moved apart, Low down and High up by 1.
void WidenFlatBand(double& Low, double& High);

// Table[iBoreHole][iLayer], or 0 when an index is not below its count.
double TableValue(const TLayerTable& Table, int32_t Count, int32_t iBoreHole, int32_t iLayer);

// One outline per soil layer j (0 .. LayerCount - 1) through Top(i, j) and Bottom(i, j), drawn with the soil of
// the first borehole's layer; a layer without soil is skipped.
void DrawSoilLayers(common::IRuvoltPainter& Painter, const common::IPtr<core::ICalculatedBoreholeList>& Boreholes,
                    const std::vector<double>& Ts, double W, int32_t LayerCount,
                    const std::function<double(int32_t, int32_t)>& Top,
                    const std::function<double(int32_t, int32_t)>& Bottom);

// The plate cuts of the segment whose two ends are both numbers; a cut with an end that is not a number
// does not cross the segment.
std::vector<common::IPtr<core::ISectionPlate>> PlateCuts(const common::IPtr<core::IRuvoltProject>& Project,
                                                          double X1, double Y1, double X2, double Y2);

}  // namespace scenes
