// The editor's temporary graphics (the contour being drawn, the rubber-band box, the translation vector,
// the centre of scaling, the rotation direction, the measuring line and area, picked points) and the
// overlay scene that paints them above the model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "RuvoltGraphics.Lib.h"
#include "Unit_BaseScene.h"

namespace editor {

using common::IKVPointList;
using common::IKVPolygon;
using common::IRuvoltPainter;

class TDrawnObject {
 public:
  virtual ~TDrawnObject() = default;
  // Draws nothing without a painter.
  virtual void Draw(IRuvoltPainter* Graph) = 0;
};

class TSelection : public TDrawnObject {
 public:
  TSelection(bool Selected, int32_t ObjectID) : FSelected(Selected), FObjectID(ObjectID) {}
  bool GetSelected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  int32_t GetObjectID() const { return FObjectID; }

 protected:
  bool FSelected;
  int32_t FObjectID;
};

// A picked point.
class TPointSelection : public TSelection {
 public:
  TPointSelection(double X, double Y, bool Selected, int32_t ObjectID) : TSelection(Selected, ObjectID), FX(X), FY(Y) {}
  void Draw(IRuvoltPainter* Graph) override;
  double GetX() const { return FX; }
  double GetY() const { return FY; }
  void SetX(double Value) { FX = Value; }
  void SetY(double Value) { FY = Value; }

 protected:
  double FX, FY;
};

// A temporary point.
class TTmpPointSelection : public TPointSelection {
 public:
  using TPointSelection::TPointSelection;
  void Draw(IRuvoltPainter* Graph) override;
};

// The polygon being drawn; the contour is shared with its creator, which keeps editing it.
class TContourSelection : public TDrawnObject {
 public:
  explicit TContourSelection(const common::IPtr<IKVPolygon>& Contour) : FContour(Contour) {}
  void Draw(IRuvoltPainter* Graph) override;
  const common::IPtr<IKVPolygon>& GetContour() const { return FContour; }

 protected:
  common::IPtr<IKVPolygon> FContour;
};

// The rubber-band box: its corners are contour points 0 and 2.
class TSelectionBox : public TContourSelection {
 public:
  using TContourSelection::TContourSelection;
  void Draw(IRuvoltPainter* Graph) override;
};

// A polyline drawn segment by segment.
class TSoilSectionLine : public TDrawnObject {
 public:
  explicit TSoilSectionLine(const common::IPtr<IKVPointList>& Line) : FLine(Line) {}
  void Draw(IRuvoltPainter* Graph) override;

 protected:
  common::IPtr<IKVPointList> FLine;
};

// The translation vector.
class TVectorLine : public TSoilSectionLine {
 public:
  using TSoilSectionLine::TSoilSectionLine;
};

// The centre of scaling.
class TPointPlace : public TDrawnObject {
 public:
  TPointPlace(double X, double Y) : FX(X), FY(Y) {}
  void Draw(IRuvoltPainter* Graph) override;
  double GetX() const { return FX; }
  double GetY() const { return FY; }
  void SetX(double Value) { FX = Value; }
  void SetY(double Value) { FY = Value; }

 protected:
  double FX, FY;
};

// The rotation direction from the centre to the second point.
class TDirLine : public TDrawnObject {
 public:
  TDirLine(double X1, double Y1, double X2, double Y2) : FX1(X1), FY1(Y1), FX2(X2), FY2(Y2) {}
  void Draw(IRuvoltPainter* Graph) override;
  double GetX1() const { return FX1; }
  double GetY1() const { return FY1; }
  double GetX2() const { return FX2; }
  double GetY2() const { return FY2; }
  void SetX1(double Value) { FX1 = Value; }
  void SetY1(double Value) { FY1 = Value; }
  void SetX2(double Value) { FX2 = Value; }
  void SetY2(double Value) { FY2 = Value; }

 protected:
  double FX1, FY1, FX2, FY2;
};

class TMeasureLine : public TDirLine {
 public:
  using TDirLine::TDirLine;
  void Draw(IRuvoltPainter* Graph) override;
};

class TMeasureArea : public TDrawnObject {
 public:
  explicit TMeasureArea(const common::IPtr<IKVPointList>& Contour) : FContour(Contour) {}
  void Draw(IRuvoltPainter* Graph) override;

 protected:
  common::IPtr<IKVPointList> FContour;
};

// The drawn objects of the running gestures. The list owns them: removing one frees it.
class TDrawnObjectsList {
 public:
  // Takes the object over and returns it, for its creator to keep editing.
  template <class T>
  T* Add(std::unique_ptr<T> Item) {
    T* raw = Item.get();
    if (raw) FItems.push_back(std::move(Item));
    return raw;
  }
  // Frees the object; one not in the list is left alone.
  void Remove(TDrawnObject* Item);
  void Clear() { FItems.clear(); }
  int32_t Count() const { return int32_t(FItems.size()); }
  TDrawnObject* Item(int32_t Index) const;
  int32_t IndexOf(const TDrawnObject* Item) const;

 private:
  std::vector<std::unique_ptr<TDrawnObject>> FItems;
};

// The overlay scene: draws every object of the list in layer sltAll and again in sltThins, so that the
// second time they lie above the bulks and the colour fields of every scene.
class TMdEditorScene : public TBaseScene {
 public:
  // The list is not owned.
  explicit TMdEditorScene(TDrawnObjectsList* DrawnObjectsList) : FDrawnObjectsList(DrawnObjectsList) {}

 protected:
  void PaintLayer(TSceneLayerType SceneLayerType) override;

 private:
  TDrawnObjectsList* FDrawnObjectsList;
};

}  // namespace editor
