// The in-memory model of a DXF drawing (vectors, entities on layers, layer and style records, entity
// containers, blocks and the chain of block transformations) and the Ext geometry with duplicate removal.
// Unassigned interface fields are empty references; NaN marks a missing coordinate.
#pragma once

#include <string>
#include <unordered_map>

#include "Cadrin.Interfaces.h"
#include "Common.Interfaces.h"

namespace dxf {

using common::TInterfacedObject;

class TDXFVector : public TInterfacedObject, public virtual IDXFVector {
 public:
  TDXFVector() = default;
  TDXFVector(double X, double Y, double Z) : FX(X), FY(Y), FZ(Z) {}
  RV_INTERFACES(TInterfacedObject, IDXFVector)

  double GetX() override { return FX; }
  void SetX(double Value) override { FX = Value; }
  double GetY() override { return FY; }
  void SetY(double Value) override { FY = Value; }
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { FZ = Value; }
  IPtr<IDXFVector> Clone() override;

 private:
  double FX = 0, FY = 0, FZ = 0;
};

// What an entity holds about its layer: the layer's name and record, the extrusion vector and the entity's own
// visibility flag. The entities of a drawing share a few of these (one per layer, extrusion and flag) instead of
// holding the four each; a tag never changes once made, so an entity given a new value takes a new tag.
class TEntityTag : public TInterfacedObject {
 public:
  TEntityTag(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
             bool IsEntityVisible)
      : LayerName(LayerName), Layer(Layer), Extrusion(Extrusion), IsEntityVisible(IsEntityVisible) {}

  // The same with its own copy of the extrusion vector (what a clone of an entity gets).
  IPtr<TEntityTag> WithExtrusionCopy() const;

  const std::string LayerName;
  const IPtr<IDXFLayer> Layer;
  const IPtr<IDXFVector> Extrusion;
  const bool IsEntityVisible;
};

class TDXFObjectOfLayer : public TInterfacedObject, public virtual IDXFObjectOfLayer {
 public:
  TDXFObjectOfLayer(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                    bool IsVisible);
  // With a new extrusion vector (0, 0, 1).
  TDXFObjectOfLayer(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, bool IsVisible);
  // Sharing the tag (an unassigned one gives layer "" and no layer record or extrusion).
  explicit TDXFObjectOfLayer(const IPtr<TEntityTag>& Tag);
  RV_INTERFACES(TInterfacedObject, IDXFObjectOfLayer)

  std::string GetLayerName() override { return FTag->LayerName; }
  void SetLayerName(const std::string& Value) override;
  IPtr<IDXFLayer> GetLayer() override { return FTag->Layer; }
  void SetLayer(const IPtr<IDXFLayer>& Value) override;
  IPtr<IDXFVector> GetExtrusion() override { return FTag->Extrusion; }
  void SetExtrusion(const IPtr<IDXFVector>& Value) override;
  bool GetIsEntityVisible() override { return FTag->IsEntityVisible; }
  void SetIsEntityVisible(bool Value) override;
  bool GetIsVisible() override;
  void Assign(const IPtr<IDXFObjectOfLayer>& Source) override;

  // Never unassigned.
  const IPtr<TEntityTag>& Tag() const { return FTag; }
  // An unassigned tag is ignored.
  void SetTag(const IPtr<TEntityTag>& Value) {
    if (Value) FTag = Value;
  }

 protected:
  // The tag of a clone: a copy of the extrusion vector, the rest shared.
  IPtr<TEntityTag> CloneTag() const { return FTag->WithExtrusionCopy(); }

  IPtr<TEntityTag> FTag;
};

// The tag of any entity: its own when it has one, else one made of what it answers.
IPtr<TEntityTag> TagOf(IDXFObjectOfLayer& Entity);

// Clones made in one pass (block copies, the Ext geometry's circles and texts) take one tag per tag of their
// originals: each original's clones share one copy of its extrusion instead of a vector each.
class TCloneTags {
 public:
  // Gives Clone the clone tag of Original's tag; Clone must be one of this library's entities.
  void Apply(IDXFObjectOfLayer& Original, IDXFObjectOfLayer& Clone);

