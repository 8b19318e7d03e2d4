// The scene library's interfaces as the editor and the program see them: the model scene (the plan of the whole
// project, its hit tests, the per-kind visibility switches and the box search) and the field 2D scene. The
// editor includes this header and links no scene code.
#pragma once

#include <cstdint>

#include "Common.Graphics.Field2D.External.h"
#include "RuvoltCore.Lib.h"
#include "Unit_BaseScene.h"

namespace scenes {

using common::IPtr;

// Object kinds of the plan, numbered as the editor's object types.
enum TModelObjType : int32_t {
  moUnknown,
  moBoreHole,
  moPlate,
  moPntLoad,
  moPlgnLoad,
  moLineLoad,
  moJetField,
  moSubstrate
};
inline constexpr int32_t ModelObjTypeCount = 8;

// Whether each kind is drawn and searched, and whether its captions are drawn. The setters only store.
struct IModelSceneSettings : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{AB4792C4-5E3B-5A25-A306-A7E8552E20E9}");
  virtual bool GetObjectVisible(TModelObjType ObjType) = 0;
  virtual void SetObjectVisible(TModelObjType ObjType, bool Value) = 0;
  virtual bool GetObjectCaptionVisible(TModelObjType ObjType) = 0;
  virtual void SetObjectCaptionVisible(TModelObjType ObjType, bool Value) = 0;
  // Every kind visible and captioned.
  virtual void SetDefault() = 0;
};

// The objects of one kind inside a pixel rectangle; the IDs found stay readable until the next search.
struct IBoxSelectnSearcher : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{972BA962-DEF3-5E6A-A6CD-0270C2150BCD}");
  virtual int32_t GetFoundObjectsCount() = 0;
  // The ID at Index, -1 outside 0 .. count - 1.
  virtual int32_t GetFoundObjectID(int32_t Index) = 0;
  // IsPartially: an object partly inside counts; otherwise only objects wholly inside.
  virtual void Search(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool IsPartially,
                      TModelObjType ObjType) = 0;
};

// Turns load arrows and epures into plain segments (no operations of its own on the interface).
struct IPrimitiveDivider : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{52687D17-ABBE-5980-9ED4-F9CCDF46C287}");
};

struct IModelScene : virtual editor::IPlateScene {
  static constexpr common::TGUID IID = common::guid("{BFB80D71-E022-5FAD-92AA-F8B2068ED15D}");
  // Nil clears the project.
  virtual void SetProject(const IPtr<core::IRuvoltProject>& Project) = 0;
  // The ID of the object of that kind under or nearest to the pixel within the tolerance, else -1.
  virtual int32_t FindNearestObjID(int32_t xe, int32_t ye, TModelObjType ObjType) = 0;
  // Whether the object with that ID lies under the pixel.
  virtual bool IsObjectAtPoint(int32_t xe, int32_t ye, TModelObjType ObjType, int32_t ObjID) = 0;
  // The pixel tolerance of the hit tests.
  virtual void SetTolerance(int32_t Value) = 0;
  virtual IPtr<IBoxSelectnSearcher> GetBoxSelectnSearcher() = 0;
  virtual IPtr<IModelSceneSettings> GetSettings() = 0;
  // Whether the model point under the pixel is closer than Rad to (xc, yc).
  virtual bool IsPointInCircle(int32_t xe, int32_t ye, double xc, double yc, double Rad) = 0;
};

// The scene that paints the current colour field of a field data manager as coloured triangles with their
// edges.
struct IField2DScene : virtual editor::IPlateScene {
  static constexpr common::TGUID IID = common::guid("{3B817582-6272-57CA-A104-15FB3EA52FF1}");
  // Stores the manager (nil allowed); nothing is repainted.
  virtual void SetField2DDataManager(const IPtr<common::IField2DDataManager>& Manager) = 0;
};

// The library's two exports, each handing a new object with one reference for the caller to the out
// parameter.
using TCreateModelSceneProc = void (*)(IModelScene** Scene);
using TCreateField2DSceneProc = void (*)(IField2DScene** Scene);
inline constexpr const char* ScenovaLibName = "Scenova.so";
inline constexpr const char* CreateModelSceneProcName = "CreateModelScene";
inline constexpr const char* CreateField2DSceneProcName = "CreateField2DScene";

}  // namespace scenes
