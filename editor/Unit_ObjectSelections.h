// The selections of the nine kinds of model object the editor can pick: where each object lives in the
// project, how its geometry is copied into the selection (restore) and written back (apply), how the object
// is deleted and drawn, and, for the point kinds, whether the cursor is on it.
#pragma once

#include <cstdint>
#include <memory>

#include "Unit_ObjectSelection.h"

namespace editor::objsel {

class TBoreHoleSelection : public TPointSelection {
 public:
  static std::unique_ptr<TBoreHoleSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                    TSelectionStatus SelectionStatus) {
    return constructed(new TBoreHoleSelection(ObjectID, otBoreHole, InfroStructPack, SelectionStatus));
  }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  bool IsGrabBody(int32_t x, int32_t y) override;
  void RestoreDataFromRealObject() override;
  void ApplyTransfToRealObj() override;

 private:
  using TPointSelection::TPointSelection;
  IPtr<core::IBorehole> realObject() const;
};

class TPntLoadSelection : public TPointSelection {
 public:
  static std::unique_ptr<TPntLoadSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                   TSelectionStatus SelectionStatus) {
    return constructed(new TPntLoadSelection(ObjectID, otPntLoad, InfroStructPack, SelectionStatus));
  }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  bool IsGrabBody(int32_t x, int32_t y) override;
  void RestoreDataFromRealObject() override;
  void ApplyTransfToRealObj() override;

 private:
  using TPointSelection::TPointSelection;
  IPtr<core::IPointLoad> realObject() const;
};

// A pile of an irregular jet field; the object ID is the pile point's.
class TIrrJetPileSelection : public TPointSelection {
 public:
  static std::unique_ptr<TIrrJetPileSelection> Create(int32_t ObjectID, int32_t JetFieldID,
                                                      TInfroStructPack* InfroStructPack,
                                                      TSelectionStatus SelectionStatus) {
    return constructed(new TIrrJetPileSelection(ObjectID, JetFieldID, InfroStructPack, SelectionStatus));
  }
  int32_t GetJetFieldID() const { return FJetFieldID; }
  double GetRad() const { return FRad; }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  bool IsGrabBody(int32_t x, int32_t y) override;
  void RestoreDataFromRealObject() override;
  void ApplyTransfToRealObj() override;

 private:
  TIrrJetPileSelection(int32_t ObjectID, int32_t JetFieldID, TInfroStructPack* InfroStructPack,
                       TSelectionStatus SelectionStatus)
      : TPointSelection(ObjectID, otUnknown, InfroStructPack, SelectionStatus), FJetFieldID(JetFieldID) {}
  IPtr<core::IJetFieldIrregular> field() const;
  IPtr<common::IKVPoint> realObject() const;

  int32_t FJetFieldID;
  double FRad = 0.5;
};

// A plate: its contours' points are the vertex objects of a clone of the plate, so a vertex shared by two
// polygons moves once and in both.
class TPlateSelection : public TPolygoneSelection {
 public:
  static std::unique_ptr<TPlateSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                 TSelectionStatus SelectionStatus) {
    return constructed(new TPlateSelection(ObjectID, otPlate, InfroStructPack, SelectionStatus));
  }
  const IPtr<common::IKVPointList>& GetUniquePoints() const { return FUniquePoints; }
  const IPtr<common::IKVPolygonList>& GetContours() const { return FContours; }
  const IPtr<core::IPlate>& GetClone() const { return FClone; }

  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  bool FindSidePoint(double xr, double yr, double& X, double& Y) override;
  void RestoreDataFromRealObject() override;
  void Translate(double dX, double dY) override;
  void Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) override;
  void Rotate(double x, double y, double Angle) override;
  void ApplyTransfToRealObj() override;
  bool DeleteRealVertex(int32_t Index) override;
  bool InsertRealSidePoint(double X, double Y) override;

 private:
  using TPolygoneSelection::TPolygoneSelection;
  IPtr<core::IPlate> realObject() const;
  template <class F>
  void transformUnique(F&& Transform);

  IPtr<core::IPlate> FClone;
  IPtr<common::IKVPointList> FUniquePoints;
  IPtr<common::IKVPolygonList> FContours;
};

// A kind whose contour is a model polygon of its own: restored from it point by point, written back into it when
// the point counts agree, drawn by the kind's own call with numbered markers.
class TRealContourSelection : public TPolygoneSelection {
 public:
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  void RestoreDataFromRealObject() override { rebuildContour(GetRealContour()); }
  void ApplyTransfToRealObj() override;

 protected:
  using TPolygoneSelection::TPolygoneSelection;
  // The kind's own drawing of the contour with the drawing flag.
  virtual void drawContour(const IPtr<IRuvoltPainter>& Painter, int32_t Flag) = 0;
};

