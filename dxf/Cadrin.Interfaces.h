// The DXF library's interfaces: the geometry model of a drawing (vectors, entities on layers, layer and style
// records, entity containers, blocks and block transformations), its typed lists, and the Ext geometry that
// clients take the flattened linework in. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Collections.h"
#include "Common.Interfaces.h"

namespace dxf {

using common::guid;
using common::IInterface;
using common::IInterfacedList;
using common::IPtr;
using common::TGUID;

// A plain triple: a point, a direction (extrusion) or scale factors.
struct IDXFVector : virtual IInterface {
  static constexpr TGUID IID = guid("{A5A87085-7D73-5C6E-A0BD-689EB81E51AA}");
  virtual double GetX() = 0;
  virtual void SetX(double Value) = 0;
  virtual double GetY() = 0;
  virtual void SetY(double Value) = 0;
  virtual double GetZ() = 0;
  virtual void SetZ(double Value) = 0;
  virtual IPtr<IDXFVector> Clone() = 0;
};

struct IDXFVectorList : virtual IInterfacedList<IDXFVector> {
  static constexpr TGUID IID = guid("{9F391D6F-7795-5112-A6B2-E33D744E93FC}");
  // A new list of the clones of the items, in order.
  virtual IPtr<IDXFVectorList> Clone() = 0;
};

// One record of the LAYER table.
struct IDXFLayer : virtual IInterface {
  static constexpr TGUID IID = guid("{A4B0E6DB-4427-5D61-9AB6-4413CF61CB69}");
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& Value) = 0;
  virtual int32_t GetColorNumber() = 0;
  virtual void SetColorNumber(int32_t Value) = 0;
  virtual int32_t GetFlags() = 0;
  virtual void SetFlags(int32_t Value) = 0;
  // Not switched off (colour number not negative), not frozen, not frozen in new viewports.
  virtual bool GetIsVisible() = 0;
};

// One record of the STYLE table.
struct IDXFStyle : virtual IInterface {
  static constexpr TGUID IID = guid("{DD6DF98A-0A38-5511-91B7-658D00B862B2}");
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& Value) = 0;
  virtual uint8_t GetStandardFlag() = 0;
  virtual void SetStandardFlag(uint8_t Value) = 0;
  virtual double GetTextHeight() = 0;
  virtual void SetTextHeight(double Value) = 0;
  virtual double GetWidthFactor() = 0;
  virtual void SetWidthFactor(double Value) = 0;
  virtual double GetObliqueAngle() = 0;
  virtual void SetObliqueAngle(double Value) = 0;
  virtual uint8_t GetGenerationFlag() = 0;
  virtual void SetGenerationFlag(uint8_t Value) = 0;
  virtual double GetLastHeight() = 0;
  virtual void SetLastHeight(double Value) = 0;
  virtual std::string GetPrimaryFontName() = 0;
  virtual void SetPrimaryFontName(const std::string& Value) = 0;
  virtual std::string GetBigFontName() = 0;
  virtual void SetBigFontName(const std::string& Value) = 0;
};

// Base of every entity: its layer, extrusion direction and own visibility flag.
struct IDXFObjectOfLayer : virtual IInterface {
  static constexpr TGUID IID = guid("{877D27E1-AF3E-589E-9433-891E7142D1A9}");
  virtual std::string GetLayerName() = 0;
  virtual void SetLayerName(const std::string& Value) = 0;
  virtual IPtr<IDXFLayer> GetLayer() = 0;
  virtual void SetLayer(const IPtr<IDXFLayer>& Value) = 0;
  virtual IPtr<IDXFVector> GetExtrusion() = 0;
  virtual void SetExtrusion(const IPtr<IDXFVector>& Value) = 0;
  virtual bool GetIsEntityVisible() = 0;
  virtual void SetIsEntityVisible(bool Value) = 0;
  // The entity's flag, its layer's visibility and an extrusion along +Z.
  virtual bool GetIsVisible() = 0;
  // Copies layer name, layer, extrusion (the same objects) and the entity's flag.
  virtual void Assign(const IPtr<IDXFObjectOfLayer>& Source) = 0;
};

struct IDXFPoint : virtual IDXFObjectOfLayer {
  static constexpr TGUID IID = guid("{6DDD5A42-FF03-57B2-AAC5-E8035397C25F}");
  virtual double GetX() = 0;
  virtual void SetX(double Value) = 0;
  virtual double GetY() = 0;
  virtual void SetY(double Value) = 0;
  virtual double GetZ() = 0;
  virtual void SetZ(double Value) = 0;
  // A plain point, whatever the class of this one.
  virtual IPtr<IDXFPoint> Clone() = 0;
  // Each coordinate agrees within Distance (0: the default tolerance); a box test, Z included.
  virtual bool IsNear(const IPtr<IDXFPoint>& Point, double Distance) = 0;
  virtual bool IsNear(double X, double Y, double Z, double Distance) = 0;
  virtual bool IsEqual(const IPtr<IDXFPoint>& Point) = 0;
  virtual bool IsEqual(double X, double Y, double Z) = 0;
};

