// What a project file holds, as plain values: the settings and the source data of a project, with every
// reference between objects written as an index. The writer takes it from a project, the reader builds it from
// a file and checks it whole before anything of it reaches a project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace outside {

// The version of the format this library writes; files of a greater version are refused.
constexpr int32_t ProjectFormatVersion = 2;
// From this version on, MinHc, HighE and LowE of the soil method are the user's own: earlier calculations wrote
// the method's values into them.
constexpr int32_t TypedSoilValuesFormatVersion = 2;

// ID and name of a model object.
struct TObjectRec {
  int32_t ID = -1;
  std::string Name;
};

// Rows of the bulk tables (vertices, segments, circles) keep their names apart: few of them have one.
struct TNameRec {
  int32_t Index = 0;
  std::string Name;
};

struct TVertexRec {
  int32_t ID = -1;
  double X = 0;
  double Y = 0;
};

// A polygon over the vertex table of its owner: vertices named by their index in that table, so that a vertex
// shared by several polygons stays one object.
struct TPolygonRec : TObjectRec {
  bool IsAllowSelfCrossing = false;
  uint32_t FillColor = 0;  // underlay polygons only
  std::vector<int32_t> Vertices;
};

// A vertex table with the polygons drawn over it.
struct TShapeRec {
  std::vector<TVertexRec> Vertices;
  std::vector<TNameRec> VertexNames;
  std::vector<TPolygonRec> Polygons;
};

// One value of the settings, by the kind of its attribute.
struct TSettingValue {
  int64_t Int = 0;  // Booleans, integers and enumerations
  double Real = 0;
};

struct TFieldSettingsRec {
  int32_t AddDigitCount = 0;
  bool IsUseMinimum = false;
  bool IsUseMaximum = false;
  double UsedMinimum = 0;
  double UsedMaximum = 0;
};

struct TSettingsRec {
  // In the order of the settings table (RuvoltSaverLoader.Project.cpp).
  std::vector<TSettingValue> Values;
  std::vector<TFieldSettingsRec> Fields;
};

struct TSoilRec : TObjectRec {
  std::string IGE;
  double G = 0, GSat = 0, E = 0, N = 0, Sr = 0, W = 0, Fi = 0, DefMod = 0, Nu = 0, ComprConst = 0;
  bool IsAquiclude = false;
  bool IsReinforced = false;
  int32_t ShadingIndex = 0;
};

struct TSoilLayerFileRec : TObjectRec {
  int32_t Soil = -1;  // index in the soil table; -1: no soil
  double L = 0;
};

struct TWaterLayerRec : TObjectRec {
  double Z1 = 0, Z2 = 0, Ha = 0;
};

struct TBoreholeRec : TObjectRec {
  double X = 0, Y = 0, Z = 0;
  std::vector<TSoilLayerFileRec> SoilLayers;
  std::vector<TWaterLayerRec> WaterLayers;
};

struct TPlateRec : TObjectRec {
  double Z = 0;
  int32_t PlateType = 0;
  double DefMod = 0, Nu = 0, Thickness = 0;
  TShapeRec Shape;
};

struct TBCLineRec : TObjectRec {
  int32_t PlateIndex = -1, PolygonIndex = -1, Point1Index = -1, Point2Index = -1;
  double Values[3] = {0, 0, 0};
};

struct TLoadNodeRec {
  double X = 0, Y = 0, ForceZ = 0, MomentX = 0, MomentY = 0;
};

struct TPointLoadRec : TObjectRec {
  TLoadNodeRec Node;
};

struct TLinearLoadRec : TObjectRec {
  TLoadNodeRec Node1, Node2;
};

// The outline is the one polygon of the shape.
struct TAreaLoadRec : TObjectRec {
  double Z = 0, Value = 0;
  TShapeRec Shape;
};

struct TPlateLoadRec : TObjectRec {
  int32_t Plate = -1;  // index in the plate list; -1: no plate
  double Pressure = 0;
};

// Jet soil i belongs to soil i of the soil table.
struct TJetSoilRec : TObjectRec {
  double Diameter = 0, DefMod = 0, Weight = 0;
};

// A regular field keeps its drawn outline (the one polygon of the shape), an irregular one its pile centres
// (the vertex table, in list order, without polygons).
struct TJetFieldRec : TObjectRec {
  bool IsRegular = true;
  double ZTop = 0, Length = 0;
  int32_t ConfigurationType = 0;
  double Step = 0;
  std::vector<TJetSoilRec> JetSoils;
  TShapeRec Shape;
};

struct TLineFileRec {
  int32_t ID = -1;
  int32_t Point1 = 0, Point2 = 0;  // vertex indices
};

struct TCircleRec {
  int32_t ID = -1;
  double X = 0, Y = 0, R = 0;
};

struct TTextRec : TObjectRec {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, TextHeight = 0;
  std::string Text;
};

// One underlay layer: free points, segments and polygons over one vertex table, circles and texts.
struct TAuxLayerRec : TObjectRec {
  TShapeRec Shape;
  std::vector<int32_t> Points;
  std::vector<TLineFileRec> Lines;
  std::vector<TNameRec> LineNames;
  std::vector<TCircleRec> Circles;
  std::vector<TNameRec> CircleNames;
  std::vector<TTextRec> Texts;
};

struct TUnderlayRec : TObjectRec {
  std::vector<TAuxLayerRec> Layers;
};

struct TProjectData {
  TSettingsRec Settings;
  std::vector<TSoilRec> Soils;
  std::vector<TBoreholeRec> Boreholes;
  std::vector<TPlateRec> Plates;
  std::vector<TBCLineRec> BCLines;
  std::vector<TPointLoadRec> PointLoads;
  std::vector<TLinearLoadRec> LinearLoads;
  std::vector<TAreaLoadRec> AreaLoads;
  std::vector<TPlateLoadRec> PlateLoads;
  std::vector<TJetFieldRec> JetFields;
  std::vector<TShapeRec> Sections;  // a polyline each: the vertex table, no polygons
  int32_t ActiveSection = -1;
  std::vector<TUnderlayRec> Underlays;
  std::string Note;  // what the reading put right, for the user (empty when nothing)
};

}  // namespace outside