 private:
  std::unordered_map<TEntityTag*, IPtr<TEntityTag>> FCopies;
  // The originals' tags stay alive while the pass runs, so their addresses are not reused.
  std::unordered_map<TEntityTag*, IPtr<TEntityTag>> FOriginals;
};

class TDXFPoint : public TDXFObjectOfLayer, public virtual IDXFPoint {
 public:
  TDXFPoint(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
            bool IsVisible, double X, double Y, double Z);
  TDXFPoint(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, double X, double Y,
            double Z);
  TDXFPoint(const IPtr<TEntityTag>& Tag, double X, double Y, double Z);
  RV_INTERFACES(TDXFObjectOfLayer, IDXFPoint)

  double GetX() override { return FX; }
  void SetX(double Value) override { FX = Value; }
  double GetY() override { return FY; }
  void SetY(double Value) override { FY = Value; }
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { FZ = Value; }
  IPtr<IDXFPoint> Clone() override;
  bool IsNear(const IPtr<IDXFPoint>& Point, double Distance) override;
  bool IsNear(double X, double Y, double Z, double Distance) override;
  bool IsEqual(const IPtr<IDXFPoint>& Point) override { return IsNear(Point, 0); }
  bool IsEqual(double X, double Y, double Z) override { return IsNear(X, Y, Z, 0); }

 protected:
  double FX = 0, FY = 0, FZ = 0;
};

class TDXFLine : public TDXFObjectOfLayer, public virtual IDXFLine {
 public:
  TDXFLine(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
           bool IsVisible, double X1, double Y1, double Z1, double X2, double Y2, double Z2);
  TDXFLine(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, double X1, double Y1,
           double Z1, double X2, double Y2, double Z2);
  TDXFLine(const IPtr<TEntityTag>& Tag, double X1, double Y1, double Z1, double X2, double Y2, double Z2);
  RV_INTERFACES(TDXFObjectOfLayer, IDXFLine)

  double GetX1() override { return FX1; }
  void SetX1(double Value) override { FX1 = Value; }
  double GetY1() override { return FY1; }
  void SetY1(double Value) override { FY1 = Value; }
  double GetZ1() override { return FZ1; }
  void SetZ1(double Value) override { FZ1 = Value; }
  double GetX2() override { return FX2; }
  void SetX2(double Value) override { FX2 = Value; }
  double GetY2() override { return FY2; }
  void SetY2(double Value) override { FY2 = Value; }
  double GetZ2() override { return FZ2; }
  void SetZ2(double Value) override { FZ2 = Value; }
  IPtr<IDXFLine> Clone() override;

 protected:
  double FX1 = 0, FY1 = 0, FZ1 = 0, FX2 = 0, FY2 = 0, FZ2 = 0;
};

// The vertex list is shared with whoever gave it.
class TDXFPolyline : public TDXFObjectOfLayer, public virtual IDXFPolyline {
 public:
  TDXFPolyline(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
               bool IsVisible, const IPtr<IDXFVectorList>& PointList);
  TDXFPolyline(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible,
               const IPtr<IDXFVectorList>& PointList);
  TDXFPolyline(const IPtr<TEntityTag>& Tag, const IPtr<IDXFVectorList>& PointList);
  RV_INTERFACES(TDXFObjectOfLayer, IDXFPolyline)

  IPtr<IDXFVectorList> GetPointList() override { return FPointList; }
  void SetPointList(const IPtr<IDXFVectorList>& Value) override { FPointList = Value; }
  // A polyline without a vertex list gives a clone without one.
  IPtr<IDXFPolyline> Clone() override;

 protected:
  IPtr<IDXFVectorList> FPointList;
};

class TDXFCircle : public TDXFPoint, public virtual IDXFCircle {
 public:
  TDXFCircle(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
             bool IsVisible, double X, double Y, double Z, double R);
  TDXFCircle(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, double X, double Y,
             double Z, double R);
  TDXFCircle(const IPtr<TEntityTag>& Tag, double X, double Y, double Z, double R);
  RV_INTERFACES(TDXFPoint, IDXFCircle)