struct IDXFLine : virtual IDXFObjectOfLayer {
  static constexpr TGUID IID = guid("{544C5B99-1A08-5C6E-81CC-069E273B327A}");
  virtual double GetX1() = 0;
  virtual void SetX1(double Value) = 0;
  virtual double GetY1() = 0;
  virtual void SetY1(double Value) = 0;
  virtual double GetZ1() = 0;
  virtual void SetZ1(double Value) = 0;
  virtual double GetX2() = 0;
  virtual void SetX2(double Value) = 0;
  virtual double GetY2() = 0;
  virtual void SetY2(double Value) = 0;
  virtual double GetZ2() = 0;
  virtual void SetZ2(double Value) = 0;
  // A plain line, whatever the class of this one.
  virtual IPtr<IDXFLine> Clone() = 0;
};

// The vertices in drawing order; no closing side.
struct IDXFPolyline : virtual IDXFObjectOfLayer {
  static constexpr TGUID IID = guid("{6AE96CBC-DB30-5A5D-B148-D2889B5FAFC1}");
  virtual IPtr<IDXFVectorList> GetPointList() = 0;
  virtual void SetPointList(const IPtr<IDXFVectorList>& Value) = 0;
  // A plain polyline with a deep copy of the vertices.
  virtual IPtr<IDXFPolyline> Clone() = 0;
};

// The inherited point is the centre.
struct IDXFCircle : virtual IDXFPoint {
  static constexpr TGUID IID = guid("{CFF60241-55B1-5DCF-8C03-FFD3CB33CB19}");
  virtual double GetR() = 0;
  virtual void SetR(double Value) = 0;
  virtual IPtr<IDXFCircle> CloneCircle() = 0;
};

// The inherited first point is the anchor, the second a point along the baseline.
struct IDXFText : virtual IDXFLine {
  static constexpr TGUID IID = guid("{58EB56C5-A87C-587D-945A-36E24221E8FF}");
  virtual std::string GetStyleName() = 0;
  virtual void SetStyleName(const std::string& Value) = 0;
  virtual IPtr<IDXFStyle> GetStyle() = 0;
  virtual void SetStyle(const IPtr<IDXFStyle>& Value) = 0;
  virtual double GetEntityTextHeight() = 0;
  virtual void SetEntityTextHeight(double Value) = 0;
  // The entity's height when set and not near zero, else the style's, else 0.
  virtual double GetTextHeight() = 0;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& Value) = 0;
  virtual IPtr<IDXFText> CloneText() = 0;
};

// A filled triangle or quadrilateral.
struct IDXFSolid : virtual IDXFObjectOfLayer {
  static constexpr TGUID IID = guid("{5D0B3CD5-A905-531B-A2BE-60D27BD2DE54}");
  virtual int32_t GetColorNumber() = 0;
  virtual void SetColorNumber(int32_t Value) = 0;
  virtual IPtr<IDXFVector> GetPoint1() = 0;
  virtual IPtr<IDXFVector> GetPoint2() = 0;
  virtual IPtr<IDXFVector> GetPoint3() = 0;
  virtual IPtr<IDXFVector> GetPoint4() = 0;
  virtual IPtr<IDXFSolid> Clone() = 0;
};

// A reference to a block, placed once or as a rectangular array.
struct IDXFInsert : virtual IDXFObjectOfLayer {
  static constexpr TGUID IID = guid("{B842C014-4BA9-5F94-9D42-3927794990FE}");
  virtual std::string GetBlockName() = 0;
  virtual void SetBlockName(const std::string& Value) = 0;
  // The extrusion the insert was created with (through this and the inherited interface alike).
  IPtr<IDXFVector> GetExtrusion() override = 0;
  virtual IPtr<IDXFVector> GetInsertionPoint() = 0;
  virtual IPtr<IDXFVector> GetScaleFactor() = 0;
  virtual double GetRotationAngle() = 0;
  virtual void SetRotationAngle(double Value) = 0;
  virtual double GetColSpacing() = 0;
  virtual void SetColSpacing(double Value) = 0;
  virtual double GetRowSpacing() = 0;
  virtual void SetRowSpacing(double Value) = 0;
  virtual int32_t GetColCount() = 0;
  virtual void SetColCount(int32_t Value) = 0;
  virtual int32_t GetRowCount() = 0;
  virtual void SetRowCount(int32_t Value) = 0;
};

