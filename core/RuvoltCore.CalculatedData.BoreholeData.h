// Borehole data: virtual boreholes interpolated between the boreholes of the geology, soil sections along a
// line, the boreholes' triangulation as a read-only mesh, and the split of its flat triangles.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Math.ConvexHull.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "RuvoltCore.CalculatedData.JetLookup.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core {

// Node and triangle arrays shared by reference, never changed after they are handed over.
using TLPointArrayRef = std::shared_ptr<const std::vector<common::TLPoint>>;
using TLTriangleArrayRef = std::shared_ptr<const std::vector<common::TLTriangle>>;

// An immutable triangle mesh. An index outside the counts raises EArgumentOutOfRangeException.
class TSimpleMeshData : public common::TInterfacedObject, public virtual ISimpleMeshData {
 public:
  TSimpleMeshData(TLPointArrayRef APoints, TLTriangleArrayRef ATriangles);
  RV_INTERFACES(TInterfacedObject, ISimpleMeshData)

  // Keeps the two arrays it is given (shared, not copied); an empty reference is an empty array.
  static IPtr<ISimpleMeshData> CreateL(TLPointArrayRef Points, TLTriangleArrayRef Triangles);
  // Copies X and Y of every point and the three point indices of every triangle.
  static IPtr<ISimpleMeshData> Create(const std::vector<common::TPoint2D>& Points,
                                      const std::vector<common::TTriangle>& Triangles);

  common::TLPoint GetPoint(int32_t Index) override;
  int32_t GetPointCount() override { return int32_t(FPoints->size()); }
  common::TLTriangle GetTriangle(int32_t Index) override;
  int32_t GetTriangleCount() override { return int32_t(FTriangles->size()); }

 private:
  TLPointArrayRef FPoints;
  TLTriangleArrayRef FTriangles;
};


// Boreholes at one plan position enter the interpolation once, as the first valid one of them (a valid borehole
// has a position and a soil layer). For each borehole of the list, the index of the borehole that stands for it
// there: its own, that first one's, or -1 for a borehole that is not valid.
std::vector<int32_t> BoreholeStandIns(const IPtr<IBoreholeList>& Boreholes);

// Two boreholes hold the same data to the bit: plan point and top level, layer by layer the same thickness and
// the same soil object, and the same water levels and heads. Either nil: the same only when both are.
bool IsSameBoreholeData(const IPtr<IBorehole>& A, const IPtr<IBorehole>& B);

// The plain virtual boreholes the prepared jet fields hold at their columns, found by their plan point. A
// dense field stands a mesh node and a pile at every column, each of which wants a plain virtual borehole at
// that very point: the same data the column's one holds already. Share gives that one instead, by reference
// (nothing writes a calculated virtual borehole once it is made), so that the data is held once, not three
// times. Each column borehole is given out once, to one node or pile of a stage.
class TColumnBoreholes {
 public:
  // The prepared fields of Results; none when Results is nil.
  explicit TColumnBoreholes(const IPtr<IResults>& Results);
  // Made itself, or the column borehole not given out yet that holds the same data (IsSameBoreholeData).
  IPtr<IBorehole> Share(const IPtr<IBorehole>& Made);

 private:
  struct TPointHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& P) const {
      return std::hash<uint64_t>()(P.first * 0x9E3779B97F4A7C15ull ^ P.second);
    }
  };
  // By the bits of X and Y; the boreholes at one point in the order of the fields and columns.
  std::unordered_map<std::pair<uint64_t, uint64_t>, std::vector<IPtr<IBorehole>>, TPointHash> FByPoint;
};

// The virtual boreholes of a soil section with their parameters along the section line.
class TCalculatedBoreholeList : public TBoreholeList, public virtual ICalculatedBoreholeList {
 public:
  using TBoreholeList::TBoreholeList;
  RV_INTERFACES(TBoreholeList, ICalculatedBoreholeList)

  // Index outside the list: EArgumentOutOfRangeException.
  double GetT(int32_t Index) override;
  void SetT(int32_t Index, double Value);

 private:
  std::vector<double> FTs;
};

// A source borehole of an interpolation with its weight.
struct TBoreholeDataSource {
  IPtr<IBorehole> Borehole;
  double Weight;
};

// A point on a jet field's outline belongs to the field, by the shared geometric tests: a node drawn on the
// outline stays in it when the model is turned and the rounding puts it a hair outside. The calculation and the
// displayed fields ask this one test, with the model's snap (Snap, m): a plate's side drawn along the outline keeps
// its nodes in the field when a column a hair off the hull's side makes a corner of it and tilts the outline.
bool IsInJetFieldOutline(const IPtr<common::IKVPolygon>& Outline, double X, double Y, double Snap = 0);