  double GetR() override { return FR; }
  void SetR(double Value) override { FR = Value; }
  IPtr<IDXFCircle> CloneCircle() override;

 private:
  double FR = 0;
};

class TDXFText : public TDXFLine, public virtual IDXFText {
 public:
  TDXFText(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
           bool IsVisible, const std::string& StyleName, const IPtr<IDXFStyle>& Style, double X1, double Y1,
           double Z1, double X2, double Y2, double Z2, double TextHeight, const std::string& Text);
  TDXFText(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible,
           const std::string& StyleName, double X1, double Y1, double Z1, double X2, double Y2, double Z2,
           double TextHeight, const std::string& Text);
  TDXFText(const IPtr<TEntityTag>& Tag, const std::string& StyleName, const IPtr<IDXFStyle>& Style, double X1,
           double Y1, double Z1, double X2, double Y2, double Z2, double TextHeight, const std::string& Text);
  RV_INTERFACES(TDXFLine, IDXFText)

  std::string GetStyleName() override { return FStyleName; }
  void SetStyleName(const std::string& Value) override { FStyleName = Value; }
  IPtr<IDXFStyle> GetStyle() override { return FStyle; }
  void SetStyle(const IPtr<IDXFStyle>& Value) override { FStyle = Value; }
  double GetEntityTextHeight() override { return FEntityTextHeight; }
  void SetEntityTextHeight(double Value) override { FEntityTextHeight = Value; }
  double GetTextHeight() override;
  std::string GetText() override { return FText; }
  void SetText(const std::string& Value) override { FText = Value; }
  IPtr<IDXFText> CloneText() override;

 private:
  std::string FStyleName;
  IPtr<IDXFStyle> FStyle;
  double FEntityTextHeight = 0;
  std::string FText;
};

class TDXFSolid : public TDXFObjectOfLayer, public virtual IDXFSolid {
 public:
  // The corners are shared.
  TDXFSolid(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
            bool IsVisible, int32_t ColorNumber, const IPtr<IDXFVector>& Point1, const IPtr<IDXFVector>& Point2,
            const IPtr<IDXFVector>& Point3, const IPtr<IDXFVector>& Point4);
  TDXFSolid(const IPtr<TEntityTag>& Tag, int32_t ColorNumber, const IPtr<IDXFVector>& Point1,
            const IPtr<IDXFVector>& Point2, const IPtr<IDXFVector>& Point3, const IPtr<IDXFVector>& Point4);
  // Four new corners; a NaN among X4, Y4, Z4 makes the fourth corner the third (a triangle).
  TDXFSolid(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
            bool IsVisible, int32_t ColorNumber, double X1, double Y1, double Z1, double X2, double Y2, double Z2,
            double X3, double Y3, double Z3, double X4, double Y4, double Z4);
  RV_INTERFACES(TDXFObjectOfLayer, IDXFSolid)

  int32_t GetColorNumber() override { return FColorNumber; }
  void SetColorNumber(int32_t Value) override { FColorNumber = Value; }
  IPtr<IDXFVector> GetPoint1() override { return FPoint1; }
  IPtr<IDXFVector> GetPoint2() override { return FPoint2; }
  IPtr<IDXFVector> GetPoint3() override { return FPoint3; }
  IPtr<IDXFVector> GetPoint4() override { return FPoint4; }
  // Through the coordinate constructor, sharing extrusion and layer; a missing corner 1 to 3 gives NaN
  // coordinates, a missing corner 4 the third corner.
  IPtr<IDXFSolid> Clone() override;

 private:
  int32_t FColorNumber = 0;
  IPtr<IDXFVector> FPoint1, FPoint2, FPoint3, FPoint4;
};

// The insert's own extrusion is what GetExtrusion answers; SetExtrusion writes the inherited one, which the
// visibility rule reads.
class TDXFInsert : public TDXFObjectOfLayer, public virtual IDXFInsert {
 public:
  TDXFInsert(const std::string& BlockName, const IPtr<IDXFVector>& Extrusion, const IPtr<IDXFVector>& InsertionPoint,
             const IPtr<IDXFVector>& ScaleFactor, double RotationAngle, double ColSpacing, double RowSpacing,
             int32_t ColCount, int32_t RowCount);
  RV_INTERFACES(TDXFObjectOfLayer, IDXFInsert)

