/*
 * Builds a repeatable foundation project from constants and simple index formulas, then prepares
 * its results for stress calculations. Construction writes the settings first, then the soils and
 * boreholes, then the raft, whose handle the loads need, and last the optional jet field.
 * Preprocessing and the stress inputs are separate steps that hand data on through the project's
 * results: geometry comes before meshing, and meshing before the inputs, which are sized by each
 * area's nodes. The neighbour's slab is described twice, as a load polygon and as a rectangle
 * tested per node, so both must change together.
 */
#include "SyntheticProject.h"

#include <array>
#include <cmath>
#include <string>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Geometry.h"
#include "RuvoltCore.Solver.Mesh.h"
#include "Unit_CommonExceptions.h"

namespace bench {

using namespace core;

namespace {

// One soil of the table: name, unit weights (N/m³), modulus (MPa). The fifth is the soft lens, the last the
// stiff base.
struct TSoilRow {
  const char* Name;
  double G, GSat, DefModMPa;
};
constexpr std::array<TSoilRow, 8> kSoils{{{"Насыпной грунт", 17500, 19000, 12},
                                          {"Суглинок мягкопластичный", 18800, 19600, 5},
                                          {"Песок мелкий", 18200, 19900, 22},
                                          {"Песок средней крупности", 18600, 20100, 35},
                                          {"Супесь пластичная", 19600, 20300, 18},
                                          {"Суглинок тугопластичный", 19400, 20000, 28},
                                          {"Песок крупный", 19000, 20500, 60},
                                          {"Глина полутвердая", 20200, 20800, 120}}};

// Layer thicknesses (m) of the first borehole; the others vary them within 2 … 6 m.
constexpr std::array<double, 8> kBaseThickness{2.4, 3.1, 4.2, 2.8, 5.3, 3.6, 4.4, 5.8};
// Ground levels of the eight boreholes: 0 ± 0.4 m.
constexpr std::array<double, 8> kGroundZ{0.30, -0.20, 0.40, -0.40, 0.10, -0.30, 0.20, 0.0};
constexpr double kWaterDepth = 4;

// The remainder less 3 runs from -3 to 3, so the shift stays within 1.05 m either way before the
// result is clamped to 2 … 6 m. Borehole 0 is shifted too: its layer 0 gets 2.4 - 1.05 = 1.35,
// raised to 2, and its layer 1 gets 3.1 + 0.7 = 3.8. Borehole 2, layer 7 gets 5.8 + 1.05 = 6.85,
// cut to 6.
double thickness(int32_t Borehole, int32_t Layer) {
  const double shift = 0.35 * double((Borehole * 3 + Layer * 5) % 7 - 3);
  const double l = kBaseThickness[size_t(Layer)] + shift;
  return l < 2 ? 2 : (l > 6 ? 6 : l);
}

void addGeology(const IPtr<IModel>& Model) {
  const auto soils = Model->GetGeology()->GetSoils();
  std::array<IPtr<ISoil>, 8> soil;
  // Soil i becomes layer i of the boreholes, so the order of the table is the order from the
  // ground down. The modulus is turned from MPa into Pa here.
  for (size_t i = 0; i < kSoils.size(); ++i)
    soil[i] = soils->AddNew(std::to_string(i + 1), kSoils[i].Name, kSoils[i].G, kSoils[i].GSat, 0.65, 0.39, 0.85,
                            0.21, 0.52, kSoils[i].DefModMPa * 1e6, 0.3, 0, false);
  const auto boreholes = Model->GetGeology()->GetBoreholes();
  for (int32_t b = 0; b < 8; ++b) {
    // Read before AddNew, because afterwards the count is no longer zero even for the first
    // borehole.
    const bool isFirst = boreholes->GetCount() == 0;
    // Two rows of four, 20 m apart in x and 40 m in y, which puts the boreholes on the raft's long
    // edges, four of them at its corners.
    const auto borehole = boreholes->AddNew(20.0 * (b % 4), 40.0 * (b / 4));
    borehole->SetName("Скв. " + std::to_string(b + 1));
    const double top = kGroundZ[size_t(b)];
    borehole->GetPosition()->SetZ(top);
    const auto layers = borehole->GetSoilLayers();
    const auto water = borehole->GetWaterLayers();
    double total = 0;
    for (int32_t l = 0; l < 8; ++l) {
      // The thickness is summed as it is set, because the total gives the lower end of the water
      // range below.
      const double t = thickness(b, l);
      total += t;
      // The geology gives a new borehole the layers and the water range of the others.
      if (isFirst)
        layers->AddNew(soil[size_t(l)], t);
      else
        layers->GetItem(l)->SetL(t);
    }
    if (isFirst) {
      // Water reaches from 4 m below this borehole's own ground level to the bottom of its last
      // layer. For borehole 0 the top is 0.30 and the layers add up to 30.85 m, so the range is
      // -3.70 to -30.55. With the ground levels above, the water starts between -3.6 and -4.4,
      // below the raft's level.
      water->AddNew(top - kWaterDepth, top - total, 0);
    } else {
      water->GetItem(0)->SetZ1(top - kWaterDepth);
      water->GetItem(0)->SetZ2(top - total);
    }
  }
}

// P200 and JETCF fall to the default: their raft is a finite-element plate like that of FE, and
// the jet field alone sets them apart.
TPlateType plateTypeOf(TSyntheticVariant Variant) {
  switch (Variant) {
    case TSyntheticVariant::RIGID:
      return ptRigid;
    case TSyntheticVariant::FLEX:
      return ptFlexible;
    default:
      return ptFiniteElement;
  }
}

// The plate is returned because the plate load has to be attached to it. The outline lists four
// corners without repeating the first.
IPtr<IPlate> addRaft(const IPtr<IModel>& Model, TSyntheticVariant Variant) {
  const auto plate = Model->GetPlates()->AddNew();
  plate->SetName("Фундаментная плита");
  plate->SetZ(SyntheticRaftZ);
  plate->SetPlateType(plateTypeOf(Variant));
  plate->SetDefMod(3.0e10);
  plate->SetNu(0.2);
  plate->SetThickness(1.0);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  outline->AddNew(0, 0);
  outline->AddNew(SyntheticRaftWidth, 0);
  outline->AddNew(SyntheticRaftWidth, SyntheticRaftDepth);
  outline->AddNew(0, SyntheticRaftDepth);
  return plate;
}

// Forces and pressures are positive downwards, as the calculation takes them (a negative pressure would lift
// the raft off the soil, which then carries nothing).
void addLoads(const IPtr<IModel>& Model, const IPtr<IPlate>& Raft) {
  const auto loads = Model->GetLoads();
  loads->GetPlateLoads()->AddNew(Raft, 120e3)->SetName("Полезная нагрузка");
  // Columns: 8 along x by 6 along y.
  for (int32_t j = 0; j < 6; ++j)
    for (int32_t i = 0; i < 8; ++i) loads->GetPointLoads()->AddNew(3.75 + 7.5 * i, 3.5 + 6.6 * j, 1.5e6, 0, 0);
  // Walls: the four outer ones 0.5 m inside the edge and eight cross walls that touch none of them.
  const auto lines = loads->GetLinearLoads();
  const double q = 150e3, w = SyntheticRaftWidth, d = SyntheticRaftDepth;
  // Each outer wall starts where the one before it ended, so the four close a ring.
  lines->AddNew(0.5, 0.5, q, 0, 0, w - 0.5, 0.5, q, 0, 0);
  lines->AddNew(w - 0.5, 0.5, q, 0, 0, w - 0.5, d - 0.5, q, 0, 0);
  lines->AddNew(w - 0.5, d - 0.5, q, 0, 0, 0.5, d - 0.5, q, 0, 0);
  lines->AddNew(0.5, d - 0.5, q, 0, 0, 0.5, 0.5, q, 0, 0);
  // The cross walls stand at x = 6.9, 13.5 … 53.1, symmetrical about the raft's middle. They run
  // from y = 2 to 38 and so stop 1.5 m short of the long walls at 0.5 and 39.5.
  for (int32_t k = 1; k <= 8; ++k) {
    const double x = 6.6 * k + 0.3;
    lines->AddNew(x, 2, q, 0, 0, x, d - 2, q, 0, 0);
  }
  // A neighbour's slab beside the raft.
  const IPtr<common::IKVPolygon> area = common::Make<common::TKVPolygon>();
  // FillSyntheticStressInputs tests nodes against this same rectangle, x from 66 to 78 and y from
  // 10 to 26, and repeats the 30 kPa; a change here must be made there as well.
  const auto points = area->GetPoints();
  points->AddNew(w + 6, 10);
  points->AddNew(w + 18, 10);
  points->AddNew(w + 18, 26);
  points->AddNew(w + 6, 26);
  loads->GetAreaLoads()->AddNew(area, -1.0, 30e3)->SetName("Соседнее здание");
}

void addJetField(const IPtr<IModel>& Model, TSyntheticPileGrid Grid) {
  const auto field = Model->GetJetFields()->AddNewIrregular();
  field->SetName("Свайное поле");
  field->SetZTop(SyntheticRaftZ);
  field->SetLength(SyntheticPileLength);
  // The field's outline follows from its columns.
  const auto piles = field->GetPilePointList();
  // The columns sit on both ends of the span, so there is one step fewer than columns: 57 / 19 = 3
  // m for the usual 20, from x = 1.5 to 58.5. Both counts must be at least two, or the divisor is
  // zero.
  const double stepX = (SyntheticRaftWidth - 3) / (Grid.Columns - 1);
  const double stepY = (SyntheticRaftDepth - 3) / (Grid.Rows - 1);
  for (int32_t j = 0; j < Grid.Rows; ++j)
    for (int32_t i = 0; i < Grid.Columns; ++i) piles->AddNew(1.5 + stepX * i, 1.5 + stepY * j);
  // This runs after the columns are placed and gives the same properties to each jet soil the
  // field reports by then.
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    const auto jet = field->GetJetSoil(i);
    jet->SetDiameter(SyntheticPileDiameter);
    jet->SetDefMod(3.0e8);
    jet->SetWeight(22000);
  }
}

}  // namespace

