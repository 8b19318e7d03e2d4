// The event handlers that put new objects into the model by clicks on the plan: boreholes and point loads
// with one click, plates, area loads and jet fields as polygons, line loads as two-point lines, and the piles
// of an irregular jet field one by one. Each keeps the navigator's highlighting, selecting and dragging of the
// objects of its kind. A new object goes into the project's model at once and is then selected.
#pragma once

#include <cstdint>

#include "Scenova.Lib.h"
#include "Unit_EventHandlers.h"

namespace editor {

// One click: an existing object of the kind under the cursor is selected, otherwise a new one is made at
// the snapped point.
class TPointObjectCreatorEventHandler : public TObjNavigatorEventHandler {
 public:
  using TObjNavigatorEventHandler::TObjNavigatorEventHandler;

  void Activate() override;
  void DeActivate() override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  // The kind under which an object found by the click is selected.
  virtual TObjectType SelectionObjectType() const = 0;
  // The kind searched in the model scene.
  virtual scenes::TModelObjType SceneObjectType() const = 0;
  // Adds the object to the model: False (and ID -1) when there is no project to add it to.
  virtual bool CreatePointObject(int32_t& ObjectID, TObjectType& ObjectType, double X, double Y) = 0;
};

// The top (wellhead level) of a borehole made at (X, Y): that of the nearest borehole (the ground there; the
// higher at an equal distance); without boreholes the base level of the plate over the point (the highest of
// several), else the highest base of any plate; else NaN (the model's own default stays).
double NewBoreholeTop(const common::IPtr<core::IModel>& Model, double X, double Y);

class TBoreHoleCreatorEventHandler : public TPointObjectCreatorEventHandler {
 public:
  using TPointObjectCreatorEventHandler::TPointObjectCreatorEventHandler;
  TObjectType SelectionObjectType() const override { return otBoreHole; }
  scenes::TModelObjType SceneObjectType() const override { return scenes::moBoreHole; }
  bool CreatePointObject(int32_t& ObjectID, TObjectType& ObjectType, double X, double Y) override;
};

class TPntLoadCreatorEventHandler : public TPointObjectCreatorEventHandler {
 public:
  using TPointObjectCreatorEventHandler::TPointObjectCreatorEventHandler;
  TObjectType SelectionObjectType() const override { return otPntLoad; }
  scenes::TModelObjType SceneObjectType() const override { return scenes::moPntLoad; }
  bool CreatePointObject(int32_t& ObjectID, TObjectType& ObjectType, double X, double Y) override;
};

// Draws a polygon vertex by vertex; its point list always ends with a moving vertex that follows the mouse.
// Closed by a click near the first vertex, a right click or the panel's close button, with at least three
// fixed vertices.
class TPolygonObjCreatorEventHandler : public TObjNavigatorEventHandler {
 public:
  // The communicator is the state's (typed vertices, the close button); nil for line loads. Not owned.
  TPolygonObjCreatorEventHandler(TInfroStructPack* InfroStructPack, TObjDataCommunicator* Communicator,
                                 TModelSelectionsMngr* SelectionsMngr)
      : TObjNavigatorEventHandler(InfroStructPack, SelectionsMngr), FCommunicator(Communicator) {}
  ~TPolygonObjCreatorEventHandler() override;

  void ProcessNotification() override;
  void Activate() override;
  void DeActivate() override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  // Makes the model object of the drawn polygon: True with its ID. The base makes nothing.
  virtual bool CreatePolygonObject(int32_t& ObjectID);
  virtual TObjectType CreatedObjectType() const { return otUnknown; }

  // The polygon being drawn, moving vertex included; empty when none.
  const IPtr<common::IKVPolygon>& GetContour() const { return FContour; }

 protected:
  // Puts a vertex at the model point (X, Y), clicked at pixel (xe, ye).
  void AddContourPoint(int32_t xe, int32_t ye, double X, double Y);
  void FinishContour();
  // Drops the polygon being drawn; the model is not touched.
  void CancelContour();
  bool IsNearFirstPoint(int32_t xe, int32_t ye) const;
  // Keeps the new segment horizontal or vertical; from the third fixed vertex on, pulls the free coordinate
  // onto the first vertex's when within the marker window of it.
  void SnapOrthogonal(double& X, double& Y) const;
  int32_t pointCount() const;
  // The points of the drawn polygon; the moving vertex is the last.
  IPtr<common::IKVPointList> points() const;
  // The project's model, empty without a project.
  IPtr<core::IModel> model() const;

  double Fx0 = 0, Fy0 = 0;
  TContourSelection* FCrtContourSelection = nullptr;  // held by the drawn-objects list
  TObjDataCommunicator* FCommunicator;
  IPtr<common::IKVPolygon> FContour;
};

class TPlateCreatorEventHandler : public TPolygonObjCreatorEventHandler {
 public:
  using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
  bool CreatePolygonObject(int32_t& ObjectID) override;
  TObjectType CreatedObjectType() const override { return otPlate; }
  // Whether Plate lies out of Scene's view: any vertex outside (AnyVertex), or every one.
  static bool isOutOfSight(IPlateScene& Scene, const IPtr<core::IPlate>& Plate, bool AnyVertex);
  static bool isOutOfSight(IPlateScene& Scene, const IPtr<common::IKVPointList>& Points, bool AnyVertex);
};

class TPlgnLoadCreatorEventHandler : public TPolygonObjCreatorEventHandler {
 public:
  using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
  bool CreatePolygonObject(int32_t& ObjectID) override;
  TObjectType CreatedObjectType() const override { return otPlgnLoad; }
};

class TJetFieldCreatorEventHandler : public TPolygonObjCreatorEventHandler {
 public:
  using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
  bool CreatePolygonObject(int32_t& ObjectID) override;
  TObjectType CreatedObjectType() const override { return otJetField; }
};

// A line load from two clicks; the second click on the first point makes nothing.
class TLineLoadCreatorEventHandler : public TPolygonObjCreatorEventHandler {
 public:
  explicit TLineLoadCreatorEventHandler(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr)
      : TPolygonObjCreatorEventHandler(InfroStructPack, nullptr, SelectionsMngr) {}
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  bool CreatePolygonObject(int32_t& ObjectID) override;
  TObjectType CreatedObjectType() const override { return otLineLoad; }

 private:
  void FinishLine();
};

// The piles of the irregular jet field being edited: a click near a pile selects the nearest one, a click
// away from every pile adds one at the snapped point.
class TIrrJetFieldPileCreatorEventHandler : public TNavigatorEventHandler {
 public:
  // The pile manager is the pile editing state's; not owned.
  TIrrJetFieldPileCreatorEventHandler(TInfroStructPack* InfroStructPack, TIrregJetPilesSelMngr* SelectionsMngr)
      : TNavigatorEventHandler(InfroStructPack, SelectionsMngr), FIrregJetPilesSelMngr(SelectionsMngr) {}

  void Activate() override;
  void DeActivate() override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  // The ID of the pile nearest to the pixel within 20 pixels, the first of equal ones; -1 for none.
  int32_t FindNearestPile(int32_t xe, int32_t ye) const;

 private:
  TIrregJetPilesSelMngr* FIrregJetPilesSelMngr;
};

}  // namespace editor