  std::string GetBlockName() override { return FBlockName; }
  void SetBlockName(const std::string& Value) override { FBlockName = Value; }
  IPtr<IDXFVector> GetExtrusion() override { return FInsertExtrusion; }
  IPtr<IDXFVector> GetInsertionPoint() override { return FInsertionPoint; }
  IPtr<IDXFVector> GetScaleFactor() override { return FScaleFactor; }
  double GetRotationAngle() override { return FRotationAngle; }
  void SetRotationAngle(double Value) override { FRotationAngle = Value; }
  double GetColSpacing() override { return FColSpacing; }
  void SetColSpacing(double Value) override { FColSpacing = Value; }
  double GetRowSpacing() override { return FRowSpacing; }
  void SetRowSpacing(double Value) override { FRowSpacing = Value; }
  int32_t GetColCount() override { return FColCount; }
  void SetColCount(int32_t Value) override { FColCount = Value; }
  int32_t GetRowCount() override { return FRowCount; }
  void SetRowCount(int32_t Value) override { FRowCount = Value; }

 private:
  std::string FBlockName;
  IPtr<IDXFVector> FInsertExtrusion, FInsertionPoint, FScaleFactor;
  double FRotationAngle = 0, FColSpacing = 0, FRowSpacing = 0;
  int32_t FColCount = 1, FRowCount = 1;
};

class TDXFLayer : public TInterfacedObject, public virtual IDXFLayer {
 public:
  TDXFLayer(const std::string& Name, int32_t ColorNumber, int32_t Flags)
      : FName(Name), FColorNumber(ColorNumber), FFlags(Flags) {}
  RV_INTERFACES(TInterfacedObject, IDXFLayer)

  std::string GetName() override { return FName; }
  void SetName(const std::string& Value) override { FName = Value; }
  int32_t GetColorNumber() override { return FColorNumber; }
  void SetColorNumber(int32_t Value) override { FColorNumber = Value; }
  int32_t GetFlags() override { return FFlags; }
  void SetFlags(int32_t Value) override { FFlags = Value; }
  bool GetIsVisible() override;

 private:
  std::string FName;
  int32_t FColorNumber = 0;
  int32_t FFlags = 0;
};

class TDXFStyle : public TInterfacedObject, public virtual IDXFStyle {
 public:
  TDXFStyle(const std::string& Name, uint8_t StandardFlag, double TextHeight, double WidthFactor,
            double ObliqueAngle, uint8_t GenerationFlag, double LastHeight, const std::string& PrimaryFontName,
            const std::string& BigFontName)
      : FName(Name), FStandardFlag(StandardFlag), FTextHeight(TextHeight), FWidthFactor(WidthFactor),
        FObliqueAngle(ObliqueAngle), FGenerationFlag(GenerationFlag), FLastHeight(LastHeight),
        FPrimaryFontName(PrimaryFontName), FBigFontName(BigFontName) {}
  RV_INTERFACES(TInterfacedObject, IDXFStyle)

  std::string GetName() override { return FName; }
  void SetName(const std::string& Value) override { FName = Value; }
  uint8_t GetStandardFlag() override { return FStandardFlag; }
  void SetStandardFlag(uint8_t Value) override { FStandardFlag = Value; }
  double GetTextHeight() override { return FTextHeight; }
  void SetTextHeight(double Value) override { FTextHeight = Value; }
  double GetWidthFactor() override { return FWidthFactor; }
  void SetWidthFactor(double Value) override { FWidthFactor = Value; }
  double GetObliqueAngle() override { return FObliqueAngle; }
  void SetObliqueAngle(double Value) override { FObliqueAngle = Value; }
  uint8_t GetGenerationFlag() override { return FGenerationFlag; }
  void SetGenerationFlag(uint8_t Value) override { FGenerationFlag = Value; }
  double GetLastHeight() override { return FLastHeight; }
  void SetLastHeight(double Value) override { FLastHeight = Value; }
  std::string GetPrimaryFontName() override { return FPrimaryFontName; }
  void SetPrimaryFontName(const std::string& Value) override { FPrimaryFontName = Value; }
  std::string GetBigFontName() override { return FBigFontName; }
  void SetBigFontName(const std::string& Value) override { FBigFontName = Value; }