double SyntheticSideSize(TSyntheticSize Size) {
  switch (Size) {
    case TSyntheticSize::B1k:
      return 1.66;
    case TSyntheticSize::B10k:
      return 0.53;
    default:
      return 0.166;
  }
}

const char* SyntheticSizeName(TSyntheticSize Size) {
  switch (Size) {
    case TSyntheticSize::B1k:
      return "B1k";
    case TSyntheticSize::B10k:
      return "B10k";
    default:
      return "B100k";
  }
}

const char* SyntheticVariantName(TSyntheticVariant Variant) {
  switch (Variant) {
    case TSyntheticVariant::FE:
      return "FE";
    case TSyntheticVariant::RIGID:
      return "RIGID";
    case TSyntheticVariant::FLEX:
      return "FLEX";
    case TSyntheticVariant::P200:
      return "P200";
    default:
      return "JETCF";
  }
}

void BuildSyntheticProject(const IPtr<IRuvoltProject>& Project, TSyntheticSize Size, TSyntheticVariant Variant,
                           TPileCountType PileCount, TSyntheticPileGrid Grid) {
  const auto settings = Project->GetSettings();
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(SyntheticSideSize(Size));
  // The common type is switched off, and the variant's type is written both here and on the raft
  // itself, so the two agree.
  settings->GetPlate()->SetIsOneTypeForAll(false);
  settings->GetPlate()->SetPlateType(plateTypeOf(Variant));
  // Both variants get the same columns and differ in the calculation method set below. For the
  // others PileCount and Grid have no effect.
  const bool hasField = Variant == TSyntheticVariant::P200 || Variant == TSyntheticVariant::JETCF;
  if (hasField) {
    settings->GetModel()->SetJetCalcMethod(Variant == TSyntheticVariant::P200 ? jcmPile : jcmConditionalFoundation);
    settings->GetModel()->SetPileCountType(PileCount);
  }

  const auto model = Project->GetModel();
  addGeology(model);
  // The inner call runs first, so the raft exists before any load refers to it.
  addLoads(model, addRaft(model, Variant));
  if (hasField) addJetField(model, Grid);
}

