/*
 * Turns the boreholes along a section line into tables of soil and water levels, paints them as a
 * vertical section, and draws the line itself on the plan. Both scenes share one data object:
 * CalcDrawData fills its tables, and the section scene paints from them while they are marked
 * valid. The data asks for a new fit through a callback that the section scene installs and
 * removes. After a change the order is recalculate, refit, repaint, because the fit reads the
 * width and levels that the calculation has just stored.
 */
#include "Secorra.SoilSecSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Classes.h"

namespace scenes {

using common::IPtr;
using common::Make;
using common::Supports;

// ---------------------------------------------------------------------------------------------------------
// TSectionDataNew

TSectionDataNew::TSectionDataNew(std::shared_ptr<app::TProjectContainer> ProjectContainer)
    : FProjectContainer(std::move(ProjectContainer)) {
  Initialize();
}

IPtr<common::IKVPointList> TSectionDataNew::GetSectionLineSource() const {
  // A fixed line takes precedence over the project, so it works even with no project loaded.
  // Without one, a missing project, auxiliary data or section list gives a null line, which
  // callers must test for.
  if (FFixedLine) return FFixedLine;
  const IPtr<core::IRuvoltProject>& project = FProjectContainer->GetProject();
  if (!project) return {};
  const IPtr<core::IAuxData> aux = project->GetAuxData();
  const IPtr<core::ISectionData> sections = aux ? aux->GetSectionData() : IPtr<core::ISectionData>();
  return sections ? sections->GetActiveSection() : IPtr<common::IKVPointList>();
}

void TSectionDataNew::CalcDrawData() {
  // The flag drops first and rises only on the last line, so each early return leaves the data
  // marked invalid and half-filled tables stay unpainted.
  FDrawDataValid = false;
  const IPtr<core::IRuvoltProject>& project = FProjectContainer->GetProject();
  if (!project) return;
  const IPtr<common::IKVPointList> line = GetSectionLineSource();
  if (!line || line->GetCount() != 2) {
    FSectionBoreholes.reset();
    return;
  }
  const IPtr<common::IKVPoint> p1 = line->GetItem(0), p2 = line->GetItem(1);
  FSectionBoreholes =
      project->GetCalculatedData()->GetBoreholeData()->CreateSection(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY());
  // Boreholes that differ in their layer counts leave the section invalid rather than outgrow the tables.
  if (!ReadSoilTables(FSectionBoreholes, 1.0, FH1s, FH2s, FSoilLayerCount)) return;
  const int32_t n = FSectionBoreholes->GetCount();
  FVisW = SectionWidth(FSectionBoreholes);
  FH1 = FH1s[0][0];
  FH2 = FH2s[0].back();
  for (int32_t i = 0; i < n; ++i) {
    FH1 = std::min(FH1, FH1s[size_t(i)][0]);
    FH2 = std::max(FH2, FH2s[size_t(i)].back());
  }
  FWH1s.clear();
  FWH2s.clear();
  const IPtr<core::IWaterLayerList> firstWater = FSectionBoreholes->GetItem(0)->GetWaterLayers();
  // The first borehole sets the number of water layers, a null list counting as none. A later
  // borehole with another number ends the calculation with the data still invalid, because the
  // tables hold one layer count for all columns.
  FWaterLayerCount = firstWater ? firstWater->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    const IPtr<core::IBorehole> borehole = FSectionBoreholes->GetItem(i);
    const IPtr<core::IWaterLayerList> water = borehole->GetWaterLayers();
    if ((water ? water->GetCount() : 0) != FWaterLayerCount) return;
    const double top = borehole->GetPosition()->GetZ();
    std::vector<double> wh1(static_cast<size_t>(FWaterLayerCount)), wh2(static_cast<size_t>(FWaterLayerCount));
    for (int32_t j = 0; j < FWaterLayerCount; ++j) {
      const IPtr<core::IWaterLayer> range = water->GetItem(j);
      // Water layers come as depths below the borehole's top and become levels here: with the top
      // at 100 and a depth of 3 the level is 97.
      wh1[size_t(j)] = top - range->GetH1();
      wh2[size_t(j)] = top - range->GetH2();
    }
    FWH1s.push_back(std::move(wh1));
    FWH2s.push_back(std::move(wh2));
  }
  FDrawDataValid = true;
}

