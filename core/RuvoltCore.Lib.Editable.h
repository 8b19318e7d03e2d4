// Wider views of core objects for the code that builds them (the borehole data fills the jet layers of
// virtual boreholes through these).
#pragma once

#include <cstdint>

#include "Common.Lists.h"
#include "RuvoltCore.Lib.h"

namespace core {

// Setters store without events.
struct IBoreholeJetLayerEditable : virtual IBoreholeJetLayer {
  static constexpr TGUID IID = guid("{699AEE47-92DE-4CB2-ADAD-F536E4368C0D}");
  virtual void SetH1(double Value) = 0;
  virtual void SetH2(double Value) = 0;
  virtual void SetSoilID(int32_t Value) = 0;
  // IDs of the jet-grouting fields acting in the layer, and one share per ID in the same order.
  virtual IPtr<common::IIntegerList> GetJFIDList() = 0;
  virtual IPtr<common::IDoubleList> GetCoefList() = 0;
};

struct IBoreholeJetEditable : virtual IBoreholeJet {
  static constexpr TGUID IID = guid("{8537655B-6B28-4D53-826F-79F6FE4A619F}");
  virtual IPtr<IBoreholeJetLayerList> GetJetLayerList() = 0;
};


// The writers' view of a results jet field (the jet stage of the calculation).
struct IResultsJetFieldEditable : virtual IResultsJetField {
  static constexpr TGUID IID = guid("{C5BEB704-341C-5939-A951-49FC7CF3A307}");
  virtual void SetSourceJetField(const IPtr<IJetField>& Value) = 0;
  virtual void SetIsComplex(bool Value) = 0;
  virtual void SetTrianglePileArea(int32_t SoilIndex, int32_t TriangleIndex, const common::TLTriangleValue& Value) = 0;
  virtual void SetTriangleCellArea(int32_t TriangleIndex, double Value) = 0;
  virtual void SetPileBorehole(int32_t PointIndex, const IPtr<IBorehole>& Value) = 0;
  // Takes PointCount points and TriangleCount triangles and sizes the value arrays (SoilLayerCount pile-area
  // rows); entries that exist keep their values, new ones are zero.
  virtual void SetData(const common::TLPoint* PointArr, int32_t PointCount, const common::TLTriangle* TriangleArr,
                       int32_t TriangleCount, int32_t SoilLayerCount) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Results root

struct IResultsAreaList;
struct IResultsPlateList;

// The results root as the core writes it (the project, the driver, the plate solvers, the repairer).
struct IResultsEditable : virtual IResults {
  static constexpr TGUID IID = guid("{A6AF4C5F-CAAB-56E0-90F4-8EC881E997E1}");
  virtual void SetIsValid(bool Value) = 0;
  // Stored as given (nil allowed).
  virtual void SetEvents(const IPtr<ISchemeCheckerEventList>& Value) = 0;
  // The lists themselves; writers clear and fill them.
  virtual IPtr<IResultsAreaList> GetAreaList() = 0;
  virtual IPtr<IResultsPlateList> GetPlateList() = 0;
  virtual IPtr<IResultsJetFieldList> GetJetFieldList() = 0;
  virtual void SetCalcResult(TCalcResult Value) = 0;
  virtual void Clear(bool IsWithEvents) = 0;
};


// ---------------------------------------------------------------------------------------------------------
// Writable views of the results containers of the calculation areas

struct IResultsMeshSideEditable : virtual IResultsMeshSide {
  static constexpr TGUID IID = guid("{293F8E57-882E-5562-BAB4-DFB80F8CEBD9}");
  virtual void SetPolygonIndex(int32_t Value) = 0;
  virtual void SetPoint1Index(int32_t Value) = 0;
  virtual void SetPoint2Index(int32_t Value) = 0;
  virtual void SetNodeIndex(int32_t Index, int32_t Value) = 0;
  // Entries added by growing are -1.
  virtual void SetNodeCount(int32_t Value) = 0;
  // False when Node1Index is not on the side. When Node2Index is the node just after (or just before) the
  // first Node1Index, cyclically, NodeNewIndex is inserted between the two.
  virtual bool InsertNode(int32_t Node1Index, int32_t Node2Index, int32_t NodeNewIndex) = 0;
};

struct IResultsMeshSideList : virtual common::IInterfacedList<IResultsMeshSide> {
  static constexpr TGUID IID = guid("{E3B82F7D-AA84-5AD6-8B5F-A836C5C09B65}");
  // A new side (indices -1, no nodes); not added.
  virtual IPtr<IResultsMeshSide> CreateNew() = 0;
  virtual IPtr<IResultsMeshSide> AddNew() = 0;
};

struct IResultsMeshEditable : virtual IResultsMesh {
  static constexpr TGUID IID = guid("{EFFD316B-18BF-5BF4-AB91-787CA3BEA005}");
  virtual void SetPoint(int32_t Index, const common::TLPoint& Value) = 0;
  virtual void SetSurfaceCoef(int32_t Index, double Value) = 0;
  // Nodes and surface coefficients together; new entries are zero.
  virtual void SetPointCount(int32_t Value) = 0;
  // New triangles are all zero.
  virtual void SetElemCount(int32_t Value) = 0;
  // Appends new sides or deletes those from index Value on.
  virtual void SetSideCount(int32_t Value) = 0;
  virtual IPtr<IResultsMeshSideList> GetSideList() = 0;
  virtual void SetSpecialVertexID(int32_t Index, int32_t Value) = 0;
  virtual void SetSpecialVertexCount(int32_t Value) = 0;
  // Removes the triangles of area at most 1e-12 m²; the others keep their order, the nodes stay.
  virtual void ClearEmptyElems() = 0;
};

struct IResultsGeometryEditable : virtual IResultsGeometry {
  static constexpr TGUID IID = guid("{7F1D6225-32B8-52B6-87AA-E22A3634181E}");
  virtual void SetPlateIndex(int32_t Value) = 0;
  virtual IPtr<common::IKVPolygonList> GetPolygonList() = 0;
  virtual IPtr<common::IKVPointList> GetSpecialVertexList() = 0;
  // Appends a special vertex at (X, Y) for pile PileIndex of jet field FieldIndex.
  virtual void AddPileVertex(double X, double Y, int32_t FieldIndex, int32_t PileIndex) = 0;
  virtual void SetUsedHc(double Value) = 0;
};

struct IResultsGeologyEditable : virtual IResultsGeology {
  static constexpr TGUID IID = guid("{FE444BBB-7E27-526F-A10A-E7ABC9E467D4}");
  virtual IPtr<IBoreholeList> GetBoreholeList() = 0;
  virtual IPtr<IBoreholeList> GetInitBoreholeList() = 0;
};

struct IResultsAreaBoundaryConditionsEditable : virtual IResultsAreaBoundaryConditions {
  static constexpr TGUID IID = guid("{13CEBC70-9DEC-5026-9B6C-D7E9E332AD30}");
  virtual void SetNodeIndex(int32_t Index, int32_t Value) = 0;
  virtual void SetBCType(int32_t Index, TBoundaryConditionType Value) = 0;
  virtual void SetValue(int32_t Index, double Value) = 0;
  // Records added by growing: node -1, bctUZ, NaN.
  virtual void SetCount(int32_t Value) = 0;
  // Replaces the value of the first record of the same node and type, or appends a record.
  virtual void SetBC(int32_t NodeIndex, TBoundaryConditionType BCType, double Value) = 0;
};

struct IResultsSimpleLoadEditable : virtual IResultsSimpleLoad {
  static constexpr TGUID IID = guid("{491C4485-EE18-592F-9FCD-48AD5355B353}");
  virtual IPtr<IPointLoadList> GetPointLoadList() = 0;
  virtual IPtr<ILinearLoadList> GetLinearLoadList() = 0;
  virtual IPtr<IResultsSurfaceLinearLoadList> GetSurfaceLinearLoadList() = 0;
  virtual IPtr<IResultsLinearLoadList> GetElemLinearLoadList() = 0;
  virtual IPtr<IAreaLoadList> GetAreaLoadList() = 0;
  virtual IPtr<IResultsAreaLoadList> GetElemAreaLoadList() = 0;
};

struct IResultsSurfaceLinearLoadEditable : virtual IResultsSurfaceLinearLoad {
  static constexpr TGUID IID = guid("{2D87A2AA-EC99-593B-B1E6-EE6871BD9C57}");
  virtual void SetElemID(int32_t Index, int32_t Value) = 0;
  virtual void SetPointID(int32_t Index, int32_t Value) = 0;
  virtual void SetSigma(int32_t Index, double Value) = 0;
  // Element IDs to Value, point IDs and pressures to 3 * Value; new entries 0.
  virtual void SetElemCount(int32_t Value) = 0;
};

struct IResultsLinearLoadEditable : virtual IResultsLinearLoad {
  static constexpr TGUID IID = guid("{792B12D2-29B8-5548-A6B6-E33C671F222B}");
  // New records all zero.
  virtual void SetElemCount(int32_t Value) = 0;
  virtual void SetElemID(int32_t Index, int32_t Value) = 0;
  virtual void SetPoint1R(int32_t Index, const common::TLPoint& Value) = 0;
  virtual void SetPoint2R(int32_t Index, const common::TLPoint& Value) = 0;
  virtual void SetPoint1L(int32_t Index, const common::TBaricentricCoordinates& Value) = 0;
  virtual void SetPoint2L(int32_t Index, const common::TBaricentricCoordinates& Value) = 0;
  virtual void SetForce1(int32_t Index, double Value) = 0;
  virtual void SetForce2(int32_t Index, double Value) = 0;
  virtual void SetLength(int32_t Index, double Value) = 0;
  virtual void SetBound(int32_t Index, int32_t Value) = 0;
};

struct IResultsAreaLoadEditable : virtual IResultsAreaLoad {
  static constexpr TGUID IID = guid("{A8CFDD29-717C-5F87-A8B3-9DD81D4B1B39}");
  // Lengthens the flags when needed (new flags False); a negative index raises ECEInvalidValue.
  virtual void SetIsElemUsed(int32_t ElemIndex, bool Value) = 0;
  virtual void SetZ(double Value) = 0;
  virtual void SetValue(double Value) = 0;
  // A new area load with the same flags, Z and Value.
  virtual IPtr<IResultsAreaLoadEditable> Clone() = 0;
};

struct IResultsDistLoadEditable : virtual IResultsDistLoad {
  static constexpr TGUID IID = guid("{B1397B46-2535-5671-B5F0-E90F27812856}");
  virtual void SetPoint(int32_t Index, const common::TLPoint& Value) = 0;
  // New nodes (0, 0).
  virtual void SetPointCount(int32_t Value) = 0;
  virtual void SetElem(int32_t Index, const TLoadElem& Value) = 0;
  // New triangles all zero.
  virtual void SetElemCount(int32_t Value) = 0;
};

struct IResultsFlatDistLoadEditable : virtual IResultsFlatDistLoad {
  static constexpr TGUID IID = guid("{AA33EC3D-87C8-57C0-8CF1-58D4013A823D}");
  // New pressures 0.
  virtual void SetSigmaCount(int32_t Value) = 0;
  virtual void SetZ(double Value) = 0;
};

struct IHcDataEditable : virtual IHcData {
  static constexpr TGUID IID = guid("{9E5232B7-EA9F-55D5-857A-6A1DF8A9F6A0}");
  virtual void SetHcCondition(TlsHcCondition Value) = 0;
  virtual void SetHcMain(double Value) = 0;
  virtual void SetHcMin(double Value) = 0;
  virtual void SetHcStrong(double Value) = 0;
  virtual void SetHcWeakFoot(double Value) = 0;
  virtual void SetHcWeakCondition(double Value) = 0;
  virtual void SetHcSetting(double Value) = 0;
  virtual void SetHc(double Value) = 0;
};

struct ILayerwiseSummationLayerEditable : virtual ILayerwiseSummationLayer {
  static constexpr TGUID IID = guid("{72D6C97C-E498-517B-9B7F-41CFC65EED31}");
  virtual void SetH1(double Value) = 0;
  virtual void SetH2(double Value) = 0;
  virtual void SetG(double Value) = 0;
  virtual void SetE(double Value) = 0;
  virtual void SetSzp1(double Value) = 0;
  virtual void SetSzp2(double Value) = 0;
  virtual void SetSzg1(double Value) = 0;
  virtual void SetSzg2(double Value) = 0;
  virtual void SetKSzg1(double Value) = 0;
  virtual void SetKSzg2(double Value) = 0;
  virtual void SetSzgamma1(double Value) = 0;
  virtual void SetSzgamma2(double Value) = 0;
  virtual void SetDS(double Value) = 0;
  virtual void SetS(double Value) = 0;
};

// The settlement table of a node, sub-layers from the top down.
struct ILayerwiseSummationLayerList : virtual common::IInterfacedList<ILayerwiseSummationLayer> {
  static constexpr TGUID IID = guid("{EBBF227E-F477-574A-863A-B6ACD7939193}");
  // The sub-layer in which the compressible zone ends; -1 when not set.
  virtual int32_t GetHcLayerIndex() = 0;
  virtual void SetHcLayerIndex(int32_t Value) = 0;
  // S of the sub-layer at HcLayerIndex; 0 when that index is outside the table.
  virtual double GetS() = 0;
  // The first sub-layer holding depth H (bounds included); -1 above the table or for an empty table; the
  // last sub-layer below the table and for NaN.
  virtual int32_t GetIndexByH(double H) = 0;
  // An empty sub-layer (all NaN); CreateNew does not add it.
  virtual IPtr<ILayerwiseSummationLayer> CreateNew() = 0;
  virtual IPtr<ILayerwiseSummationLayer> AddNew() = 0;
};

struct IResultsSoilNodeEditable : virtual IResultsSoilNode {
  static constexpr TGUID IID = guid("{D52813A2-3BF1-5172-9C97-EE5B529744AC}");
  virtual void SetIsValid(bool Value) = 0;
  virtual void SetSettlement(double Value) = 0;
};

struct IResultsSoilNodeLayerwiseSummationEditable : virtual IResultsSoilNodeLayerwiseSummation {
  static constexpr TGUID IID = guid("{FD23D057-C12A-572E-B156-9678CD841BCB}");
  virtual IPtr<ILayerwiseSummationLayerList> GetLayerList() = 0;
  virtual void SetAddS(double Value) = 0;
};

struct IResultsSoilNodeLayerwiseSummationPileFoundationEditable : virtual IResultsSoilNodeLayerwiseSummationEditable {
  static constexpr TGUID IID = guid("{2392C2D0-4245-5540-9927-BA8C66663220}");
  double GetSef() override = 0;
  virtual double GetSp() = 0;
  virtual void SetSp(double Value) = 0;
  virtual double GetSc() = 0;
  virtual void SetSc(double Value) = 0;
};

struct IResultsSoilNodeList : virtual common::IInterfacedList<IResultsSoilNode> {
  static constexpr TGUID IID = guid("{834F12C0-B9B7-5B53-89A0-30E7BE3474CB}");
  // The most specific kind the node offers; ECEInvalidValue for nil.
  virtual TResultsSoilNodeType TypeOf(const IPtr<IResultsSoilNode>& ResultsSoilNode) = 0;
  // An empty node of that kind; not added. ECEInvalidValue for a value outside the enumeration.
  virtual IPtr<IResultsSoilNode> CreateNew(TResultsSoilNodeType ResultsSoilNodeType) = 0;
  virtual IPtr<IResultsSoilNode> AddNew(TResultsSoilNodeType ResultsSoilNodeType) = 0;
};

struct IResultsSoilEditable : virtual IResultsSoil {
  static constexpr TGUID IID = guid("{3B66AFE6-7811-58A7-A233-623462C85B7A}");
  virtual IPtr<IResultsSoilNodeList> GetSoilNodeList() = 0;
};

struct IResultsPileEditable : virtual IResultsPile {
  static constexpr TGUID IID = guid("{A77051E0-1CDD-5B6D-AE50-E12BE35313EB}");
  virtual void SetAreaID(int32_t Value) = 0;
  virtual void SetPileID(int32_t Index, int32_t Value) = 0;
  virtual void SetK(int32_t Index, double Value) = 0;
  // New records are zero.
  virtual void SetPileCount(int32_t Value) = 0;
  virtual bool SetPileData(int32_t Index, int32_t PileID, double K) = 0;
};

// The writers' view of the area data: array sizes and the arrays themselves (nil when empty).
struct IResultsAreaDataEditable : virtual IResultsAreaData {
  static constexpr TGUID IID = guid("{07E2299E-8077-5B8C-B43D-848D339EC57A}");
  // Entries added by growing are NaN (three NaN for the element arrays).
  virtual void SetNodeCount(int32_t Value) = 0;
  virtual void SetElemCount(int32_t Value) = 0;
  virtual void SetPileCount(int32_t Value) = 0;
  virtual double* GetSpArray() = 0;
  virtual double* GetSgArray() = 0;
  virtual double* GetPArray() = 0;
  virtual double* GetKgArray() = 0;
  virtual double* GetHcArray() = 0;
  virtual double* GetFiXArray() = 0;
  virtual double* GetFiYArray() = 0;
  virtual double* GetSpfefArray() = 0;
  virtual double* GetSpfpArray() = 0;
  virtual double* GetSpfcArray() = 0;
  virtual TElemValue* GetQEps1Array() = 0;
  virtual TElemValue* GetQEps2Array() = 0;
  virtual TElemValue* GetQEps3Array() = 0;
  virtual TElemValue* GetMxArray() = 0;
  virtual TElemValue* GetMyArray() = 0;
  virtual TElemValue* GetMxyArray() = 0;
  virtual TElemValue* GetSigXtArray() = 0;
  virtual TElemValue* GetSigXbArray() = 0;
  virtual TElemValue* GetSigYtArray() = 0;
  virtual TElemValue* GetSigYbArray() = 0;
  virtual TElemValue* GetSigXYtArray() = 0;
  virtual TElemValue* GetSigXYbArray() = 0;
  virtual double* GetPileKArray() = 0;
  virtual double* GetPileSArray() = 0;
  virtual double* GetPileFArray() = 0;
};

// The stored iterations of an area, in iteration order.
struct IResultsAreaDataEditableList : virtual common::IInterfacedList<IResultsAreaDataEditable> {
  static constexpr TGUID IID = guid("{B6334B6D-922D-55FB-ABC6-AFB4058C5D16}");
  virtual IPtr<IResultsAreaDataEditable> CreateNew() = 0;
  virtual IPtr<IResultsAreaDataEditable> AddNew() = 0;
  // A new list holding the same data objects.
  virtual IPtr<IResultsAreaDataEditableList> Clone() = 0;
};

struct IResultsAreaEditable : virtual IResultsArea {
  static constexpr TGUID IID = guid("{5CB63C29-3D71-5C1C-8A75-9FD61BB3E1FE}");
  // Replaces the mesh (an object that is not an editable mesh raises EIntfCastError).
  virtual void SetMesh(const IPtr<IResultsMesh>& Value) = 0;
  virtual void SetFlatLoad(const IPtr<IResultsFlatDistLoad>& Value) = 0;
  virtual IPtr<IResultsAreaDataEditable> GetDataE() = 0;
  virtual IPtr<IResultsAreaDataEditableList> GetSubDataList() = 0;
  virtual IPtr<IResultsAreaBoundaryConditionsEditable> GetBoundaryConditionsE() = 0;
};

struct IResultsAreaList : virtual common::IInterfacedList<IResultsArea> {
  static constexpr TGUID IID = guid("{DE394F0C-3703-5070-83AE-92BED86232D5}");
  virtual IPtr<IResultsArea> CreateNewArea() = 0;
  virtual IPtr<IResultsPlateArea> CreateNewPlateArea() = 0;
  virtual IPtr<IResultsArea> AddNewArea() = 0;
  virtual IPtr<IResultsPlateArea> AddNewPlateArea() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Writable views of result plates and result fields

struct IResultsPlatePreCalcEditable : virtual IResultsPlatePreCalc {
  static constexpr TGUID IID = guid("{49D798A7-365C-579A-A43B-96BEAA29852A}");
  virtual void SetAreaID(int32_t AreaIDIndex, int32_t Value) = 0;
  // Entries kept, new entries 0.
  virtual void SetAreaIDCount(int32_t Value) = 0;
  virtual void SetArea(double Value) = 0;
  virtual void SetSx(double Value) = 0;
  virtual void SetSy(double Value) = 0;
  virtual void SetXc(double Value) = 0;
  virtual void SetYc(double Value) = 0;
  virtual void SetFz0(double Value) = 0;
  virtual void SetMx0(double Value) = 0;
  virtual void SetMy0(double Value) = 0;
};

struct IResultsPlateEditable : virtual IResultsPlate {
  static constexpr TGUID IID = guid("{1855CE09-EEED-5FEA-A2BB-9BDFE96601A8}");
  // The same object as GetPreCalc.
  virtual IPtr<IResultsPlatePreCalcEditable> GetPreCalcE() = 0;
  virtual void SetPlateType(TPlateType Value) = 0;
  // Kept as the editable mesh (a mesh without that view raises EIntfCastError); nil clears the mesh.
  virtual void SetMesh(const IPtr<IResultsMesh>& Value) = 0;
  virtual void SetPiles(const IPtr<IResultsPileList>& Value) = 0;
  virtual void SetUz0(double Value) = 0;
  virtual void SetFiX(double Value) = 0;
  virtual void SetFiY(double Value) = 0;
  virtual void SetFz(double Value) = 0;
  virtual void SetMx(double Value) = 0;
  virtual void SetMy(double Value) = 0;
};

struct IResultsField2DEditable : virtual IResultsField2D {
  static constexpr TGUID IID = guid("{11E1E294-3F36-527E-8855-6235FA9D8192}");
  virtual void SetValue(int32_t Index, double Value) = 0;
  // Writes the flat array when flatable, else the plain one.
  virtual void SetFlatValue(int32_t Index, double Value) = 0;
  // Both arrays get 3 * Value entries (new entries 0).
  virtual void SetElemCount(int32_t Value) = 0;
  virtual void SetIsFlatable(bool Value) = 0;
  // Empties both arrays; IsFlatable is kept.
  virtual void Clear() = 0;
};

struct IResultsPileField2DEditable : virtual IResultsPileField2D {
  static constexpr TGUID IID = guid("{1B2FE64A-6998-551A-BBBB-16457FCC7368}");
  virtual void SetValue(int32_t Index, double Value) = 0;
  virtual void SetPileCount(int32_t Value) = 0;
};

struct IResultsFieldManagerEditable : virtual IResultsFieldManager {
  static constexpr TGUID IID = guid("{0CCC7867-C642-54AF-A33C-CAEC29E26E48}");
  virtual void SetMeshPoint(int32_t Index, const common::TLPoint& Value) = 0;
  virtual void SetMeshPointCount(int32_t Value) = 0;
  virtual void SetPilePoint(int32_t Index, const common::TLPoint& Value) = 0;
  virtual void SetPileDiameter(int32_t Index, double Value) = 0;
  // Points and diameters together.
  virtual void SetPilePointCount(int32_t Value) = 0;
  // Kept iterations keep their field objects; added ones get new empty fields.
  virtual void SetIterCount(int32_t Value) = 0;
  virtual void Clear() = 0;
};


}  // namespace core
