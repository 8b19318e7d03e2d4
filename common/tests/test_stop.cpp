/*
 * Checks how a run control answers stop polling and passes on progress, with and without a stop
 * flag and listener.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Common.Stop.h"

using namespace common;

TEST(RunControl, NoStopQueryMeansNeverAndProgressIsClampedToZeroToOne) {
  TRunControl none;
  EXPECT_FALSE(none.IsStopNow());
  none.ReportProgress(0.5);  // nobody listens: nothing happens

  TStopFlag flag;
  std::vector<double> seen;
  // Takes the flag's address, so a stop requested later still shows through the const control.
  const TRunControl control{&flag, [&](double f) { seen.push_back(f); }};
  EXPECT_FALSE(control.IsStopNow());
  flag.RequestStop();
  EXPECT_TRUE(control.IsStopNow());
  // NaN fails every ordered comparison, so a plain clamp could let it through; the listener must
  // get 0.
  for (const double f : {-0.5, 0.25, 1.0, 7.0, std::numeric_limits<double>::quiet_NaN()}) control.ReportProgress(f);
  EXPECT_EQ(seen, (std::vector<double>{0, 0.25, 1, 1, 0}));
}