class TPlgnLoadSelection : public TRealContourSelection {
 public:
  static std::unique_ptr<TPlgnLoadSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                    TSelectionStatus SelectionStatus) {
    return constructed(new TPlgnLoadSelection(ObjectID, otPlgnLoad, InfroStructPack, SelectionStatus));
  }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  IPtr<IKVPolygon> GetRealContour() override;

 private:
  using TRealContourSelection::TRealContourSelection;
  void drawContour(const IPtr<IRuvoltPainter>& Painter, int32_t Flag) override;
  IPtr<core::IAreaLoad> realObject() const;
};

// A linear load: a contour of its two end points, without side points or vertex deletion.
class TLineLoadSelection : public TPolygoneSelection {
 public:
  static std::unique_ptr<TLineLoadSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                    TSelectionStatus SelectionStatus) {
    return constructed(new TLineLoadSelection(ObjectID, otLineLoad, InfroStructPack, SelectionStatus));
  }
  double GetValue1() const { return FValue1; }
  double GetValue2() const { return FValue2; }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  void RestoreDataFromRealObject() override;
  void ApplyTransfToRealObj() override;

 private:
  using TPolygoneSelection::TPolygoneSelection;
  IPtr<core::ILinearLoad> realObject() const;

  double FValue1 = 0;
  double FValue2 = 0;
};

class TJetFieldSelection : public TRealContourSelection {
 public:
  static std::unique_ptr<TJetFieldSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                    TSelectionStatus SelectionStatus) {
    return constructed(new TJetFieldSelection(ObjectID, otJetField, InfroStructPack, SelectionStatus));
  }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  IPtr<IKVPolygon> GetRealContour() override;

 protected:
  using TRealContourSelection::TRealContourSelection;
  void drawContour(const IPtr<IRuvoltPainter>& Painter, int32_t Flag) override;
  IPtr<core::IJetField> realObject() const;
};

// An irregular jet field: the outline (the piles' hull) is shown without markers; the transforms are
// gathered on three reference points and applied to every pile as one affine map.
class TIrregularJetFieldSelection : public TJetFieldSelection {
 public:
  static std::unique_ptr<TIrregularJetFieldSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                             TSelectionStatus SelectionStatus) {
    return constructed(new TIrregularJetFieldSelection(ObjectID, otJetField, InfroStructPack, SelectionStatus));
  }
  const IPtr<common::IKVPointList>& GetReper() const { return FReper; }

  TObjectSelectionType GetSelectionType() override { return ostpIrregJetField; }
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  bool FindSidePoint(double xr, double yr, double& X, double& Y) override;
  void RestoreDataFromRealObject() override;
  void Translate(double dX, double dY) override;
  void Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) override;
  void Rotate(double x, double y, double Angle) override;
  void ApplyTransfToRealObj() override;

 private:
  TIrregularJetFieldSelection(int32_t ObjectID, TObjectType ObjectType, TInfroStructPack* InfroStructPack,
                              TSelectionStatus SelectionStatus);
  void resetReper();

  IPtr<common::IKVPointList> FReper;
};

// A drawing underlay: a frame of four corners that re-registers the drawing. Dragging a corner keeps the
// opposite corner and a rectangular frame rectangular; apply maps the old bound onto the frame.
class TSubStrateSelection : public TPolygoneSelection {
 public:
  static std::unique_ptr<TSubStrateSelection> Create(int32_t ObjectID, TInfroStructPack* InfroStructPack,
                                                     TSelectionStatus SelectionStatus) {
    return constructed(new TSubStrateSelection(ObjectID, otSubstrate, InfroStructPack, SelectionStatus));
  }
  bool RealObjectExists() override { return bool(realObject()); }
  void DeleteRealObject() override;
  void Draw(const IPtr<IRuvoltPainter>& Painter) override;
  bool ApplyGrabPointDragTo(double X, double Y) override;
  void RestoreDataFromRealObject() override;
  void ApplyTransfToRealObj() override;
  bool DeleteRealVertex(int32_t Index) override {
    (void)Index;
    return false;
  }
  bool InsertRealSidePoint(double X, double Y) override {
    (void)X, (void)Y;
    return false;
  }
  void ApplySubSelectn() override {}

  // The affine map (a, b, c; d, e, f) carrying P0, P1, P2 onto Q0, Q1, Q2, solved relative to P0; False when
  // either triangle has no area (|det| below 1e-12 of its squared size).
  static bool FrameMap(const double P[6], const double Q[6], double M[6]);

 private:
  using TPolygoneSelection::TPolygoneSelection;
  IPtr<core::IAuxGeometryGroup> realObject() const;
};

}  // namespace editor::objsel
