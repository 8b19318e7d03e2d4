// Small stand-ins for the plate, the plate list and the model root, until those are built: a plate is its
// polygon list, the plate list a plain notifying list, the model its plate list and load collection.
// Everything else of their interfaces is not provided here and raises.
#pragma once

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.SourceData.LoadCollection.h"
#include "Unit_CommonExceptions.h"

namespace core::test {

// The noreturn attribute lets an override with a result type consist of this call alone: control
// never reaches the closing brace, so no dummy value has to be made up. A test that strays outside
// the supported part stops with ENotImplemented instead of going on with a wrong number.
[[noreturn]] inline void notInDouble() { throw common::ENotImplemented("not provided by the test double"); }

// The scalar properties are constants, and their setters raise rather than ignore the value, so a
// test can't believe it changed a plate that still answers the old number. Only the polygon list
// holds state that differs from plate to plate.
class TPlateDouble : public common::TGeometricObject, public virtual IPlate {
 public:
  // Each plate makes a polygon list of its own on the notifier it was given. No polygon is added
  // here, so the outline has to be filled in through GetPolygons.
  explicit TPlateDouble(const IPtr<common::INotifier>& ANotifier)
      : TGeometricObject(ANotifier), FPolygons(common::Make<common::TKVPolygonList>(ANotifier)) {}
  RV_INTERFACES(TGeometricObject, IPlate)

  IPtr<common::IKVPolygonList> GetPolygons() override { return FPolygons; }
  IPtr<common::IKVPointList> GetAllPoints() override { notInDouble(); }
  IPtr<common::IKVPointList> GetUniquePoints() override { notInDouble(); }
  IPtr<common::IKVPolygonList> GetContours() override { notInDouble(); }
  IPtr<common::IKVPointList> GetAllContourPoints() override { notInDouble(); }
  double GetZ() override { return 100; }
  void SetZ(double) override { notInDouble(); }
  TPlateType GetPlateType() override { return ptRigid; }
  void SetPlateType(TPlateType) override { notInDouble(); }
  double GetDefMod() override { return 3e10; }
  void SetDefMod(double) override { notInDouble(); }
  double GetNu() override { return 0.3; }
  void SetNu(double) override { notInDouble(); }
  double GetThickness() override { return 0.8; }
  void SetThickness(double) override { notInDouble(); }
  // Asked of the polygon list on every call and not stored, so it follows later edits of the
  // outline, unlike the constants above.
  double GetArea() override { return FPolygons->GetArea(); }
  IPtr<common::IKVPoint> GetNearestPointOnBound(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  IPtr<common::IKVPoint> GetNearestPointOnBound(double, double) override { notInDouble(); }
  IPtr<common::IKVPoint> AddNearestPointOnBound(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  IPtr<common::IKVPoint> AddNearestPointOnBound(double, double) override { notInDouble(); }
  bool GetGeometricData(double&, double&, double&) override { notInDouble(); }
  bool IsContainPoint(double, double) override { notInDouble(); }
  bool IsContainPoint(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  bool IsContainPolygon(const IPtr<common::IKVPolygon>&) override { notInDouble(); }
  bool IsIntersect(const IPtr<IPlate>&) override { notInDouble(); }
  void Translate(double, double) override { notInDouble(); }
  void Rotate(double, double, double) override { notInDouble(); }
  bool RemovePoint(const IPtr<common::IKVPoint>&) override { notInDouble(); }
  IPtr<IPlate> Clone() override { notInDouble(); }

 private:
  IPtr<common::IKVPolygonList> FPolygons;
};

// Storage comes from the inherited list; of the methods that make plates, only the two without
// arguments work. A test that needs an outline adds an empty plate first and then its polygons.
class TPlateListDouble : public common::TNotifiableList<IPlate>, public virtual IPlateList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IPlateList)

  IPtr<IPlateList> Clone() override { notInDouble(); }
  IPtr<IPlate> CreateNew(const IPtr<common::IKVPolygonList>&) override { notInDouble(); }
  // The new plate shares the list's notifier but is not in the list yet; the caller has to add it,
  // as AddNew does.
  IPtr<IPlate> CreateNew() override { return common::Make<TPlateDouble>(GetNotifier()); }
  IPtr<IPlate> CreateNewCircle(double, double, double, int32_t) override { notInDouble(); }
  IPtr<IPlate> AddNew(const IPtr<common::IKVPolygonList>&) override { notInDouble(); }
  IPtr<IPlate> AddNew() override {
    IPtr<IPlate> plate = CreateNew();
    Add(plate);
    return plate;
  }
  IPtr<IPlate> AddNewCircle(double, double, double, int32_t) override { notInDouble(); }
  bool AddPlatesByPolygons(const IPtr<common::IKVPolygonList>&, bool, bool) override { notInDouble(); }
};

// The load collection is the real class while the plates are doubles, so load code can be run
// against plates that answer fixed values. Both sit on one notifier.
class TModelDouble : public common::TInterfacedObject, public virtual IModel {
 public:
  explicit TModelDouble(const IPtr<common::INotifier>& ANotifier)
      : FPlates(common::Make<TPlateListDouble>(ANotifier)), FLoads(common::Make<TLoadCollection>(ANotifier)) {}
  RV_INTERFACES(TInterfacedObject, IModel)

  IPtr<IGeology> GetGeology() override { notInDouble(); }
  IPtr<IJetFieldList> GetJetFields() override { notInDouble(); }
  // Hands out the same list each time, so plates added through one call are there at the next.
  IPtr<IPlateList> GetPlates() override { return FPlates; }
  IPtr<ILoadCollection> GetLoads() override { return FLoads; }
  IPtr<IBoundaryConditions> GetBoundaryConditions() override { notInDouble(); }

 private:
  IPtr<IPlateList> FPlates;
  IPtr<ILoadCollection> FLoads;
};

}  // namespace core::test