IPtr<IRuvoltProjectExt> MakeSyntheticProject(TSyntheticSize Size, TSyntheticVariant Variant,
                                             TPileCountType PileCount, TSyntheticPileGrid Grid) {
  IPtr<IRuvoltProjectExt> project = common::Make<TProject>();
  BuildSyntheticProject(project, Size, Variant, PileCount, Grid);
  // Done last, so that the edits made while building don't leave the new project marked as
  // modified.
  project->SetModified(false);
  return project;
}

TPreprocessCounts RunPreprocess(const IPtr<IRuvoltProject>& Project) {
  const IPtr<IResultsEditable> results = common::Supports<IResultsEditable>(Project->GetResults());
  if (!results) throw common::ECEInvalidValue("RunPreprocess: Results");
  const auto model = Project->GetModel();
  const auto settings = Project->GetSettings();
  const IPtr<ISolverGeometry> geometry =
      common::Make<TSolverGeometry>(model, settings, Project->GetCalculatedData()->GetPlateData());
  if (!geometry->FillGeometry(results)) throw common::ECEInvalidValue("RunPreprocess: FillGeometry");
  // The mesher is made only after the geometry has been filled, because it works on the same
  // results object.
  const IPtr<ISolverMesh> mesh = common::Make<TSolverMesh>(model, results, settings, settings->GetMesh());
  if (!mesh->FillMesh(results)) throw common::ECEInvalidValue("RunPreprocess: FillMesh");
  TPreprocessCounts counts;
  counts.AreaCount = results->GetAreaCount();
  // The sums take in the areas beside the raft too, so NodeCount can exceed the raft's own nodes.
  for (int32_t a = 0; a < counts.AreaCount; ++a) {
    const IPtr<IResultsMesh> m = results->GetArea(a)->GetMesh();
    counts.NodeCount += m->GetPointCount();
    counts.TriangleCount += m->GetElemCount();
  }
  return counts;
}

}  // namespace bench

