// A plate inside another plate: listed after the outer one it has no area and no iteration of its own (the outer
// plate is solved over its place), listed before it the outer plate holds a hole. Every output of the valid run
// takes either order, at the origin and at site coordinates: the node values, the dump, each result field and the
// values at depth, the point queries an epure starts from, the report's text and its PDF, and saving and opening
// the project again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>

#include "CalculatedProjects.h"
#include "Repgrafa.Graphics.h"
#include "ReportTestRig.h"
#include "ReportTestSupport.h"
#include "RuvoltCore.Results.Dump.h"
#include "RuvoltReporter.Generator.h"

using namespace outside;
using common::IPtr;
using common::Make;

namespace {

constexpr double OuterSide = 14, InnerSide = 6, InnerFrom = 4;  // the inner plate is centred in the outer one

struct TNestedCase {
  const char* Name;
  bool IsInnerFirst;
  double X0, Y0;
};

// The outer plate loaded by 100 kPa, the inner one by a column of 500 kN at its centre (X0 + 7, Y0 + 7) only;
// a coarse mesh.
IPtr<core::IRuvoltProjectExt> nestedProject(const TNestedCase& Case) {
  const double xi = Case.X0 + InnerFrom, yi = Case.Y0 + InnerFrom;
  IPtr<core::IRuvoltProjectExt> project =
      Case.IsInnerFirst ? resultviews::test::MakeFlexiblePlateProject(InnerSide, 0, 1.5, xi, yi)
                        : resultviews::test::MakeFlexiblePlateProject(OuterSide, 100e3, 1.5, Case.X0, Case.Y0);
  const auto model = project->GetModel();
  if (Case.IsInnerFirst) {
    model->GetPlates()->GetItem(0)->SetName("Внутренняя плита");
    resultviews::test::AddFlexiblePlate(model, "Плита", OuterSide, 100e3, Case.X0, Case.Y0);
  } else {
    resultviews::test::AddFlexiblePlate(model, "Внутренняя плита", InnerSide, 0, xi, yi);
  }
  model->GetLoads()->GetPointLoads()->AddNew(xi + InnerSide / 2, yi + InnerSide / 2, 500e3, 0, 0);
  return project;
}

std::string calculated(const IPtr<core::IRuvoltProjectExt>& Project) {
  const std::string error = resultviews::test::Calculate(Project);
  return Project->GetResults()->GetIsValid() ? std::string()
                                             : error + ": " + Project->GetResults()->GetResultsManager()->GetErrorText();
}

std::vector<resultviews::test::TSinkLine> reportLines(const IPtr<core::IRuvoltProject>& Project) {
  resultviews::test::TRecordingSink sink;
  resultviews::TResReportWriter(sink).Write(Project);
  return sink.Lines;
}

// The printed report of the project, written in Folder: the generator's error text, empty when it wrote one.
std::string writtenReport(const IPtr<core::IRuvoltProjectExt>& Project, const std::string& Folder) {
  Project->SetFullName(Folder + "/nested.rvpx");
  const IPtr<IRepgrafaExt> graphics = CreatePlateReportGraphics();
  test::SetUpGraphics(*graphics, Project);
  const auto generator = Make<TRuvoltReportGenerator>();
  generator->SetProject(Project);
  generator->SetReportGraphics(graphics);
  generator->SetOpener([](const QUrl&) { return true; });
  generator->Execute();
  QCoreApplication::processEvents();
  if (generator->GetReportFileName().empty() && generator->GetErrorText().empty()) return "no report file";
  return generator->GetErrorText();
}

// The largest soil settlement over every node of every area's last iteration (m).
double largestSettlement(const IPtr<core::IResults>& Results) {
  double largest = 0;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
    if (const IPtr<core::IResultsAreaData> data = Results->GetArea(a)->GetData())
      for (int32_t n = 0; n < data->GetNodeCount(); ++n) largest = std::max(largest, data->GetSg(n));
  return largest;
}

TEST(NestedPlatesOutputs, EveryOutputTakesAPlateInsideAnother) {
  const TNestedCase cases[] = {{"inner listed second, at the origin", false, 0, 0},
                               {"inner listed second, at the site", false, 512345.678, 6012345.912},
                               {"inner listed first, at the origin", true, 0, 0},
                               {"inner listed first, at the site", true, 512345.678, 6012345.912}};
  for (const TNestedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const IPtr<core::IRuvoltProjectExt> project = nestedProject(c);
    ASSERT_EQ(calculated(project), "");
    const IPtr<core::IResults> results = project->GetResults();

    // The node values: an area without iterations (the covered plate's) has no data and no nodes to show.
    int32_t coveredAreas = 0;
    for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
      const IPtr<core::IResultsArea> area = results->GetArea(a);
      const IPtr<core::IResultsAreaData> data = area->GetData();
      if (area->GetSubDataCount() == 0) {
        EXPECT_FALSE(data);
        EXPECT_EQ(area->GetMesh()->GetPointCount(), 0);
        ++coveredAreas;
      } else {
        ASSERT_TRUE(data);
        EXPECT_GE(data->GetNodeCount(), area->GetMesh()->GetPointCount());
      }
    }
    EXPECT_EQ(coveredAreas, c.IsInnerFirst ? 0 : 1);
    EXPECT_NE(core::DumpResults(results).find("iterations"), std::string::npos);

    // Each result field (the dump above made their values) covers every triangle, and the values at depth
    // are there under every node.
    const auto manager = results->GetResultsManager();
    const auto fields = manager->GetFieldManager();
    ASSERT_TRUE(fields);
    for (int32_t t = 0; t < core::ResultsFieldTypeCount; ++t) {
      // The values at depth are made apart, for the view level: their fields in the manager stay empty.
      if (const auto field = fields->GetField2D(core::TResultsFieldType(t))) {
        EXPECT_TRUE(field->GetElemCount() == 0 || 3 * field->GetElemCount() == fields->GetMeshPointCount())
            << "field " << t;
      }
    }
    const auto depth = project->GetCalculatedData()->GetFieldData();
    ASSERT_TRUE(depth);
    for (int32_t a = 0; a < results->GetAreaCount(); ++a)
      for (int32_t n = 0; n < results->GetArea(a)->GetMesh()->GetPointCount(); ++n) {
        EXPECT_TRUE(std::isfinite(depth->GetSzpAt(a, n, -3)));
        EXPECT_TRUE(std::isfinite(depth->GetDefModEffAt(a, n, -3)));
      }

    // The point queries of the window (the epure at a point starts from the node found): inside the inner plate
    // they find the node of the area that holds the place, which settles under the outer plate's load.
    const double xc = c.X0 + OuterSide / 2 + 0.3, yc = c.Y0 + OuterSide / 2 - 0.2;
    int32_t areaIndex = -1, plateIndex = -1, nodeIndex = -1, elemIndex = -1;
    IPtr<core::IResultsSoilNode> soilNode;
    double x = 0, y = 0, surfaceCoef = 0;
    ASSERT_TRUE(manager->GetSoilNodeData(xc, yc, areaIndex, plateIndex, nodeIndex, soilNode, x, y, surfaceCoef));
    EXPECT_EQ(plateIndex, 0);  // the first plate holds the place in either order
    EXPECT_LT(std::hypot(x - xc, y - yc), 1.5);
    ASSERT_TRUE(soilNode);
    EXPECT_GT(soilNode->GetSettlement(), 1e-3);
    const IPtr<core::IResultsAreaData> data = results->GetArea(areaIndex)->GetData();
    ASSERT_TRUE(data);
    EXPECT_GT(data->GetSg(nodeIndex), 1e-3);
    EXPECT_GT(depth->GetSzpAt(areaIndex, nodeIndex, -1), 0);
    EXPECT_TRUE(manager->GetElemData(xc, yc, areaIndex, elemIndex));

    // The report: the covered plate is named and said to be calculated as part of the outer one; otherwise
    // every plate has its summary.
    const auto lines = reportLines(project);
    const resultviews::test::TSinkLine note{
        "Плита 2 лежит внутри плиты 1 и рассчитана в её составе: осадки и давления под ней даны в результатах "
        "плиты 1.",
        false};
    if (c.IsInnerFirst) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), note), 0);
      EXPECT_TRUE(manager->GetPlateSummary(0) && manager->GetPlateSummary(1));
    } else {
      // The printed report, which stopped at the covered plate, is written whole.
      const auto at = std::find(lines.begin(), lines.end(), note);
      ASSERT_NE(at, lines.end());
      EXPECT_EQ(*(at - 1), (resultviews::test::TSinkLine{"Внутренняя плита", true}));
    }
    QTemporaryDir dir;
    if (!c.IsInnerFirst) {
      EXPECT_EQ(writtenReport(project, dir.path().toStdString()), "");
    }

    // Saved and opened again, the project calculates to a valid run with the same report note and the same
    // largest settlement (the reopened outlines may be meshed from another start: within 2 %).
    const std::string file = dir.path().toStdString() + "/saved.rvpx";
    ASSERT_TRUE(project->SaveToFile(file));
    const IPtr<core::TProject> reopened = Make<core::TProject>();
    ASSERT_TRUE(reopened->OpenFromFile(file));
    ASSERT_EQ(calculated(reopened), "");
    const auto reopenedLines = reportLines(reopened);
    EXPECT_EQ(std::count(reopenedLines.begin(), reopenedLines.end(), note), c.IsInnerFirst ? 0 : 1);
    EXPECT_NEAR(largestSettlement(reopened->GetResults()), largestSettlement(results),
                0.02 * largestSettlement(results));
  }
}

}  // namespace
