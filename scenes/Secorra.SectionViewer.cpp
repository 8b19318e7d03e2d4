/*
 * Lets the user pick a line on the plan and shows the soil section along it in a separate window.
 * TSecEdtState turns mouse events into the two points of TSectionData, whose CalcDrawData fills
 * the depth tables; TSectionScene draws those tables and TEdtSectionScene draws the line, both
 * from the same shared data object. Setting a project replaces the line by a default one and
 * recomputes. TSectionViewer owns the parts and ties them to the window, whose closing by the user
 * is turned into a deactivation.
 */
#include "Secorra.SectionViewer.h"

#include <algorithm>
#include <cmath>

namespace scenes {

using common::IPtr;
using common::Make;
using common::Supports;
using common::TLPoint;

// ---------------------------------------------------------------------------------------------------------
// TSectionData

TSectionData::TSectionData(std::shared_ptr<app::TProjectContainer> ProjectContainer)
    : FProjectContainer(std::move(ProjectContainer)) {
  Initialize();
}

void TSectionData::Initialize() {
  FPoint1 = TLPoint::Make(0, 0);
  FPoint2 = TLPoint::Make(10, 10);
  FPointsFixed = true;
  CalcDrawData();
}

void TSectionData::CalcPointsPositions() {
  const IPtr<core::IRuvoltProject>& project = FProjectContainer->GetProject();
  // Without a project the line and the tables stay as they are; TSectionScene checks the project
  // itself and draws nothing then.
  if (!project) return;
  try {
    const IPtr<core::IModel> model = project->GetModel();
    const IPtr<core::IGeology> geology = model ? model->GetGeology() : IPtr<core::IGeology>();
    const IPtr<core::IBoreholeList> boreholes = geology ? geology->GetBoreholes() : IPtr<core::IBoreholeList>();
    const int32_t n = boreholes ? boreholes->GetCount() : 0;
    if (n == 0) {
      FPoint1 = TLPoint::Make(0, 0);
      FPoint2 = TLPoint::Make(10, 10);
    } else if (n == 1) {
      // A borehole at (100, 50) gives the line (95, 45)-(105, 55).
      const IPtr<common::IKVPoint3d> at = boreholes->GetItem(0)->GetPosition();
      FPoint1 = TLPoint::Make(at->GetX() - 5, at->GetY() - 5);
      FPoint2 = TLPoint::Make(at->GetX() + 5, at->GetY() + 5);
    } else {
      // The line is the diagonal of the bounding box and need not pass through a borehole: (3, 8)
      // and (7, 2) give (3, 2)-(7, 8).
      const IPtr<common::IKVPoint3d> first = boreholes->GetItem(0)->GetPosition();
      TLPoint low = TLPoint::Make(first->GetX(), first->GetY()), high = low;
      for (int32_t i = 1; i < n; ++i) {
        const IPtr<common::IKVPoint3d> at = boreholes->GetItem(i)->GetPosition();
        low.X = std::min(low.X, at->GetX());
        low.Y = std::min(low.Y, at->GetY());
        high.X = std::max(high.X, at->GetX());
        high.Y = std::max(high.Y, at->GetY());
      }
      FPoint1 = low;
      FPoint2 = high;
    }
  } catch (...) {
    // Boreholes that cannot be read leave the line where it was; the section follows it all the same.
  }
  // This also ends a pick in progress; with the flag down CalcDrawData would return without data.
  FPointsFixed = true;
  CalcDrawData();
}

void TSectionData::CalcDrawData() {
  // Cleared first, so that every early return below leaves the section marked as not drawable,
  // even when the tables were partly refilled.
  FDrawDataValid = false;
  const IPtr<core::IRuvoltProject>& project = FProjectContainer->GetProject();
  if (!FPointsFixed || !project) return;
  const IPtr<core::ICalculatedData> calculated = project->GetCalculatedData();
  const IPtr<core::IBoreholeData> boreholeData =
      calculated ? calculated->GetBoreholeData() : IPtr<core::IBoreholeData>();
  if (!boreholeData) return;
  FSectionBoreholes = boreholeData->CreateSection(FPoint1.X, FPoint1.Y, FPoint2.X, FPoint2.Y);
  // Boreholes that differ in their layer counts leave the section empty rather than outgrow the tables.
  if (!ReadSoilTables(FSectionBoreholes, -1.0, FH1s, FH2s, FSoilLayerCount)) return;
  FVisW = SectionWidth(FSectionBoreholes);
  // A true result of ReadSoilTables means at least one borehole and one layer, so these elements
  // exist. Depths grow downward: the smallest top is the highest ground, so tops of -12 and -10
  // give FH1 = -12.
  FH1 = FH1s[0][0];
  FH2 = FH2s[0].back();
  for (size_t i = 1; i < FH1s.size(); ++i) {
    FH1 = std::min(FH1, FH1s[i][0]);
    FH2 = std::max(FH2, FH2s[i].back());
  }
  // The ends are copied only once the tables are complete, so tables and plate cuts refer to the
  // same line.
  FDrawPoint1 = FPoint1;
  FDrawPoint2 = FPoint2;
  FDrawDataValid = true;
  FNewDrawData = true;
}

void TSectionData::GetRealBox(double& X1, double& Y1, double& X2, double& Y2) const {
  X1 = 0;
  Y1 = FH1;
  X2 = FVisW;
  Y2 = FH2;
}

// ---------------------------------------------------------------------------------------------------------
// TSectionScene

void TSectionScene::fit(common::IBasePainter& Painter) {
  const double W = FSectionData->GetVisW();
  const double h1 = FSectionData->GetH1(), h2 = FSectionData->GetH2();
  // Returning here leaves FNewDrawData set, so the next paint tries the fit again.
  if (!std::isfinite(W) || !(W > 0) || !std::isfinite(h1) || !std::isfinite(h2)) return;
  const double d = h2 - h1;
  // A fifth of the height is added above and below: depths -12 to -2 give the band -14 to 0. With
  // no height at all both ends coincide, and WidenFlatBand keeps the rectangle from being empty.
  double top = h1 - 0.2 * d, bottom = h2 + 0.2 * d;
  WidenFlatBand(top, bottom);
  Painter.SetRealRect(0, top, W, bottom);
  FSectionData->SetNewDrawData(false);
}

void TSectionScene::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  if (SceneLayerType != editor::sltBulks) return;
  const IPtr<common::IRuvoltPainter> painter = Supports<common::IRuvoltPainter>(Graph);
  const IPtr<core::IRuvoltProject>& project = FProjectContainer->GetProject();
  TSectionData& data = *FSectionData;
  if (!painter || !data.GetDrawDataValid() || !project) return;
  const std::vector<double> ts = SectionTs(data.GetSectionBoreholes());
  if (ts.empty()) return;
  // The fit comes before any drawing so that all shapes of this paint use the new rectangle. It
  // happens once per recalculation, which keeps the user's zoom across later repaints.
  if (data.GetNewDrawData()) fit(*Graph);
  const double W = data.GetVisW();

