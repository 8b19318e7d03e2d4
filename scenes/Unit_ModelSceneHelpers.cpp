/*
 * Holds the visibility switches of the object kinds, finds the objects of one kind inside a screen
 * box, and computes the bounds of a set of points. A box search converts its corners and checks
 * visibility through the scene, gathers candidates with ObjectsOfKind, and leaves their IDs in a
 * buffer that is read by index until the next search. The bounds are an accumulator with its own
 * order of calls: initialize, account the points, then read the box. The segment distance keeps no
 * state.
 */
#include "Unit_ModelSceneHelpers.h"

#include <cmath>
#include <limits>

namespace scenes {

using common::IGeometricObject;
using common::Supports;

namespace {

// Guards the indexing of the two settings arrays: a kind outside 0..ModelObjTypeCount - 1 reads as
// hidden, and setting it does nothing.
bool validKind(TModelObjType ObjType) { return ObjType >= 0 && ObjType < ModelObjTypeCount; }

template <class TList>
void appendItems(const IPtr<TList>& List, std::vector<IPtr<IGeometricObject>>& Out) {
  if (!List) return;
  const int32_t n = List->GetCount();
  // Entries that do not support IGeometricObject are dropped, so positions in Out may differ from
  // positions in the list.
  for (int32_t i = 0; i < n; ++i)
    if (auto o = Supports<IGeometricObject>(List->GetItem(i))) Out.push_back(o);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Settings

bool TModelSceneSettings::GetObjectVisible(TModelObjType ObjType) {
  return validKind(ObjType) && FObjectVisible[ObjType];
}
void TModelSceneSettings::SetObjectVisible(TModelObjType ObjType, bool Value) {
  if (validKind(ObjType)) FObjectVisible[ObjType] = Value;
}
bool TModelSceneSettings::GetObjectCaptionVisible(TModelObjType ObjType) {
  return validKind(ObjType) && FObjectCaptionVisible[ObjType];
}
void TModelSceneSettings::SetObjectCaptionVisible(TModelObjType ObjType, bool Value) {
  if (validKind(ObjType)) FObjectCaptionVisible[ObjType] = Value;
}
void TModelSceneSettings::SetDefault() {
  FObjectVisible.fill(true);
  FObjectCaptionVisible.fill(true);
}

// ---------------------------------------------------------------------------------------------------------
// Objects of a kind

std::vector<IPtr<IGeometricObject>> ObjectsOfKind(const IPtr<core::IRuvoltProject>& Project,
                                                  const IPtr<core::IModel>& Model, TModelObjType ObjType) {
  std::vector<IPtr<IGeometricObject>> out;
  // The only kind read from the project instead of the model, so it is handled before the model
  // check and works with a null Model.
  if (ObjType == moSubstrate) {
    if (!Project) return out;
    if (auto aux = Project->GetAuxData()) appendItems(aux->GetGeometryCollection(), out);
    return out;
  }
  if (!Model) return out;
  const auto loads = [&] { return Model->GetLoads(); };
  switch (ObjType) {
    case moBoreHole:
      if (auto g = Model->GetGeology()) appendItems(g->GetBoreholes(), out);
      break;
    case moPlate: appendItems(Model->GetPlates(), out); break;
    case moPntLoad:
      if (auto l = loads()) appendItems(l->GetPointLoads(), out);
      break;
    case moPlgnLoad:
      if (auto l = loads()) appendItems(l->GetAreaLoads(), out);
      break;
    case moLineLoad:
      if (auto l = loads()) appendItems(l->GetLinearLoads(), out);
      break;
    case moJetField: appendItems(Model->GetJetFields(), out); break;
    default: break;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Box search

TBoxSelectnSearcher::TBoxSelectnSearcher(app::TProjectContainer* ProjectContainer, IModelScene* Scene)
    : FScene(Scene), FProjectContainer(ProjectContainer) {}

int32_t TBoxSelectnSearcher::GetFoundObjectID(int32_t Index) {
  if (Index < 0 || Index >= FFoundObjectsCount) return -1;
  return FFoundObjectsIDs[size_t(Index)];
}

void TBoxSelectnSearcher::Search(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool IsPartially,
                                 TModelObjType ObjType) {
  // Reset before any early return, so a search that cannot run reports zero objects and not the
  // previous result.
  FFoundObjectsCount = 0;
  const IPtr<IModelScene> scene = FScene.Lock();
  // The scene is tested first: the raw container pointer must not be followed once the scene is
  // gone.
  if (!scene || !FProjectContainer->GetProject()) return;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  scene->ScreenToReal(xe1, ye1, x1, y1);
  scene->ScreenToReal(xe2, ye2, x2, y2);
  const auto settings = scene->GetSettings();
  if (!settings || !settings->GetObjectVisible(ObjType)) return;
  const auto objects = ObjectsOfKind(FProjectContainer->GetProject(), FProjectContainer->GetModel(), ObjType);
  // Makes room for the case that every candidate matches, so the loop can write by index
  // unchecked. With 100 slots, 100 candidates grow the buffer to 200. It never shrinks, and
  // entries past the count are leftovers that GetFoundObjectID refuses.
  if (objects.size() >= FFoundObjectsIDs.size()) FFoundObjectsIDs.resize(objects.size() * 2);
  for (const auto& o : objects)
    if (o->IsContainedIn(x1, y1, x2, y2, IsPartially)) FFoundObjectsIDs[size_t(FFoundObjectsCount++)] = o->GetID();
}

// ---------------------------------------------------------------------------------------------------------
// Model box

void TRealBox::Initialize() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FMargin = 5.0;
  FExpandCoef = 0.0;
  FMinX = FMinY = FMaxX = FMaxY = nan;
  FPointsAccounted = 0;
}

void TRealBox::AccountPoint(double X, double Y) {
  if (std::isnan(X) || std::isnan(Y)) return;
  // The first point must be assigned, not compared: std::min(NaN, X) gives NaN back, so the
  // initial bounds would never be replaced.
  if (FPointsAccounted == 0) {
    FMinX = FMaxX = X;
    FMinY = FMaxY = Y;
  } else {
    FMinX = std::min(FMinX, X);
    FMaxX = std::max(FMaxX, X);
    FMinY = std::min(FMinY, Y);
    FMaxY = std::max(FMaxY, Y);
  }
  ++FPointsAccounted;
}

void TRealBox::GetRealBox(double& MinX, double& MinY, double& MaxX, double& MaxY) const {
  if (FPointsAccounted == 0) {
    MinX = 0;
    MinY = 0;
    MaxX = 10;
    MaxY = 10;
    return;
  }
  MinX = FMinX;
  MinY = FMinY;
  MaxX = FMaxX;
  MaxY = FMaxY;
  // Each axis is widened on its own. A single point (3, 4) with margin 5 becomes (-2, -1)-(8, 9),
  // while a horizontal line gains height only.
  if (MinX == MaxX) {
    MinX -= FMargin;
    MaxX += FMargin;
  }
  if (MinY == MaxY) {
    MinY -= FMargin;
    MaxY += FMargin;
  }
  if (FExpandCoef != 0) {
    // The larger side sets the expansion for both axes, after the margin has been applied. With
    // coefficient 0.1, (0, 0)-(20, 10) gives e = 2 and (-2, -2)-(22, 12).
    const double e = FExpandCoef * std::max(MaxX - MinX, MaxY - MinY);
    MinX -= e;
    MinY -= e;
    MaxX += e;
    MaxY += e;
  }
}

// ---------------------------------------------------------------------------------------------------------

double TGeomHelper::DistFromLine(double x1, double y1, double x2, double y2, double X, double Y) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double L = std::hypot(x2 - x1, y2 - y1);
  if (L == 0) return nan;
  const double sx = (x2 - x1) / L, sy = (y2 - y1) / L;
  // t is the position of the foot along the segment, n the signed offset across it. For (0,
  // 0)-(10, 0), the point (4, 3) gives t = 4 and distance 3; the point (12, 3) gives t = 12,
  // beyond L, hence NaN.
  const double t = (X - x1) * sx + (Y - y1) * sy;
  const double n = (Y - y1) * sx - (X - x1) * sy;
  return (t >= 0 && t <= L) ? std::fabs(n) : nan;
}

}  // namespace scenes