struct IDXFPointList : virtual IInterfacedList<IDXFPoint> {
  static constexpr TGUID IID = guid("{F0CA9837-041E-53B3-AF08-A8277C3F6721}");
  // A new list of plain-point clones of the items, in order.
  virtual IPtr<IDXFPointList> Clone() = 0;
};
struct IDXFLineList : virtual IInterfacedList<IDXFLine> {
  static constexpr TGUID IID = guid("{A5D7BD00-5934-5CD2-8D0F-F959A7BC38AA}");
};
struct IDXFPolylineList : virtual IInterfacedList<IDXFPolyline> {
  static constexpr TGUID IID = guid("{48DE8ADD-1402-51A6-8CF6-AF3585FDDD57}");
};
struct IDXFCircleList : virtual IInterfacedList<IDXFCircle> {
  static constexpr TGUID IID = guid("{8FEE7D3A-9B17-5866-A04D-7688F0EE4FB6}");
};
struct IDXFTextList : virtual IInterfacedList<IDXFText> {
  static constexpr TGUID IID = guid("{1953AAFC-8E75-57F2-AF3C-A19F46349074}");
};
struct IDXFSolidList : virtual IInterfacedList<IDXFSolid> {
  static constexpr TGUID IID = guid("{8EC05B20-9D80-5051-B899-2C7443E23F1E}");
};
struct IDXFInsertList : virtual IInterfacedList<IDXFInsert> {
  static constexpr TGUID IID = guid("{BAD6AA59-C56E-563A-A84B-5131A3E4A14F}");
};
struct IDXFLayerList : virtual IInterfacedList<IDXFLayer> {
  static constexpr TGUID IID = guid("{BB1BD1A1-0923-5D36-8797-AD3703EC5440}");
};
struct IDXFStyleList : virtual IInterfacedList<IDXFStyle> {
  static constexpr TGUID IID = guid("{940F563F-DF62-5C66-9CAA-3EE406A3820F}");
};

// The entities of a drawing or a block; read only (solids before MTEXT here).
struct IDXFGeometry : virtual IInterface {
  static constexpr TGUID IID = guid("{8FFBA12B-C521-5619-B088-27C1F28A0E9F}");
  virtual IPtr<IDXFPointList> GetPointList() = 0;
  virtual IPtr<IDXFLineList> GetLineList() = 0;
  virtual IPtr<IDXFPolylineList> GetLWPolylineList() = 0;
  virtual IPtr<IDXFPolylineList> GetPolylineList() = 0;
  virtual IPtr<IDXFCircleList> GetCircleList() = 0;
  virtual IPtr<IDXFTextList> GetTextList() = 0;
  virtual IPtr<IDXFSolidList> GetSolidList() = 0;
  virtual IPtr<IDXFTextList> GetMTextList() = 0;
  virtual IPtr<IDXFInsertList> GetInsertList() = 0;
};

// The readers' view: every list can be replaced.
struct IInnerDXFGeometry : virtual IDXFGeometry {
  static constexpr TGUID IID = guid("{4BF26E5D-B5F9-50FC-85A3-B7D13FB4BBD8}");
  IPtr<IDXFPointList> GetPointList() override = 0;
  virtual void SetPointList(const IPtr<IDXFPointList>& Value) = 0;
  IPtr<IDXFLineList> GetLineList() override = 0;
  virtual void SetLineList(const IPtr<IDXFLineList>& Value) = 0;
  IPtr<IDXFPolylineList> GetLWPolylineList() override = 0;
  virtual void SetLWPolylineList(const IPtr<IDXFPolylineList>& Value) = 0;
  IPtr<IDXFPolylineList> GetPolylineList() override = 0;
  virtual void SetPolylineList(const IPtr<IDXFPolylineList>& Value) = 0;
  IPtr<IDXFCircleList> GetCircleList() override = 0;
  virtual void SetCircleList(const IPtr<IDXFCircleList>& Value) = 0;
  IPtr<IDXFTextList> GetTextList() override = 0;
  virtual void SetTextList(const IPtr<IDXFTextList>& Value) = 0;
  IPtr<IDXFTextList> GetMTextList() override = 0;
  virtual void SetMTextList(const IPtr<IDXFTextList>& Value) = 0;
  IPtr<IDXFSolidList> GetSolidList() override = 0;
  virtual void SetSolidList(const IPtr<IDXFSolidList>& Value) = 0;
  IPtr<IDXFInsertList> GetInsertList() override = 0;
  virtual void SetInsertList(const IPtr<IDXFInsertList>& Value) = 0;
};