  DrawSoilLayers(
      *painter, data.GetSectionBoreholes(), ts, W, data.GetSoilLayerCount(),
      [&](int32_t i, int32_t j) { return data.GetH1s(i, j); }, [&](int32_t i, int32_t j) { return data.GetH2s(i, j); });

  const IPtr<common::IKVPointList> ground = GroundLine(ts, W, [&](int32_t i) { return data.GetH1s(i, 0); });
  const TLPoint &p1 = data.GetDrawPoint1(), &p2 = data.GetDrawPoint2();
  // T runs along the line and is scaled to x: T 0.25 with W 40 is x 10. The level is negated to
  // match the depth tables, so a plate at level 8 is drawn at -8.
  for (const IPtr<core::ISectionPlate>& cut : PlateCuts(project, p1.X, p1.Y, p2.X, p2.Y))
    painter->DrawPolylineAtDepth(ground, cut->GetT1() * W, cut->GetT2() * W, -cut->GetZ());
}

// ---------------------------------------------------------------------------------------------------------
// TEdtSectionScene

void TEdtSectionScene::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  if (SceneLayerType != editor::sltThins) return;
  const IPtr<common::IRuvoltPainter> painter = Supports<common::IRuvoltPainter>(Graph);
  if (!painter) return;
  // These are the points being picked, not the draw points, so the line follows the cursor between
  // the two clicks.
  const TLPoint &p1 = FSectionData->GetPoint1(), &p2 = FSectionData->GetPoint2();
  painter->DrawSectionLineSegment(p1.X, p1.Y, p2.X, p2.Y);
}

// ---------------------------------------------------------------------------------------------------------
// TSecEdtState

TLPoint TSecEdtState::toModel(int32_t xe, int32_t ye) const {
  TLPoint point;
  if (FSectEdtSceneContainer->Scene) FSectEdtSceneContainer->Scene->ScreenToReal(xe, ye, point.X, point.Y);
  return point;
}

void TSecEdtState::LeftMouseDwn(int32_t xe, int32_t ye, int32_t) {
  const TLPoint point = toModel(xe, ye);
  TSectionData& data = *FSectionData;
  // The fixed flag tells the clicks apart: while it is set no line is open, and this click starts
  // one with both ends on the same point. The tables are not recomputed yet and still belong to
  // the previous line.
  if (data.GetPointsFixed()) {
    data.SetPoint1(point);
    data.SetPoint2(point);
    data.SetPointsFixed(false);
  } else {
    // A line shorter than that (or a point that is not a number) would give a section of no width.
    const TLPoint& first = data.GetPoint1();
    // Written as a negated >= because a comparison with NaN is false, which rejects such a point
    // too. From (0, 0), a click at (0.03, 0.04) is only 0.05 away and is ignored.
    if (!(std::hypot(point.X - first.X, point.Y - first.Y) >= MinLineLength)) return;
    data.SetPoint2(point);
    data.SetPointsFixed(true);
    data.CalcDrawData();
  }
  FSectSceneContainer->RePaint();
  FSectEdtSceneContainer->RePaint();
}

