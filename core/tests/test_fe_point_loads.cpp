// Point loads on the sides and corners of finite-element plates, placed as a snap places them (a combination of
// a side's ends, computed where the plate stands): random triangles and irregular outlines, turned by odd angles
// and by 45°, at the origin and at site coordinates, calculated whole. The mesh must carry every load: the load
// vectors' force and both static moments equal the loads' own, summed from the construction in long double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.FEPlate.Element.h"
#include "RuvoltCore.Solver.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;
using common::TLPoint;

using LD = long double;

struct TPointCase {
  std::vector<TLPoint> Plate;  // where the plate stands
  struct TLoad {
    TLPoint P;
    double F;
  };
  std::vector<TLoad> Loads;
};

// Case Index at Site: a triangle or an irregular star-shaped outline of whole centimetres about its centre,
// turned by an odd angle or by 45° about it, with loads on two sides (snapped: A + t·(B − A) in doubles of the
// turned ends), on a corner and inside.
TPointCase makePointCase(std::mt19937& Random, int32_t Index, const TLPoint& Site) {
  std::uniform_real_distribution<double> unit(0, 1), radius(4, 10), gap(0.5, 1.4);
  std::vector<double> angles;
  if (Index % 2 == 0) {
    const double a = 2 * M_PI * unit(Random);
    angles = {a, a + 1.6 + 0.8 * unit(Random), a + 3.6 + 0.8 * unit(Random)};
  } else
    for (double a = unit(Random); a < 2 * M_PI - 0.5; a += gap(Random)) angles.push_back(a);
  const double turn = Index % 4 == 1 ? M_PI / 4 : (7 + 76 * unit(Random)) * M_PI / 180;
  const double c = std::cos(turn), s = std::sin(turn);
  TPointCase r;
  for (double a : angles) {
    const double rr = radius(Random);
    const double x = std::round(rr * std::cos(a) * 100) / 100, y = std::round(rr * std::sin(a) * 100) / 100;
    r.Plate.push_back(TLPoint::Make(Site.X + (c * x - s * y), Site.Y + (s * x + c * y)));
  }
  const size_t n = r.Plate.size();
  const auto snap = [&](size_t Side, double T) {
    const TLPoint a = r.Plate[Side % n], b = r.Plate[(Side + 1) % n];
    return TLPoint::Make(a.X + T * (b.X - a.X), a.Y + T * (b.Y - a.Y));
  };
  const size_t s1 = size_t(Random() % n), s2 = (s1 + 1 + size_t(Random() % (n - 1))) % n;
  r.Loads.push_back({snap(s1, 0.1 + 0.8 * unit(Random)), 400e3});
  r.Loads.push_back({snap(s2, 0.1 + 0.8 * unit(Random)), 250e3});
  r.Loads.push_back({r.Plate[size_t(Random() % n)], 300e3});
  // Inside: a third of the way from the centre to the first corner (the outline is star-shaped about it).
  r.Loads.push_back({TLPoint::Make(Site.X + (r.Plate[0].X - Site.X) / 3, Site.Y + (r.Plate[0].Y - Site.Y) / 3), 150e3});
  return r;
}

struct TPointRun {
  std::string Failure;
  LD F = 0, Sx = 0, Sy = 0;  // the load vectors' force and static moments about the plate's first corner
};