// The share of a mesh node's cell (pieces, each a closed ring) that a jet field's outline covers, by exact clipping:
// exactly 1 for a cell wholly inside the outline, 0 for one apart from it. A cell without area takes 1 where the
// node (Point) lies in the outline by IsInJetFieldOutline's test, else 0.
double JetFieldShareOfCell(const std::vector<common::TLPoint>& Outline,
                           const std::vector<std::vector<common::TLPoint>>& Cell, const common::TLPoint& Point);

// The part of a triangle mesh that each node stands for: of every triangle at the node, the quadrilateral of the
// node, the middles of its two sides there and the triangle's centroid, a third of the triangle, as the area mean
// of a node field by linear shape functions weighs the node. Indexed by node; a node of no triangle has no piece.
std::vector<std::vector<std::vector<common::TLPoint>>> MeshNodeCells(const std::vector<common::TLPoint>& Points,
                                                                   const std::vector<TMeshElem>& Elems);

// The virtual boreholes of plate mesh nodes. A node holds two, with jet layers and without; the one with them is
// built from the one without, so that both come of one interpolation: each call gives the plain one in Plain,
// which holds what CreateVirtualBorehole(Point, false) holds (the returned borehole itself where no jet field
// reaches the node). Nil, and Plain nil, where CreateVirtualBorehole gives none.
struct IBoreholeDataOfCells : virtual common::IInterface {
  static constexpr TGUID IID = guid("{23AB9A71-61DC-4529-9668-E89314C05D92}");
  // The virtual borehole with jet layers of a plate mesh node at Point, as CreateVirtualBorehole(Point, true).
  virtual IPtr<IBorehole> CreateVirtualBoreholeOfNode(const common::TLPoint& Point, IPtr<IBorehole>& Plain) = 0;
  // The virtual borehole with jet layers of a plate mesh node at Point that stands for the part Cell of the mesh
  // (pieces, each a closed ring; MeshNodeCells). Under the effective modulus each jet field reinforces the node by
  // the share of the cell that the field's outline covers, so that a node passing the outline changes the result
  // gradually; under the other jet methods as CreateVirtualBoreholeOfNode.
  virtual IPtr<IBorehole> CreateVirtualBoreholeOfCell(const common::TLPoint& Point,
                                                      const std::vector<std::vector<common::TLPoint>>& Cell,
                                                      IPtr<IBorehole>& Plain) = 0;
};