void TSecEdtState::MouseMoveTo(int32_t xe, int32_t ye, int32_t) {
  // Once the line is complete, cursor moves must not drag its second end.
  if (FSectionData->GetPointsFixed()) return;
  FSectionData->SetPoint2(toModel(xe, ye));
  // Only the plan is repainted, as the section does not change before the second click.
  FSectEdtSceneContainer->RePaint();
}

// ---------------------------------------------------------------------------------------------------------
// TSectionViewer

TSectionViewer::TSectionViewer(QWidget* Parent)
    : FPlateAppContainer(std::make_shared<app::TPlateAppContainer>()),
      FProjectContainer(std::make_shared<app::TProjectContainer>()),
      FSectionData(std::make_shared<TSectionData>(FProjectContainer)),
      FSectSceneContainer(std::make_shared<editor::TSceneContainer>()),
      FSectEdtSceneContainer(std::make_shared<editor::TSceneContainer>()) {
  FSectSceneContainer->Scene = Make<TSectionScene>(FSectionData, FProjectContainer);
  FSectEdtSceneContainer->Scene = Make<TEdtSectionScene>(FSectionData);
  // The window is held through a QPointer: a parent may delete it first, otherwise the destructor
  // does.
  FfrmScWvr = new TfrmScWvr(Parent);
  // The handler captures this object, so the destructor clears it before the window is deleted.
  FfrmScWvr->FOnTryClose = [this](QObject*, bool& CanClose) { frmTryClose(CanClose); };
  FfrmScWvr->FSectSceneContainer = FSectSceneContainer;
  FSecEdtState = Make<TSecEdtState>(FSectSceneContainer, FSectEdtSceneContainer, FSectionData);
}

TSectionViewer::~TSectionViewer() {
  // Must run before the resets below, because it uses both the edit scene and the command handler.
  DeActivate();
  FSecEdtState.reset();
  if (FfrmScWvr) {
    FfrmScWvr->FOnTryClose = nullptr;
    delete FfrmScWvr.data();
  }
  // The scenes are released only after the window: its destructor reaches the painter through this
  // container to take the paint box away from it.
  FSectSceneContainer->Scene.reset();
  FSectEdtSceneContainer->Scene.reset();
}

void TSectionViewer::Activate(const IPtr<app::IPlateApplication>& PlateApplication) {
  FPlateAppContainer->SetApplication(PlateApplication);
  FSectionData->CalcDrawData();
  if (FfrmScWvr) {
    // Set before the window is shown, so that a close by the user is put to frmTryClose from the
    // start.
    FfrmScWvr->FCanClose = false;
    FfrmScWvr->show();
  }
  FSectEdtSceneContainer->RePaint();
}

void TSectionViewer::DeActivate() {
  FPlateAppContainer->SetApplication(nullptr);
  FSectEdtSceneContainer->Scene->DisConnectFromParent();
  FSecEdtState->DisConnectFromParent();
  if (FfrmScWvr) {
    // Must precede close(): otherwise closeEvent would ask frmTryClose, which finds the
    // application already cleared and would call DeActivate again.
    FfrmScWvr->FCanClose = true;
    FfrmScWvr->close();
  }
}

void TSectionViewer::SetSectionPainter(const IPtr<common::IRuvoltPainter>& RuvoltPainter) {
  const IPtr<editor::IPlateScene>& scene = FSectSceneContainer->Scene;
  if (!scene) return;
  // Fetched before SetGraph replaces it, so that the old painter can still be released from the
  // box.
  const IPtr<common::IBasePainter> previous = scene->GetGraph();
  scene->SetGraph(RuvoltPainter);
  if (!FfrmScWvr) return;
  if (!common::SameObject(previous, RuvoltPainter)) FfrmScWvr->UnbindPainter(previous);
  // Comes last because it gives the box to the scene with its new painter in place.
  FfrmScWvr->BindSectionScene();
}

void TSectionViewer::SetProject(const IPtr<core::IRuvoltProject>& RuvoltProject) {
  // The container has to hold the new project first, since CalcPointsPositions reads it from
  // there.
  FProjectContainer->SetProject(RuvoltProject);
  FSectionData->CalcPointsPositions();
}

// The CanClose argument is left untouched: DeActivate sets FCanClose on the window, and closeEvent
// checks that flag after this call.
void TSectionViewer::frmTryClose(bool&) {
  // Held through the call: deactivating the module may release the viewer and with it this window.
  const IPtr<ISectionViewer> keepSelf(static_cast<ISectionViewer*>(this));
  const IPtr<app::IPlateApplication> application = FPlateAppContainer->GetApplication();
  // With an application the module is shut down through it; without one the viewer deactivates
  // itself.
  if (application)
    application->DeActivateModule(app::mtSecViewer);
  else
    DeActivate();
}

}  // namespace scenes
