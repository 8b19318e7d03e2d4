// What the model scene keeps beside its painting: the per-kind visibility switches, the box search over the
// model's lists, the model box of a fit, and the distance of a point from a segment.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Scenova.Lib.h"
#include "Unit_Containers.h"

namespace scenes {

class TModelSceneSettings : public common::TInterfacedObject, public virtual IModelSceneSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, IModelSceneSettings)
  TModelSceneSettings() { SetDefault(); }

  bool GetObjectVisible(TModelObjType ObjType) override;
  void SetObjectVisible(TModelObjType ObjType, bool Value) override;
  bool GetObjectCaptionVisible(TModelObjType ObjType) override;
  void SetObjectCaptionVisible(TModelObjType ObjType, bool Value) override;
  void SetDefault() override;

 private:
  std::array<bool, ModelObjTypeCount> FObjectVisible{};
  std::array<bool, ModelObjTypeCount> FObjectCaptionVisible{};
};

// Searches the lists of the scene's project. The scene owns the searcher, so the searcher holds the scene
// only weakly and reaches the project holder only while the scene lives.
class TBoxSelectnSearcher : public common::TInterfacedObject, public virtual IBoxSelectnSearcher {
 public:
  RV_INTERFACES(common::TInterfacedObject, IBoxSelectnSearcher)
  TBoxSelectnSearcher(app::TProjectContainer* ProjectContainer, IModelScene* Scene);

  int32_t GetFoundObjectsCount() override { return FFoundObjectsCount; }
  int32_t GetFoundObjectID(int32_t Index) override;
  void Search(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool IsPartially, TModelObjType ObjType) override;

 private:
  common::TWeakRef<IModelScene> FScene;
  app::TProjectContainer* FProjectContainer;
  int32_t FFoundObjectsCount = 0;
  std::vector<int32_t> FFoundObjectsIDs = std::vector<int32_t>(100);
};

// The model box of one fit: the bounds of the accounted points, a margin for a box without width or height
// and an expansion of every side.
class TRealBox {
 public:
  double Margin() const { return FMargin; }
  void SetMargin(double Value) { FMargin = Value; }
  double ExpandCoef() const { return FExpandCoef; }
  void SetExpandCoef(double Value) { FExpandCoef = Value; }

  void Initialize();
  // A point with a NaN coordinate is ignored.
  void AccountPoint(double X, double Y);
  // (0, 0)-(10, 10) without any point.
  void GetRealBox(double& MinX, double& MinY, double& MaxX, double& MaxY) const;

 private:
  double FMargin = 5.0;
  double FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;
  int32_t FPointsAccounted = 0;
  double FExpandCoef = 0.0;
};

class TGeomHelper {
 public:
  // The distance of (X, Y) from the segment when the perpendicular foot falls on it, else NaN (also for a
  // segment of zero length).
  static double DistFromLine(double x1, double y1, double x2, double y2, double X, double Y);
};

// Every object of the kind's list, first to last, as a geometric object (nil entries left out); the
// auxiliary geometry groups stand for moSubstrate, moUnknown has none.
std::vector<IPtr<common::IGeometricObject>> ObjectsOfKind(const IPtr<core::IRuvoltProject>& Project,
                                                          const IPtr<core::IModel>& Model, TModelObjType ObjType);

}  // namespace scenes