 private:
  std::string FName;
  uint8_t FStandardFlag = 0;
  double FTextHeight = 0, FWidthFactor = 0, FObliqueAngle = 0;
  uint8_t FGenerationFlag = 0;
  double FLastHeight = 0;
  std::string FPrimaryFontName, FBigFontName;
};

class TDXFGeometry : public TInterfacedObject, public virtual IInnerDXFGeometry {
 public:
  // The given lists are shared.
  TDXFGeometry(const IPtr<IDXFPointList>& PointList, const IPtr<IDXFLineList>& LineList,
               const IPtr<IDXFPolylineList>& LWPolylineList, const IPtr<IDXFPolylineList>& PolylineList,
               const IPtr<IDXFCircleList>& CircleList, const IPtr<IDXFTextList>& TextList,
               const IPtr<IDXFTextList>& MTextList, const IPtr<IDXFSolidList>& SolidList,
               const IPtr<IDXFInsertList>& InsertList);
  // Every list unassigned.
  TDXFGeometry() = default;
  RV_INTERFACES(TInterfacedObject, IInnerDXFGeometry, IDXFGeometry)

  // IsListsExists: nine new empty lists; otherwise nine unassigned ones.
  static IPtr<IInnerDXFGeometry> CreateEmpty(bool IsListsExists);

  IPtr<IDXFPointList> GetPointList() override { return FPointList; }
  void SetPointList(const IPtr<IDXFPointList>& Value) override { FPointList = Value; }
  IPtr<IDXFLineList> GetLineList() override { return FLineList; }
  void SetLineList(const IPtr<IDXFLineList>& Value) override { FLineList = Value; }
  IPtr<IDXFPolylineList> GetLWPolylineList() override { return FLWPolylineList; }
  void SetLWPolylineList(const IPtr<IDXFPolylineList>& Value) override { FLWPolylineList = Value; }
  IPtr<IDXFPolylineList> GetPolylineList() override { return FPolylineList; }
  void SetPolylineList(const IPtr<IDXFPolylineList>& Value) override { FPolylineList = Value; }
  IPtr<IDXFCircleList> GetCircleList() override { return FCircleList; }
  void SetCircleList(const IPtr<IDXFCircleList>& Value) override { FCircleList = Value; }
  IPtr<IDXFTextList> GetTextList() override { return FTextList; }
  void SetTextList(const IPtr<IDXFTextList>& Value) override { FTextList = Value; }
  IPtr<IDXFTextList> GetMTextList() override { return FMTextList; }
  void SetMTextList(const IPtr<IDXFTextList>& Value) override { FMTextList = Value; }
  IPtr<IDXFSolidList> GetSolidList() override { return FSolidList; }
  void SetSolidList(const IPtr<IDXFSolidList>& Value) override { FSolidList = Value; }
  IPtr<IDXFInsertList> GetInsertList() override { return FInsertList; }
  void SetInsertList(const IPtr<IDXFInsertList>& Value) override { FInsertList = Value; }

 private:
  IPtr<IDXFPointList> FPointList;
  IPtr<IDXFLineList> FLineList;
  IPtr<IDXFPolylineList> FLWPolylineList, FPolylineList;
  IPtr<IDXFCircleList> FCircleList;
  IPtr<IDXFTextList> FTextList, FMTextList;
  IPtr<IDXFSolidList> FSolidList;
  IPtr<IDXFInsertList> FInsertList;
};

class TDXFBlock : public TDXFGeometry, public virtual IDXFBlock {
 public:
  TDXFBlock(const IPtr<IDXFPointList>& PointList, const IPtr<IDXFLineList>& LineList,
            const IPtr<IDXFPolylineList>& LWPolylineList, const IPtr<IDXFPolylineList>& PolylineList,
            const IPtr<IDXFCircleList>& CircleList, const IPtr<IDXFTextList>& TextList,
            const IPtr<IDXFTextList>& MTextList, const IPtr<IDXFSolidList>& SolidList,
            const IPtr<IDXFInsertList>& InsertList, const std::string& Handle, const std::string& Name,
            const std::string& LayerName, uint32_t Flags, int32_t ColorNumber, const IPtr<IDXFVector>& BasePoint);
  TDXFBlock() = default;
  RV_INTERFACES(TDXFGeometry, IDXFBlock)

