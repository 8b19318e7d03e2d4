// The whole calculation of a project as the program runs it: the scheme check, then every stage.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.FEPlate.h"
#include "RuvoltCore.Solver.PlateFoundation.Rigid.h"
#include "RuvoltCore.Solver.h"

namespace core::test {

// The checker's error text when the scheme is refused, the solver's when the run ends invalid, else empty.
// With Passes, also the most passes that a plate solver (rigid or finite-element) made; 0 when refused.
inline std::string CalculateProject(const common::IPtr<IRuvoltProjectExt>& Project, int32_t* Passes = nullptr) {
  const auto results = common::Supports<IInnerResults>(Project->GetResults());
  const auto model = Project->GetModel();
  const auto settings = Project->GetSettings();
  const auto calculated = Project->GetCalculatedData();
  TSolverParts parts = TSolver::MakeParts(model, results, settings, calculated);
  const common::IPtr<ISolverPlateFoundation> rigid = parts.PlateSolvers[ptRigid];
  const common::IPtr<ISolverPlateFoundation> fe = parts.PlateSolvers[ptFiniteElement];
  const auto solver = common::Make<TSolver>(model, results, settings, calculated, std::move(parts));
  if (Passes) *Passes = 0;
  solver->Check();
  if (results->GetEvents() && results->GetEvents()->GetErrorCount() > 0)
    return results->GetResultsManager()->GetErrorText();
  solver->Execute();
  if (Passes) {
    if (const auto* r = dynamic_cast<TPFSolver*>(rigid.get())) *Passes = std::max(*Passes, r->GetPassCount());
    if (const auto* f = dynamic_cast<TFPSolver*>(fe.get())) *Passes = std::max(*Passes, f->GetPassCount());
  }
  return results->GetIsValid() ? std::string() : solver->GetErrorText();
}

// The plates' settlement after the whole calculation: the mean weighted by the areas of the mesh's triangles, and
// the largest; the refusal's or the failure's text instead when there is one.
struct TSettledPlates {
  std::string Failure;
  double Mean = 0, Max = 0;
};

inline TSettledPlates SettlePlates(const common::IPtr<IRuvoltProjectExt>& Project) {
  const auto results = common::Supports<IInnerResults>(Project->GetResults());
  TSettledPlates r;
  r.Failure = CalculateProject(Project);
  if (!r.Failure.empty()) return r;
  double area = 0, volume = 0;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
    const auto plateArea = results->GetArea(a);
    if (plateArea->GetGeometry()->GetPlateIndex() < 0) continue;
    const auto mesh = plateArea->GetMesh();
    const auto data = plateArea->GetData();
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem m = mesh->GetElem(e);
      const common::TLPoint p1 = mesh->GetPoint(m.Point1Index), p2 = mesh->GetPoint(m.Point2Index),
                            p3 = mesh->GetPoint(m.Point3Index);
      const double s = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p3.X - p1.X) * (p2.Y - p1.Y)) / 2;
      area += s;
      volume += s * (data->GetSp(m.Point1Index) + data->GetSp(m.Point2Index) + data->GetSp(m.Point3Index)) / 3;
      for (const int32_t k : {m.Point1Index, m.Point2Index, m.Point3Index}) r.Max = std::fmax(r.Max, data->GetSp(k));
    }
  }
  r.Mean = volume / area;
  return r;
}

}  // namespace core::test