class TBoreholeData : public common::TInterfacedObject,
                      public virtual common::ISubscriber,
                      public virtual IBoreholeData,
                      public virtual IBoreholeDataOfCells {
 public:
  // Subscribes to ANotifier and leaves it when destroyed. The geology is not kept alive: an instance whose
  // geology is gone answers as for a geology without boreholes.
  // AResJetFields: the jet fields the calculation prepared, one per model jet field in the same order; nil
  // where virtual boreholes are made without jet layers.
  TBoreholeData(const IPtr<common::INotifier>& ANotifier, const IPtr<IGeology>& AGeology,
                const IPtr<IJetFieldList>& AJetFields, const IPtr<IResultsJetFieldList>& AResJetFields,
                const IPtr<ISettings>& ASettings);
  ~TBoreholeData() override;
  RV_INTERFACES(TInterfacedObject, common::ISubscriber, IBoreholeData, IBoreholeDataOfCells)

  // With IsWithJet inside jet fields: a borehole with jet layers (IBoreholeJet) whose soil layers follow the
  // depths where the ground or a field changes.
  IPtr<IBorehole> CreateVirtualBorehole(double X, double Y, bool IsWithJet) override;
  IPtr<IBorehole> CreateVirtualBorehole(const common::TLPoint& Point, bool IsWithJet) override;
  IPtr<ICalculatedBoreholeList> CreateSection(double X1, double Y1, double X2, double Y2) override;
  // Nil when a point is nil.
  IPtr<ICalculatedBoreholeList> CreateSection(const IPtr<common::IKVPoint>& Point1,
                                              const IPtr<common::IKVPoint>& Point2) override;
  IPtr<ISimpleMeshData> GetBoreholeMeshData() override;
  // Every triangle with two angles of at most 10° is split at the foot of the perpendicular from its third
  // vertex, where a copy of that vertex's borehole is added to the geology.
  void Repaire() override;
  double GetCellAreaOfJetFieldAt(int32_t JetFieldIndex, double X, double Y) override;
  double GetPileAreaOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) override;
  double GetDefModOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) override;
  double GetDefModPileAvgOfJetFieldAt(int32_t JetFieldIndex, double X, double Y, double Z) override;
  IPtr<IBorehole> CreateVirtualBoreholeOfNode(const common::TLPoint& Point, IPtr<IBorehole>& Plain) override;
  IPtr<IBorehole> CreateVirtualBoreholeOfCell(const common::TLPoint& Point,
                                              const std::vector<std::vector<common::TLPoint>>& Cell,
                                              IPtr<IBorehole>& Plain) override;

  // Any event makes the triangulation stale; it is rebuilt when next needed.
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

  int32_t BoreholeCount();
  // Index outside the geology's list: ECEInvalidValue "TBoreholeData.GetBorehole: Index".
  IPtr<IBorehole> GetBorehole(int32_t Index);

  // Values of triangle TriangleIndex of a prepared complex jet field at level Z; NaN for TriangleIndex -1 and
  // where a vertex's pile borehole has no layer or soil at Z.
  double GetTriangleCellAreaOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex);
  double GetTrianglePileAreaOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex, double Z);
  double GetTriangleDefModOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex, double Z);
  double GetTriangleDefModPileAvgOfJetField(int32_t JetFieldIndex, int32_t TriangleIndex, double Z);

 private:
  // The geology's boreholes; empty when the geology is gone.
  IPtr<IBoreholeList> Boreholes();
  // Triangulates the valid boreholes when an event came since the last time.
  void PrepareData();

  // First triangle that contains the point, border and vertices included; -1 when none does.
  int32_t TriangleIndexAt(double X, double Y);
  // Area coordinates of (X, Y) in the triangle, belonging to its Point1ID, Point2ID and Point3ID.
  void GetValue(const common::TTriangle& Triangle, double X, double Y, double& L1, double& L2, double& L3);
  common::TEdge GetConvexHullEdge(int32_t EdgeIndex);
  double GetConvexHullEdgeLen(int32_t EdgeIndex);
  double GetDistantToConvexHullEdge(int32_t EdgeIndex, common::TPoint2D& Proj, double X, double Y);
  double GetDistantToConvexHullPoints(double X, double Y);
  int32_t GetNearestConvexHullEdge(common::TPoint2D& Proj, double X, double Y);
  int32_t GetNearestConvexHullPoint(double X, double Y);
  // The boreholes and weights that interpolate the point.
  std::vector<TBoreholeDataSource> SourcesAt(double X, double Y);
  // The virtual borehole at (X, Y) without jet layers; nil when the geology has no borehole to interpolate.
  IPtr<IBorehole> CreatePlainBorehole(double X, double Y);
  // Sets top level, layer thicknesses and water levels of B as the weighted sums of the sources' values.
  void FillHsOfBorehole(TBorehole& B, double X, double Y);
  // The points of a section (ends, crossings with the triangle edges and the hull normals) ordered along it.
  std::vector<common::TPoint2D> GetSectionPoints(std::vector<double>& Ts, double X1, double Y1, double X2,
                                                 double Y2);

  // Jet layers --------------------------------------------------------------------------------------------

  // Where a plan point lies in one jet field: found once per point and field, then read at every depth.
  struct TJetPlace {
    int32_t ID = -1;  // jet-field index
    IPtr<IJetField> JF;
    IPtr<IResultsJetField> RJF;
    const TJetFieldLookup* Lookup = nullptr;  // what the queries read of JF and RJF
    int32_t TriangleIndex = -1;  // complex fields
    int32_t PileIndex = -1;      // other fields
  };
  // The lookups of every jet field that has a prepared field, taken at one state of the fields.
  struct TJetLookups {
    uint64_t Generation = 0;
    std::vector<std::unique_ptr<const TJetFieldLookup>> Fields;  // nil where a field was missing
  };
  // The lookup of jet field JetFieldIndex made from JF and RJF. Taken once for all fields, the first time a
  // query needs it after an event or after the prepared fields were replaced (a new calculation), and then
  // only read, by any number of threads.
  const TJetFieldLookup& JetLookup(int32_t JetFieldIndex, const IPtr<IJetField>& JF, const IPtr<IResultsJetField>& RJF);
  // Model and prepared field JetFieldIndex with the point's triangle or pile; the three failures of a point
  // query (Operation names it in their texts) when the prepared fields, the field or its preparation is missing.
  TJetPlace LocateJet(int32_t JetFieldIndex, double X, double Y, const char* Operation);
  double CellAreaAt(const TJetPlace& Place);
  double PileAreaAt(const TJetPlace& Place, double Z);
  double DefModAt(const TJetPlace& Place, double Z);
  double DefModPileAvgAt(const TJetPlace& Place, double Z);
  // Prepared field JetFieldIndex and the lookup of the field for a triangle query; Operation names it in the
  // failures' texts.
  const TJetFieldLookup& TriangleFields(int32_t JetFieldIndex, const char* Operation, IPtr<IResultsJetField>& RJF);
  // The pile shares and jet moduli at the three vertices of a prepared triangle at level Z; false when a
  // vertex has no layer or soil there.
  bool TriangleShares(const TJetFieldLookup& Lookup, const IPtr<IResultsJetField>& RJF, int32_t TriangleIndex,
                      double Z, double (&Shares)[3], double (&JetMods)[3], double& SoilMod);

  int32_t SoilIndexOf(const IPtr<ISoil>& Soil);
  std::vector<int32_t> GetJetFieldIDsAt(double X, double Y);
  // Depths below B's top where a layer of B or of the pile boreholes around it ends or a field begins or
  // ends, ascending without repeats; empty when a complex field has no triangle for the point.
  std::vector<double> GetHeightsOfSoilAndJets(const IPtr<IBorehole>& B, const std::vector<TJetPlace>& Places);
  // One share of the cell area per field at depth H below the top level Z; a field without a value there
  // counts 0.
  std::vector<double> GetCoefsOfJets(const std::vector<TJetPlace>& Places, double Z, double H);
  // Shares: nil, or one share of the node's cell per field of JetFieldIDs that scales the field's coefficients;
  // a node outside a field's outline reads the field at the point of the outline nearest to it.
  IPtr<IBorehole> CreateVirtualBoreholeWithJet(const IPtr<IBorehole>& B, const std::vector<int32_t>& JetFieldIDs,
                                               const std::vector<double>* Shares = nullptr);
  // The soil of a jet layer: Soil's values under its name and IGE with Suffix, modulus Modulus, reinforced,
  // parent Geology. Every layer of every node that reinforces the same values to the same modulus takes one
  // object, which nothing changes afterwards.
  IPtr<ISoil> DerivedSoil(ISoil& Soil, const char* Suffix, double Modulus, const IPtr<IGeology>& Geology);

  IPtr<common::INotifier> FNotifier;
  common::TWeakRef<IGeology> FGeology;
  IPtr<IJetFieldList> FJetFields;
  IPtr<IResultsJetFieldList> FResJetFields;
  IPtr<ISettings> FSettings;
  common::TTriangulatorDelaunay_Exact FTriangulator;
  common::TConvexHullCalculator_GiftWrapping FCHC;
  std::vector<int32_t> FIDs;
  common::TPoint2DArrayRef FPoints = std::make_shared<std::vector<common::TPoint2D>>();
  std::vector<common::TTriangle> FTriangles;
  // The corners of each triangle, as the point-in-polygon test takes them.
  std::vector<std::vector<common::TLPoint>> FTriangleRings;
  std::vector<int32_t> FConvexHullPointIDs;
  IPtr<ISoilLayerList> FUnifiedSoilLayerList;
  bool FIsDataChanged = true;
  // The present jet lookups, published whole; the one before stays alive for a reader that still holds it.
  std::atomic<const TJetLookups*> FJetLookups{nullptr};
  std::vector<std::unique_ptr<TJetLookups>> FJetLookupsKept;
  std::mutex FJetLookupsMutex;
  // Counts the events: lookups of an older count are taken again.
  std::atomic<uint64_t> FJetGeneration{0};
  // The soils of the jet layers made so far, by what they were made from.
  struct TDerivedSoilKey {
    const common::IInterface* Geology;
    const char* Suffix;  // one of two literals
    std::string IGE, Name;
    double Values[10];  // G, GSat, E, N, Sr, W, Fi, modulus, Nu, ComprConst
    bool IsAquiclude;
    bool operator==(const TDerivedSoilKey& Other) const;
  };
  struct TDerivedSoilKeyHash {
    size_t operator()(const TDerivedSoilKey& Key) const;
  };
  static constexpr size_t MaxDerivedSoils = 1 << 14;
  std::unordered_map<TDerivedSoilKey, IPtr<ISoil>, TDerivedSoilKeyHash> FDerivedSoils;
  std::mutex FDerivedSoilsMutex;
  // The field IDs that the jet layers of the last virtual borehole named: the next one that names the same
  // fields (mostly every node of a field) takes the same array.
  std::shared_ptr<const std::vector<int32_t>> SharedFieldIDs(const std::vector<int32_t>& IDs);
  std::shared_ptr<const std::vector<int32_t>> FLastFieldIDs;
  std::mutex FLastFieldIDsMutex;
};

}  // namespace core