  // No lists, empty texts, flags 0, colour 256 (by layer), no base point: the BLOCKS reader fills it.
  static IPtr<IDXFBlock> CreateEmpty();

  std::string GetHandle() override { return FHandle; }
  void SetHandle(const std::string& Value) override { FHandle = Value; }
  std::string GetName() override { return FName; }
  void SetName(const std::string& Value) override { FName = Value; }
  std::string GetLayerName() override { return FLayerName; }
  void SetLayerName(const std::string& Value) override { FLayerName = Value; }
  uint32_t GetFlags() override { return FFlags; }
  void SetFlags(uint32_t Value) override { FFlags = Value; }
  int32_t GetColorNumber() override { return FColorNumber; }
  void SetColorNumber(int32_t Value) override { FColorNumber = Value; }
  IPtr<IDXFVector> GetBasePoint() override { return FBasePoint; }
  void SetBasePoint(const IPtr<IDXFVector>& Value) override { FBasePoint = Value; }

 private:
  std::string FHandle, FName, FLayerName;
  uint32_t FFlags = 0;
  int32_t FColorNumber = 256;
  IPtr<IDXFVector> FBasePoint;
};

class TDXFBlockTransformation : public TInterfacedObject, public virtual IDXFBlockTransformation {
 public:
  TDXFBlockTransformation(const IPtr<IDXFVector>& InsertPoint, const IPtr<IDXFVector>& BasePoint,
                          const IPtr<IDXFVector>& ScaleFactor, double Angle,
                          const IPtr<IDXFBlockTransformation>& Next)
      : FInsertPoint(InsertPoint), FBasePoint(BasePoint), FScaleFactor(ScaleFactor), FAngle(Angle), FNext(Next) {}
  RV_INTERFACES(TInterfacedObject, IDXFBlockTransformation)

  IPtr<IDXFVector> GetInsertPoint() override { return FInsertPoint; }
  void SetInsertPoint(const IPtr<IDXFVector>& Value) override { FInsertPoint = Value; }
  IPtr<IDXFVector> GetBasePoint() override { return FBasePoint; }
  void SetBasePoint(const IPtr<IDXFVector>& Value) override { FBasePoint = Value; }
  IPtr<IDXFVector> GetScaleFactor() override { return FScaleFactor; }
  void SetScaleFactor(const IPtr<IDXFVector>& Value) override { FScaleFactor = Value; }
  double GetAngle() override { return FAngle; }
  void SetAngle(double Value) override { FAngle = Value; }
  IPtr<IDXFBlockTransformation> GetNext() override { return FNext; }
  void SetNext(const IPtr<IDXFBlockTransformation>& Value) override { FNext = Value; }
  IPtr<IDXFBlockTransformation> Clone() override;

