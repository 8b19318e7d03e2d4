// The raft example on a dense irregular jet field, the whole model turned: the model of the turned field's
// memory figures (bench_turned_field_memory, tools/make_turned_jet_field.py) and of the tests of what its nodes
// and piles hold.
#pragma once

#include <numbers>
#include <vector>

#include "../../examples/ExampleProjects.h"
#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"

namespace core::test {

// The corner of the raft example's 30 × 18 m raft at the site.
constexpr double RaftCornerX = 512600, RaftCornerY = 6012700;

// A column's point at the site.
struct TColumnPoint {
  double X, Y;
};

// The raft example with its field replaced by an irregular field of columns at Columns (the field's top, length
// and jet soils kept), taken as single piles each with a node of its own, and the whole model turned by Degrees
// about the raft's centre.
inline IPtr<IRuvoltProjectExt> MakeRaftOnTurnedColumns(const std::vector<TColumnPoint>& Columns, double Degrees) {
  const IPtr<IRuvoltProjectExt> project = common::Make<TProject>();
  examples::BuildRaftExample(project, examples::TRaftVariant::JetCluster);
  const auto fields = project->GetModel()->GetJetFields();
  const auto regular = fields->GetItem(0);
  const auto field = fields->AddNewIrregular();
  field->SetName(regular->GetName());
  field->SetZTop(regular->GetZTop());
  field->SetLength(regular->GetLength());
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    const auto from = regular->GetJetSoil(i), to = field->GetJetSoil(i);
    to->SetDiameter(from->GetDiameter());
    to->SetDefMod(from->GetDefMod());
    to->SetWeight(from->GetWeight());
  }
  fields->Delete(0);
  const auto piles = field->GetPilePointList();
  for (const TColumnPoint& c : Columns) piles->AddNew(c.X, c.Y);
  project->GetSettings()->GetModel()->SetPileCountType(pctSingle);
  project->GetSettings()->GetMesh()->SetIsNewNodesForPiles(true);
  TPlaneTransform turn;
  turn.Angle = Degrees * std::numbers::pi / 180;
  turn.CentreX = RaftCornerX + 15;
  turn.CentreY = RaftCornerY + 9;
  TransformModel(project->GetModel(), turn);
  return project;
}

// The solver of Project's calculation, over its own model, results, settings and calculated data.
inline IPtr<TSolver> SolverOf(const IPtr<IRuvoltProjectExt>& Project) {
  const auto results = common::Supports<IInnerResults>(Project->GetResults());
  const auto model = Project->GetModel();
  const auto settings = Project->GetSettings();
  const auto calculated = Project->GetCalculatedData();
  return common::Make<TSolver>(model, results, settings, calculated,
                               TSolver::MakeParts(model, results, settings, calculated));
}

}  // namespace core::test