// A block definition: its entities and its header.
struct IDXFBlock : virtual IDXFGeometry {
  static constexpr TGUID IID = guid("{6A1ADE6A-C19B-568A-BF13-176309122048}");
  virtual std::string GetHandle() = 0;
  virtual void SetHandle(const std::string& Value) = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& Value) = 0;
  virtual std::string GetLayerName() = 0;
  virtual void SetLayerName(const std::string& Value) = 0;
  virtual uint32_t GetFlags() = 0;
  virtual void SetFlags(uint32_t Value) = 0;
  virtual int32_t GetColorNumber() = 0;
  virtual void SetColorNumber(int32_t Value) = 0;
  virtual IPtr<IDXFVector> GetBasePoint() = 0;
  virtual void SetBasePoint(const IPtr<IDXFVector>& Value) = 0;
};

struct IDXFBlockList : virtual IInterfacedList<IDXFBlock> {
  static constexpr TGUID IID = guid("{8157BE58-0CF3-509C-BEE4-0117308F833E}");
};

// One link of the chain that places a block's contents, innermost insert first.
struct IDXFBlockTransformation : virtual IInterface {
  static constexpr TGUID IID = guid("{D8B75740-7FE7-5304-BD22-102CF03925FB}");
  virtual IPtr<IDXFVector> GetInsertPoint() = 0;
  virtual void SetInsertPoint(const IPtr<IDXFVector>& Value) = 0;
  virtual IPtr<IDXFVector> GetBasePoint() = 0;
  virtual void SetBasePoint(const IPtr<IDXFVector>& Value) = 0;
  virtual IPtr<IDXFVector> GetScaleFactor() = 0;
  virtual void SetScaleFactor(const IPtr<IDXFVector>& Value) = 0;
  virtual double GetAngle() = 0;
  virtual void SetAngle(double Value) = 0;
  virtual IPtr<IDXFBlockTransformation> GetNext() = 0;
  virtual void SetNext(const IPtr<IDXFBlockTransformation>& Value) = 0;
  // A new link sharing the three vectors and the next link.
  virtual IPtr<IDXFBlockTransformation> Clone() = 0;
};

// A straight segment of the Ext geometry, by the indices of its ends in the Ext point list.
struct IExtLine : virtual IDXFObjectOfLayer {
  static constexpr TGUID IID = guid("{82CDD3EA-F937-5ED7-9D7A-B13B515CAA7A}");
  virtual int32_t GetPoint1Index() = 0;
  virtual void SetPoint1Index(int32_t Value) = 0;
  virtual int32_t GetPoint2Index() = 0;
  virtual void SetPoint2Index(int32_t Value) = 0;
  // Joins the same two indices, in either direction.
  virtual bool IsEqual(int32_t Point1Index, int32_t Point2Index) = 0;
  virtual bool IsEqual(const IPtr<IExtLine>& Line) = 0;
};

// A closed, filled outline (made from a SOLID).
struct IExtPolyline : virtual IDXFPolyline {
  static constexpr TGUID IID = guid("{A55F4A0E-10C0-51D9-8474-3DCF26C8BC9E}");
  virtual bool GetIsClosed() = 0;
  virtual void SetIsClosed(bool Value) = 0;
  // Red in the lowest byte, then green and blue.
  virtual uint32_t GetFillColor() = 0;
  virtual void SetFillColor(uint32_t Value) = 0;
};

struct IExtLineList : virtual IInterfacedList<IExtLine> {
  static constexpr TGUID IID = guid("{606DF178-A6C0-5D5F-8ADB-2E0DB51A8F4A}");
};
struct IExtPolylineList : virtual IInterfacedList<IExtPolyline> {
  static constexpr TGUID IID = guid("{270CE864-4F09-5E0B-BF25-7A64DC9EFB07}");
};

// A drawing's linework for clients: one point list, segments by point indices, closed outlines of the solids,
// copies of the circles and texts.
struct IExtGeometry : virtual IInterface {
  static constexpr TGUID IID = guid("{1AB77CE2-B9AC-4498-9709-2D4CB7929F91}");
  virtual IPtr<IDXFPointList> GetPointList() = 0;
  virtual IPtr<IExtLineList> GetLineList() = 0;
  virtual IPtr<IExtPolylineList> GetPolylineList() = 0;
  virtual IPtr<IDXFCircleList> GetCircleList() = 0;
  virtual IPtr<IDXFTextList> GetTextList() = 0;
  // Merges each point into the first earlier surviving point near it (per coordinate within PointDistance,
  // 0: the default tolerance), re-indexes the segments and drops repeated and zero-length ones.
  virtual void DeleteDuplicates(double PointDistance) = 0;
  virtual void DeleteDuplicates() = 0;
};

}  // namespace dxf