void TSectionDataNew::ForceToRecalcRealBox() {
  // The callback is empty before a section scene exists and after it is destroyed, and calling an
  // empty std::function would throw.
  if (FSceneRecalcRealBoxCallBack) FSceneRecalcRealBoxCallBack(nullptr);
}

void TSectionDataNew::GetRealBox(double& X1, double& Y1, double& X2, double& Y2) const {
  X1 = 0;
  Y1 = FH1;
  X2 = FVisW;
  Y2 = FH2;
}

// ---------------------------------------------------------------------------------------------------------
// TSectionLineScene

void TSectionLineScene::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  if (SceneLayerType != editor::sltThins) return;
  const IPtr<common::IRuvoltPainter> painter = Supports<common::IRuvoltPainter>(Graph);
  if (!painter) return;
  const IPtr<common::IKVPointList> line = FSectionData->GetSectionLineSource();
  if (!line || line->GetCount() < 1) return;
  IPtr<common::IKVPoint> previous = line->GetItem(0);
  painter->DrawPointLabel("1", previous->GetX(), previous->GetY());
  for (int32_t k = 1; k < line->GetCount(); ++k) {
    const IPtr<common::IKVPoint> point = line->GetItem(k);
    painter->DrawSectionLineSegment(previous->GetX(), previous->GetY(), point->GetX(), point->GetY());
    // Labels count from 1 while the index counts from 0, so the point at k = 1 is labelled 2.
    painter->DrawPointLabel(std::to_string(k + 1), point->GetX(), point->GetY());
    previous = point;
  }
}

// ---------------------------------------------------------------------------------------------------------
// TSectionSceneNew

TSectionSceneNew::TSectionSceneNew(std::shared_ptr<TSectionDataNew> SectionData,
                                   std::shared_ptr<app::TProjectContainer> Holder)
    : FSectionData(std::move(SectionData)), FProjectContainer(std::move(Holder)) {
  // The lambda holds a bare pointer to this scene inside data that others share and that can
  // outlive it, so the destructor has to clear the callback.
  FSectionData->FSceneRecalcRealBoxCallBack = [this](void*) { FitToRealBox(); };
}

TSectionSceneNew::~TSectionSceneNew() { FSectionData->FSceneRecalcRealBoxCallBack = nullptr; }

void TSectionSceneNew::Activate() {
  TBaseScene::Activate();
  FSectionData->CalcDrawData();
}

void TSectionSceneNew::FitToRealBox() {
  // The request is noted before the checks, so a fit that fails for want of a graph or valid data
  // stays pending and PaintLayer tries it again.
  FNeedsToRecalcRealBox = true;
  if (!FSelfGraph || !FSectionData->GetDrawDataValid()) return;
  const double W = FSectionData->GetVisW();
  const double h1 = FSectionData->GetH1(), h2 = FSectionData->GetH2();
  if (!std::isfinite(W) || !(W > 0) || !std::isfinite(h1) || !std::isfinite(h2)) return;
  const double d = h1 - h2;
  double bottom, top;
  // A flat section is shown from h2 to h1 with a fifth of that height added at both ends: W = 100,
  // h1 = 50 and h2 = 30 give d = 20, a ratio of 0.2 and a view from 26 to 54. For a steeper one
  // the view reaches a quarter of the width down from h1, plus margins of a fifth of that: with h2
  // = 0 the ratio is 0.5 and the view runs from 20 to 55.
  if (std::fabs(d / W) < 0.3) {
    bottom = h2 - 0.2 * d;
    top = h1 + 0.2 * d;
  } else {
    const double shown = 0.25 * W;
    bottom = h1 - shown - 0.2 * shown;
    top = h1 + 0.2 * shown;
  }
  WidenFlatBand(bottom, top);
  FSelfGraph->SetRealRect(0, top, W, bottom);
  FNeedsToRecalcRealBox = false;
}