namespace bench {

// Needs the areas and meshes that RunPreprocess leaves in the results; with no areas it does
// nothing. It may be called again with another Scale: pressures are overwritten and existing
// boreholes are kept.
void FillSyntheticStressInputs(const IPtr<IRuvoltProject>& Project, double Scale) {
  const IPtr<IResultsEditable> results = common::Supports<IResultsEditable>(Project->GetResults());
  if (!results) throw common::ECEInvalidValue("FillSyntheticStressInputs: Results");
  // Only JETCF sets this method, so the P200 boreholes are made without jet layers although that
  // project has the same field.
  const bool isJet = Project->GetSettings()->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation;
  const auto boreholeData = Project->GetCalculatedData()->GetBoreholeData();
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = common::Supports<IResultsAreaEditable>(results->GetArea(a));
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    const int32_t count = mesh->GetPointCount();
    const auto boreholes = common::Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
    // One borehole per node, in node order. The check keeps a repeated call from adding a second
    // set.
    if (boreholes->GetCount() == 0)
      for (int32_t j = 0; j < count; ++j) boreholes->Add(boreholeData->CreateVirtualBorehole(mesh->GetPoint(j), isJet));
    const auto plateArea = common::Supports<IResultsPlateArea>(area);
    // An area without the plate interface lies outside the raft. It gets only the neighbour's
    // pressure, and the loop goes on to the next area.
    if (!plateArea) {
      const auto flat = common::Supports<IResultsFlatDistLoadEditable>(area->GetFlatLoad());
      flat->SetSigmaCount(count);
      for (int32_t j = 0; j < count; ++j) {
        const common::TLPoint p = mesh->GetPoint(j);
        // The edges count as inside, so a node exactly on the slab's outline carries the full 30
        // kPa.
        const bool isInside = p.X >= SyntheticRaftWidth + 6 && p.X <= SyntheticRaftWidth + 18 && p.Y >= 10 && p.Y <= 26;
        flat->GetSigmaArray()[j] = isInside ? 30e3 : 0;
      }
      continue;
    }
    const auto surf = common::Supports<IResultsFlatDistLoadEditable>(plateArea->GetSurfLoad());
    // The count is set before the array is written, since it fixes how many values there are.
    surf->SetSigmaCount(count);
    for (int32_t j = 0; j < count; ++j) {
      const common::TLPoint p = mesh->GetPoint(j);
      // A smooth uneven pressure: at Scale 1 it stays between 110 and 190 kPa, and at the corner
      // (0, 0) the sine is zero, which leaves 150 kPa.
      surf->GetSigmaArray()[j] = Scale * (150e3 + 40e3 * std::sin(p.X / 9) * std::cos(p.Y / 7));
    }
    // The excavated soil from the ground to the raft's level, about 18 kN/m³ over 3 m.
    const double excavation = 18e3 * (0.0 - SyntheticRaftZ);
    const auto init = common::Supports<IResultsDistLoadEditable>(plateArea->GetInitLoad());
    init->SetPointCount(count);
    // Points are copied in node order, so the corner indices of the mesh triangles can be used for
    // the load's elements unchanged.
    for (int32_t j = 0; j < count; ++j) init->SetPoint(j, mesh->GetPoint(j));
    init->SetElemCount(mesh->GetElemCount());
    for (int32_t k = 0; k < mesh->GetElemCount(); ++k) {
      const TMeshElem e = mesh->GetElem(k);
      // All three corners get the same value, 18e3 · 3 = 54 kPa, so the load is uniform. Scale
      // doesn't touch it, as the excavation is the same in each iteration.
      init->SetElem(k, TLoadElem::Make(0, e.Point1Index, e.Point2Index, e.Point3Index, SyntheticRaftZ, excavation,
                                       excavation, excavation));
    }
    // The same 54 kPa again, this time as one value per node, so the two forms of the initial load
    // agree.
    const auto initSurf = common::Supports<IResultsFlatDistLoadEditable>(plateArea->GetInitSurfLoad());
    initSurf->SetSigmaCount(count);
    for (int32_t j = 0; j < count; ++j) initSurf->GetSigmaArray()[j] = excavation;
  }
}

}  // namespace bench