 private:
  IPtr<IDXFVector> FInsertPoint, FBasePoint, FScaleFactor;
  double FAngle = 0;
  IPtr<IDXFBlockTransformation> FNext;
};

// One link: minus the base point, rotation by the angle (degrees) about Z, scaling per axis, plus the insert
// point. A NaN coordinate answers False and leaves the outputs as they are; a link without insert point,
// base point or scale factor (or no link) answers False with NaN outputs.
bool TransformPoint(const IPtr<IDXFBlockTransformation>& T, double X, double Y, double Z, double& OutX,
                    double& OutY, double& OutZ);
// The point through every link from Chain outwards. NaN outputs and False for a NaN coordinate; False and the
// values reached so far when a link fails; an unassigned chain leaves the point as it is.
bool TransformByChain(const IPtr<IDXFBlockTransformation>& Chain, double X, double Y, double Z, double& OutX,
                      double& OutY, double& OutZ);

// A point of the Ext point list.
class TExtPoint : public TDXFPoint {
 public:
  using TDXFPoint::TDXFPoint;
  // Layer data (the same extrusion object) and coordinates of any point.
  explicit TExtPoint(const IPtr<IDXFPoint>& Point);
};

class TExtLine : public TDXFObjectOfLayer, public virtual IExtLine {
 public:
  TExtLine(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, int32_t Point1Index,
           int32_t Point2Index);
  TExtLine(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
           bool IsVisible, int32_t Point1Index, int32_t Point2Index);
  TExtLine(const IPtr<TEntityTag>& Tag, int32_t Point1Index, int32_t Point2Index);
  RV_INTERFACES(TDXFObjectOfLayer, IExtLine)

  int32_t GetPoint1Index() override { return FPoint1Index; }
  void SetPoint1Index(int32_t Value) override { FPoint1Index = Value; }
  int32_t GetPoint2Index() override { return FPoint2Index; }
  void SetPoint2Index(int32_t Value) override { FPoint2Index = Value; }
  bool IsEqual(int32_t Point1Index, int32_t Point2Index) override;
  bool IsEqual(const IPtr<IExtLine>& Line) override;

 private:
  int32_t FPoint1Index = 0, FPoint2Index = 0;
};

class TExtPolyline : public TDXFPolyline, public virtual IExtPolyline {
 public:
  TExtPolyline(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
               bool IsVisible, const IPtr<IDXFVectorList>& PointList, bool IsClosed, uint32_t FillColor)
      : TDXFPolyline(LayerName, Layer, Extrusion, IsVisible, PointList), FIsClosed(IsClosed), FFillColor(FillColor) {}
  RV_INTERFACES(TDXFPolyline, IExtPolyline)

  bool GetIsClosed() override { return FIsClosed; }
  void SetIsClosed(bool Value) override { FIsClosed = Value; }
  uint32_t GetFillColor() override { return FFillColor; }
  void SetFillColor(uint32_t Value) override { FFillColor = Value; }

 private:
  bool FIsClosed = false;
  uint32_t FFillColor = 0;
};

class TExtGeometry : public TInterfacedObject, public virtual IExtGeometry {
 public:
  // Converts the entities of Geometry (its insert list is not read); an unassigned geometry or list counts as
  // empty.
  explicit TExtGeometry(const IPtr<IDXFGeometry>& Geometry);
  RV_INTERFACES(TInterfacedObject, IExtGeometry)

  IPtr<IDXFPointList> GetPointList() override { return FPointList; }
  IPtr<IExtLineList> GetLineList() override { return FLineList; }
  IPtr<IExtPolylineList> GetPolylineList() override { return FPolylineList; }
  IPtr<IDXFCircleList> GetCircleList() override { return FCircleList; }
  IPtr<IDXFTextList> GetTextList() override { return FTextList; }
  void SetPointList(const IPtr<IDXFPointList>& Value) { FPointList = Value; }
  void SetLineList(const IPtr<IExtLineList>& Value) { FLineList = Value; }

  // Raises ECEInvalidValue, changing nothing, when a point or segment is unassigned or a segment names a
  // point that is not in the list.
  void DeleteDuplicates(double PointDistance) override;
  void DeleteDuplicates() override { DeleteDuplicates(0); }

 private:
  void AddPolylines(const IPtr<IDXFPolylineList>& Polylines);

  IPtr<IDXFPointList> FPointList;
  IPtr<IExtLineList> FLineList;
  IPtr<IExtPolylineList> FPolylineList;
  IPtr<IDXFCircleList> FCircleList;
  IPtr<IDXFTextList> FTextList;
};

// The fill colour of an outline made from a solid: a negative number (a switched-off layer's colour) is
// taken by its magnitude, and any other number outside 1..255 gives colour 7.
uint32_t SolidFillColor(int32_t ColorNumber);

}  // namespace dxf
