// The handlers that create no model objects: the soil-section line, which is written into the project's
// section data while it is drawn, and the measuring line and polygon, which are only shown.
#pragma once

#include <cstdint>

#include "Unit_EventHandlers.h"

namespace editor {

// Picks the two points of the soil-section line; the project's active section follows the mouse as soon as
// the line is at least 0.1 long, and the soil-section panel is recomputed with it.
class TSoilSectionCreatorEventHandler : public TEmptyEventHandler {
 public:
  explicit TSoilSectionCreatorEventHandler(TInfroStructPack* InfroStructPack);

  void Activate() override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  bool GetLineCreationStarted() const { return FLineCreationStarted; }
  const IPtr<common::IKVPointList>& GetPointList() const { return FPointList; }

 private:
  // The project's section data, empty without a project.
  IPtr<core::ISectionData> sectionData() const;
  // Writes the picked points into the active section and has the section recomputed.
  void copyToProject();

  IPtr<common::IKVPointList> FPointList;
  IPtr<common::IKVPointList> FDestPointList;
  bool FLineCreationStarted = false;
  int32_t FMaxPointsCount = 2;
};

// A line from a click to the next, with its length.
class TMeasureLineCreatorEventHandler : public TEmptyEventHandler {
 public:
  using TEmptyEventHandler::TEmptyEventHandler;
  ~TMeasureLineCreatorEventHandler() override { ClearMeasureLine(); }

  void Activate() override;
  void DeActivate() override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  TMeasureLine* GetMeasureLine() const { return FMeasureLine; }
  bool GetLineCreationStarted() const { return FLineCreationStarted; }

 private:
  void ClearMeasureLine();

  TMeasureLine* FMeasureLine = nullptr;  // held by the drawn-objects list
  bool FLineCreationStarted = false;
};

// A polygon with its area; it may cross itself. Closed by a click near its first point or a right click.
class TMeasureAreaCreatorEventHandler : public TEmptyEventHandler {
 public:
  explicit TMeasureAreaCreatorEventHandler(TInfroStructPack* InfroStructPack);
  ~TMeasureAreaCreatorEventHandler() override { ClearMeasureArea(); }

  void Activate() override;
  void DeActivate() override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  const IPtr<common::IKVPolygon>& GetPoints() const { return FPoints; }
  TMeasureArea* GetAreaContour() const { return FAreaContour; }
  bool GetCreationStarted() const { return FCreationStarted; }

 private:
  void ClearMeasureArea();
  bool IsNearFirstAreaPoint(int32_t xe, int32_t ye) const;
  // Drops the moving point: the polygon is closed and stays shown.
  void closeArea();

  IPtr<common::IKVPolygon> FPoints;
  TMeasureArea* FAreaContour = nullptr;  // held by the drawn-objects list
  bool FCreationStarted = false;
};

}  // namespace editor
