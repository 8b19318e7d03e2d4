// The natural stress below the logs: every node's virtual borehole carries the bottom soil's weight on below its
// log, the saturated weight less the water's where the water reaches the bottom, whatever the rounding of the
// water's bottom against the sum of the layers.
#include <gtest/gtest.h>

#include <string>

#include "ExampleProjects.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"

namespace core {
namespace {

using common::IPtr;

IPtr<IRuvoltProjectExt> rigidExample() {
  for (const auto& file : examples::ExampleFiles())
    if (std::string(file.FileName) == "rigid.rvpx") {
      IPtr<IRuvoltProjectExt> project = common::Make<TProject>();
      file.Build(project);
      return project;
    }
  return nullptr;
}

// The rigid example's water reaches its logs' bottoms (87.0 and 83.9 m); a node's virtual borehole interpolates
// both, so at some nodes the water's bottom and the log's bottom differ by an ulp. There the weight below the logs
// grew by the rounding of the weights over that ulp (16.38 kPa a metre of saturated weight for 20.20, 8.19 for 12).
TEST(WeightBelowTheLogs, EveryNodeCarriesTheBottomSoilsWeightUnderWaterOnBelowItsLog) {
  constexpr double GammaW = 9810;
  for (const double gSat : {20197.878787878788, 12000.0}) {
    const IPtr<IRuvoltProjectExt> project = rigidExample();
    ASSERT_TRUE(project);
    project->GetSettings()->GetSoil()->SetWeightSatType(wstManual);
    project->GetModel()->GetGeology()->GetSoils()->GetItem(1)->SetGSat(gSat);
    ASSERT_EQ(test::CalculateProject(project), "") << gSat;
    const auto geology = project->GetResults()->GetArea(0)->GetGeology();
    ASSERT_GT(geology->GetBoreholeCount(), 3);
    for (int32_t i = 0; i < geology->GetBoreholeCount(); ++i) {
      const auto borehole = common::Supports<IBoreholeCalculator>(geology->GetBorehole(i));
      const double perMetre = (borehole->GetWeightByH(1000) - borehole->GetWeightByH(100)) / 900;
      ASSERT_NEAR(perMetre, gSat - GammaW, 1e-6 * gSat) << "saturated weight " << gSat << ", node " << i;
    }
  }
}

}  // namespace
}  // namespace core
