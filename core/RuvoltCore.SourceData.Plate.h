// Plates: slab foundations made of polygons that meet along common sides, and the model's plate list.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Math.ConvexHull.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

// What the calculation reads of a plate's vertices that costs a pass over all of them and a sort: the enclosing
// rectangle of least area of all the polygons' vertices (common::SmallestEnclosingRectangle), and Scale the
// largest magnitude of their finite coordinates (0 without vertices). Computed once while the vertices stay
// where they are: the soil stage asks for every area and every iteration.
struct IPlateOutlineShape : virtual common::IInterface {
  static constexpr TGUID IID = guid("{41EBC06A-AAB6-4533-A725-0DEF3CAB8DF8}");
  virtual common::TEnclosingRectangle GetSmallestEnclosingRectangle(double& Scale) = 0;
};

// A plate: the union of its polygons (pieces that share vertex objects where they meet, never an outline
// with holes) with its level and material. Its cached bounds hold until any event of the notifier it was made
// with: the plate reads that notifier's event count instead of subscribing, so that a project of thousands of
// plates does not deliver every event of a rebuild to every plate. Under a notifier of another kind it
// subscribes and forgets the bounds on each event it hears.
class TPlate : public common::TGeometricObject,
               public virtual common::ISubscriber,
               public virtual IInnerPlate,
               public virtual IPlateOutlineShape {
 public:
  enum : int32_t { fidZ = 101, fidPlateType = 102, fidDefMod = 103, fidNu = 104, fidThickness = 105 };

  // Level 100, rigid, 3e10 Pa, 0.3, 0.8 m, no polygons.
  TPlate(const IPtr<common::INotifier>& ANotifier, int32_t AID);
  explicit TPlate(const IPtr<common::INotifier>& ANotifier) : TPlate(ANotifier, -1) {}
  ~TPlate() override;
  RV_INTERFACES(TGeometricObject, common::ISubscriber, IPlate, IInnerPlate, IPlateOutlineShape)

  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

  std::string GetTypeName() override;
  // Wholly: every vertex in the rectangle. Partially: a vertex in the rectangle, a corner in the plate, or a
  // side of the plate crossing the rectangle's outline.
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  // The least distance to a polygon; +infinity without polygons.
  double DistanceTo(double X, double Y) override;

  IPtr<common::IKVPolygonList> GetPolygons() override { return FPolygonList; }
  IPtr<common::IKVPointList> GetAllPoints() override;
  IPtr<common::IKVPointList> GetUniquePoints() override;
  IPtr<common::IKVPolygonList> GetContours() override;
  IPtr<common::IKVPointList> GetAllContourPoints() override;
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { SetDouble(FZ, Value, fidZ); }
  TPlateType GetPlateType() override { return FPlateType; }
  void SetPlateType(TPlateType Value) override;
  double GetDefMod() override { return FDefMod; }
  void SetDefMod(double Value) override { SetDouble(FDefMod, Value, fidDefMod); }
  double GetNu() override { return FNu; }
  void SetNu(double Value) override { SetDouble(FNu, Value, fidNu); }
  double GetThickness() override { return FThickness; }
  void SetThickness(double Value) override { SetDouble(FThickness, Value, fidThickness); }
  double GetArea() override;
  IPtr<common::IKVPoint> GetNearestPointOnBound(const IPtr<common::IKVPoint>& ViewPoint) override;
  IPtr<common::IKVPoint> GetNearestPointOnBound(double X, double Y) override;
  IPtr<common::IKVPoint> AddNearestPointOnBound(const IPtr<common::IKVPoint>& ViewPoint) override;
  IPtr<common::IKVPoint> AddNearestPointOnBound(double X, double Y) override;
  bool GetGeometricData(double& A, double& Sx, double& Sy) override;
  bool IsContainPoint(double X, double Y) override;
  bool IsContainPoint(const IPtr<common::IKVPoint>& Point) override;
  bool IsContainPolygon(const IPtr<common::IKVPolygon>& Polygon) override;
  bool IsIntersect(const IPtr<IPlate>& Plate) override;
  void Translate(double DX, double DY) override;
  void Rotate(double CenterX, double CenterY, double Angle) override;
  bool RemovePoint(const IPtr<common::IKVPoint>& Point) override;
  // A copy without notifier with the same ID, name, level, type and material, whose polygons share new vertex
  // objects exactly where the source polygons share theirs.
  IPtr<IPlate> Clone() override;

  double GetWidthX() override;
  double GetWidthY() override;
  double GetXMin() override;
  double GetXMax() override;
  double GetYMin() override;
  double GetYMax() override;
  double GetQuasiRectWidthX() override;
  double GetQuasiRectWidthY() override;
  common::TEnclosingRectangle GetSmallestEnclosingRectangle(double& Scale) override;

 private:
  void SetDouble(double& Field, double Value, int32_t FieldID);
  // Recomputes the cached bounds when a notifier event has cleared them.
  void CheckSizes();
  // sqrt(Area / (WidthX · WidthY)); 0 for a bounding box without width or height.
  double QuasiRectFactor();

  IPtr<common::IKVPolygonList> FPolygonList;
  double FZ = 100.0;
  TPlateType FPlateType = ptRigid;
  double FDefMod = 3e10;
  double FNu = 0.3;
  double FThickness = 0.8;
  bool FIsSizesCalculated = false;
  double FXMin = 0, FXMax = 0, FYMin = 0, FYMax = 0;
  // The smallest enclosing rectangle and the coordinate scale, valid while the bounds are (and only for a plate
  // that hears the changes of its vertices).
  bool FIsRectangleCalculated = false;
  common::TEnclosingRectangle FRectangle;
  double FRectangleScale = 0;
  // The notifier the plate was made with, when it counts its events, and its count when the bounds were
  // computed.
  IPtr<common::TNotifier> FCountingNotifier;
  uint64_t FSizesEventCount = 0;
  IPtr<common::INotifier> FSubscription;  // a notifier of another kind that this plate joined and leaves when it dies
};