void TSectionSceneNew::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  if (SceneLayerType != editor::sltBulks) return;
  const IPtr<common::IRuvoltPainter> painter = Supports<common::IRuvoltPainter>(Graph);
  if (!painter || !FSectionData->GetDrawDataValid() || !FProjectContainer->GetProject()) return;
  const IPtr<core::ICalculatedBoreholeList>& boreholes = FSectionData->GetSectionBoreholes();
  if (!boreholes || boreholes->GetCount() < 1) return;
  if (FNeedsToRecalcRealBox) FitToRealBox();
  paintSection(*painter);
}

void TSectionSceneNew::paintSection(common::IRuvoltPainter& Painter) {
  TSectionDataNew& data = *FSectionData;
  const IPtr<core::ICalculatedBoreholeList>& boreholes = data.GetSectionBoreholes();
  const std::vector<double> ts = SectionTs(boreholes);
  const int32_t n = int32_t(ts.size());
  const double W = data.GetVisW();

  DrawSoilLayers(
      Painter, boreholes, ts, W, data.GetSoilLayerCount(), [&](int32_t i, int32_t j) { return data.GetH1s(i, j); },
      [&](int32_t i, int32_t j) { return data.GetH2s(i, j); });

  // The ground line follows the tops of soil layer 0; paintCuts needs it later as the line that
  // the plates are drawn against.
  const IPtr<common::IKVPointList> ground = GroundLine(ts, W, [&](int32_t i) { return data.GetH1s(i, 0); });

  for (int32_t j = 0; j < data.GetWaterLayerCount(); ++j) {
    const IPtr<common::IKVPointList> outline = LayerOutline(
        ts, W, [&](int32_t i) { return data.GetWH1s(i, j); }, [&](int32_t i) { return data.GetWH2s(i, j); });
    const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
    for (int32_t k = 0; k < outline->GetCount(); ++k)
      polygon->GetPoints()->AddNew(outline->GetItem(k)->GetX(), outline->GetItem(k)->GetY());
    Painter.DrawWaterPolygon(polygon);
  }

  paintCuts(Painter, ground, W);

  double X0 = 0, Y0 = 0, DX = 0, DY = 0;
  if (Painter.GetGridParams(100, 20, X0, Y0, DX, DY)) {
    // No step below a metre; the origin moves onto the wider step, so that each label names its own line
    // (an origin of 137.5 on a 1 m step would print 138, 138, 140, 140).
    if (DX < 1) DX = 1, X0 = std::floor(X0);
    // floor rounds down for negative levels as well: an origin of -3.5 with a step of 0.5 becomes
    // -4 with a step of 1.
    if (DY < 1) DY = 1, Y0 = std::floor(Y0);
    // The grid first: the axes' numbers stand on boxes of their own over it, not struck through by its lines.
    Painter.DrawGrid(X0, Y0, DX, DY);
    Painter.DrawAxisX(X0, DX);
    Painter.DrawDepthAxis(Y0, DY);
  }

  // The ends' markers come after the axes, so that the painter sets them beside the axis labels rather than
  // over them. A single column (a section of no length, whose parameter is not a number) is labelled at its
  // edges.
  Painter.DrawPointLabel("1 ", n == 1 ? 0.0 : ts.front() * W, data.GetH1s(0, 0));
  Painter.DrawPointLabel("2 ", n == 1 ? W : ts.back() * W, data.GetH1s(n - 1, 0));
}