// The case as a project on one soil under four boreholes, calculated whole; then every area's load vector over
// its elements, with the solver's own routines.
TPointRun runPointCase(const TPointCase& Case, double SideSize) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  const auto model = project->GetModel();
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  for (const TLPoint& p : Case.Plate) {
    xMin = std::fmin(xMin, p.X), yMin = std::fmin(yMin, p.Y), xMax = std::fmax(xMax, p.X), yMax = std::fmax(yMax, p.Y);
  }
  examples::AddExampleGeology(model, {{"1", "Суглинок полутвёрдый", 19000, 20000, 15e6, 0.35}},
                              {{xMin - 5, yMin - 5, 150.0, {30}},
                               {xMax + 5, yMin - 5, 150.0, {30}},
                               {xMax + 5, yMax + 5, 150.0, {30}},
                               {xMin - 5, yMax + 5, 150.0, {30}}});
  const auto plate = model->GetPlates()->AddNew();
  plate->SetName("Плита");
  plate->SetZ(148.5);
  plate->SetDefMod(3e10);
  plate->SetNu(0.2);
  plate->SetThickness(0.6);
  plate->SetPlateType(ptFiniteElement);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const TLPoint& p : Case.Plate) outline->AddNew(p.X, p.Y);
  for (const auto& l : Case.Loads) model->GetLoads()->GetPointLoads()->AddNew(l.P.X, l.P.Y, l.F, 0, 0);
  const auto settings = project->GetSettings();
  settings->GetPlate()->SetPlateType(ptFiniteElement);
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(SideSize);

  const auto results = Supports<IInnerResults>(project->GetResults());
  const auto calculated = project->GetCalculatedData();
  const auto solver = Make<TSolver>(model, results, settings, calculated,
                                    TSolver::MakeParts(model, results, settings, calculated));
  TPointRun r;
  solver->Check();
  if (results->GetEvents() && results->GetEvents()->GetErrorCount() > 0) {
    r.Failure = "scheme check: " + results->GetResultsManager()->GetErrorText();
    return r;
  }
  solver->Execute();
  if (!results->GetIsValid()) {
    r.Failure = solver->GetErrorText();
    return r;
  }
  const TLPoint o = Case.Plate[0];
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto area = results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() != 0) continue;
    const auto mesh = area->GetMesh();
    const auto loads = area->GetSimpleLoad();
    const std::vector<int32_t> owners = GetPointLoadElems(*mesh, *loads);
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem m = mesh->GetElem(e);
      const int32_t nodes[3] = {m.Point1Index, m.Point2Index, m.Point3Index};
      const TFPElement el = TFPElement::Make({mesh->GetPoint(nodes[0]), mesh->GetPoint(nodes[1]), mesh->GetPoint(nodes[2])});
      const TVector9 f = GetFpLocV(el, *loads, e, owners);
      // The work of the vector on the rigid motions w = 1, w = x, w = y (rotations -dw/dy, dw/dx).
      for (size_t c = 0; c < 3; ++c) {
        const TLPoint p = mesh->GetPoint(nodes[el.Order[c]]);
        r.F += f[3 * c];
        r.Sy += f[3 * c] * (LD(p.X) - o.X) + f[3 * c + 2];
        r.Sx += f[3 * c] * (LD(p.Y) - o.Y) - f[3 * c + 1];
      }
    }
  }
  return r;
}

constexpr TLPoint PointSites[] = {{0, 0}, {512345.678, 6012345.912}};

// Cases 0, 2, 4, ... are triangles, 1, 3, 5, ... irregular outlines; every case at both places.
void checkPointCases(int32_t Parity) {
  std::mt19937 random(86022);
  int32_t failed = 0, total = 0;
  for (int32_t k = 0; k < 16; ++k)
    for (const TLPoint& site : PointSites) {
      std::mt19937 caseRandom(random() + uint32_t(k));
      if (k % 2 != Parity) continue;
      const TPointCase c = makePointCase(caseRandom, k, site);
      SCOPED_TRACE("case " + std::to_string(k) + " at " + std::to_string(site.X));
      LD f = 0, sx = 0, sy = 0;
      for (const auto& l : c.Loads) {
        f += l.F;
        sy += l.F * (LD(l.P.X) - c.Plate[0].X);
        sx += l.F * (LD(l.P.Y) - c.Plate[0].Y);
      }
      const TPointRun run = runPointCase(c, 2.0);
      ++total;
      failed += !run.Failure.empty();
      EXPECT_EQ(run.Failure, "");
      if (!run.Failure.empty()) continue;
      // Moments against the force times the plate's size (10 m).
      EXPECT_NEAR(double(run.F / f), 1.0, 1e-9);
      EXPECT_NEAR(double((run.Sy - sy) / (f * 10)), 0.0, 1e-9);
      EXPECT_NEAR(double((run.Sx - sx) / (f * 10)), 0.0, 1e-9);
    }
  std::printf("point loads on sides and corners: %d of %d cases refused\n", failed, total);
}

// The element loop took a point by an exact sign test, so a point a unit of the last place outside the outline
// was in no element and the run was refused: 6 of the 8 triangles at the site, none at the origin.
TEST(FEPlatePointLoads, PointOnASideOfATriangleAnywhereIsCarriedByTheMesh) { checkPointCases(0); }

// The same for irregular outlines: 6 of the 8 at the site were refused, none at the origin.
TEST(FEPlatePointLoads, PointOnASideOfAnIrregularPlateAnywhereIsCarriedByTheMesh) { checkPointCases(1); }

}  // namespace
}  // namespace core::test