// The plates of a model. The settings give the crossing tolerance of AddPlatesByPolygons.
class TPlateList : public common::TNotifiableList<IPlate>, public virtual IPlateList {
 public:
  TPlateList(const IPtr<common::INotifier>& ANotifier, int32_t AID, const IPtr<ISettings>& ASettings);
  TPlateList(const IPtr<common::INotifier>& ANotifier, const IPtr<ISettings>& ASettings)
      : TPlateList(ANotifier, -1, ASettings) {}
  explicit TPlateList(const IPtr<ISettings>& ASettings) : TPlateList(nullptr, -1, ASettings) {}
  ~TPlateList() override;
  RV_INTERFACES(TNotifiableList, IPlateList)

  // A list without notifier holding the same plate objects.
  IPtr<IPlateList> Clone() override;
  // A plate with the list's notifier whose polygons are new polygons sharing the vertex objects of Polygons;
  // not added.
  IPtr<IPlate> CreateNew(const IPtr<common::IKVPolygonList>& Polygons) override;
  IPtr<IPlate> CreateNew() override { return CreateNew(nullptr); }
  IPtr<IPlate> CreateNewCircle(double X0, double Y0, double Radius, int32_t PointCount) override;
  IPtr<IPlate> AddNew(const IPtr<common::IKVPolygonList>& Polygons) override;
  IPtr<IPlate> AddNew() override { return AddNew(nullptr); }
  IPtr<IPlate> AddNewCircle(double X0, double Y0, double Radius, int32_t PointCount) override;
  // Overlays the polygons (IsCrossPolygons), groups the pieces that meet along sides and adds one plate per
  // group, its single outline with IsDecreasePolygonCount where there is one; plates never share vertex
  // objects afterwards. False only for no polygons.
  bool AddPlatesByPolygons(const IPtr<common::IKVPolygonList>& Polygons, bool IsDecreasePolygonCount,
                           bool IsCrossPolygons) override;
  // AddPlatesByPolygons that hands the list's notifier down only to the plates it adds, not again to every
  // earlier plate: for a caller that fills the list by many such calls (the rebuilding of a project's plates),
  // where the hand-down over the whole list each time makes the filling quadratic.
  bool AddNewPlatesByPolygons(const IPtr<common::IKVPolygonList>& Polygons, bool IsDecreasePolygonCount,
                              bool IsCrossPolygons);

 private:
  IPtr<IPlate> Added(const IPtr<IPlate>& Plate);
  // Every plate from index First on, its polygons, their vertex lists and vertices report through the list's
  // notifier.
  void HandDownNotifier(int32_t First);

  IPtr<ISettings> FSettings;
};

// Whether a polygon of the list crosses itself although its veto (IsAllowSelfCrossing False) forbids it.
bool CrossesItselfAgainstItsVeto(const IPtr<common::IKVPolygonList>& Polygons);

}  // namespace core