void TSectionSceneNew::paintCuts(common::IRuvoltPainter& Painter, const IPtr<common::IKVPointList>& Ground,
                                 double W) {
  const IPtr<common::IKVPointList> line = FSectionData->GetSectionLineSource();
  if (!line || line->GetCount() != 2) return;
  const double x1 = line->GetItem(0)->GetX(), y1 = line->GetItem(0)->GetY();
  const double x2 = line->GetItem(1)->GetX(), y2 = line->GetItem(1)->GetY();
  const IPtr<core::IRuvoltProject>& project = FProjectContainer->GetProject();

  // The ends of a cut are fractions of the section line, so they scale by the width: T1 = 0.25 on
  // a section 40 wide starts at x = 10.
  for (const IPtr<core::ISectionPlate>& cut : PlateCuts(project, x1, y1, x2, y2))
    Painter.DrawPolylineAtLevel(Ground, cut->GetT1() * W, cut->GetT2() * W, cut->GetZ(), -cut->GetT());

  const IPtr<core::IJetFieldList> jetFields = FProjectContainer->GetModel()->GetJetFields();
  const IPtr<common::IKVLine> segment = Make<common::TKVLine>(x1, y1, x2, y2);
  for (int32_t k = 0; jetFields && k < jetFields->GetCount(); ++k) {
    const IPtr<core::IJetField> field = jetFields->GetItem(k);
    if (!field) continue;
    // A field without an outline or without a top and a length has no block to show.
    const IPtr<common::IKVPolygon> outline = field->GetField();
    const double zTop = field->GetZTop(), zBottom = zTop - field->GetLength();
    // A NaN length reaches zBottom through the subtraction, so testing the two levels covers the
    // length as well.
    if (!outline || !std::isfinite(zTop) || !std::isfinite(zBottom)) continue;
    const IPtr<common::IKVLine1DList> intervals = common::PolygonHelper()->ProjectPolygonOnLine(outline, segment);
    // A concave outline can cross the line several times, and each stretch inside it gets its own
    // block.
    for (int32_t m = 0; intervals && m < intervals->GetCount(); ++m) {
      const IPtr<common::IKVLine1D> interval = intervals->GetItem(m);
      Painter.DrawSectionMark(interval->GetX1() * W, zTop, interval->GetX2() * W, zBottom);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// TSoilSecSystem

TSoilSecSystem::TSoilSecSystem()
    : FProjectContainer(std::make_shared<app::TProjectContainer>()),
      FSectionData(std::make_shared<TSectionDataNew>(FProjectContainer)) {
  // Both scenes get the same data object, so a fixed line set on it shows on the plan and in the
  // section alike.
  FSectionLineScene = Make<TSectionLineScene>(FSectionData);
  FSectionScene = Make<TSectionSceneNew>(FSectionData, FProjectContainer);
}

TSoilSecSystem::~TSoilSecSystem() {
  // Resetting a reference does not end a scene that a caller still holds, so both scenes are taken
  // off their parents first.
  FSectionScene->DisConnectFromParent();
  FSectionLineScene->DisConnectFromParent();
  FSectionScene.reset();
  FSectionLineScene.reset();
}

void TSoilSecSystem::Activate() {
  FSectionScene->Activate();
  FSectionLineScene->Activate();
}

void TSoilSecSystem::DeActivate() {
  FSectionScene->DeActivate();
  FSectionLineScene->DeActivate();
}

void TSoilSecSystem::SetProject(const IPtr<core::IRuvoltProject>& RuvoltProject) {
  // Setting the project that is already held does nothing; changes inside it reach the tables
  // through ReCalcAndRefreshSoilSectn or the section scene's Activate.
  if (common::SameObject(FProjectContainer->GetProject(), RuvoltProject)) return;
  // The container must hold the new project before Initialize runs, because CalcDrawData reads the
  // project from it.
  FProjectContainer->SetProject(RuvoltProject);
  FSectionData->Initialize();
  FSectionData->ForceToRecalcRealBox();
}

void TSoilSecSystem::ReCalcAndRefreshSoilSectn() {
  FSectionData->CalcDrawData();
  FSectionData->ForceToRecalcRealBox();
  FSectionScene->Repaint();
}

}  // namespace scenes
