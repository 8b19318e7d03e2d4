// Iteration records of the plate solvers.
#include <gtest/gtest.h>

#include <cmath>

#include "RuvoltCore.Solver.PlateFoundation.Types.h"

using namespace core;

TEST(PFSolverRecords, DefaultRecordsAreEmptyWithNaNCoefficients) {
  EXPECT_TRUE(DefaultIterData().IsEmpty());
  // The check uses isnan because NaN compares unequal to itself, so EXPECT_EQ would fail even on a
  // correct record.
  EXPECT_TRUE(std::isnan(DefaultIterData().UCoef));
  EXPECT_TRUE(std::isnan(DefaultIterData().PCoef));
  EXPECT_TRUE(DefaultFPIterData().IsEmpty());
  EXPECT_TRUE(std::isnan(DefaultFPIterData().UCoef));
  EXPECT_TRUE(std::isnan(DefaultFPIterData().PCoef));
  // One record at every call.
  EXPECT_EQ(&DefaultIterData(), &DefaultIterData());
  // Addresses are compared, not contents: two equal copies would fail here.
  EXPECT_EQ(&DefaultFPIterData(), &DefaultFPIterData());
  // A solver starts without relaxation.
  EXPECT_EQ(1.0, TPFSettings().UCoef);
  EXPECT_EQ(1.0, TPFSettings().PCoef);
  // The two values differ so that a swap shows: the second argument has to arrive in PCoef, and
  // 0.5 there would mean that the order was mixed up.
  EXPECT_EQ(0.25, TPFSettings::Make(0.5, 0.25).PCoef);
}

// IsEmpty looks at the arrays a solver needs from the previous iteration, and only at those.
TEST(PFSolverRecords, IsEmptyLooksAtTheIterationArraysOnly) {
  TIterData d;
  // Three arrays hold data here and the record still counts as empty, so a caller cannot take
  // IsEmpty to mean that nothing was stored.
  d.Hcs = {{{1.0}}};
  d.OldUVs = {{1, 2, 3}};
  d.AddFVs = {{1, 2, 3}};
  EXPECT_TRUE(d.IsEmpty());
  // A fresh record for each call keeps the cases apart: the array that the lambda sets is then the
  // sole reason for a false result.
  const auto withOne = [](auto set) {
    TIterData r;
    set(r);
    return r.IsEmpty();
  };
  // The outer array gets one element that itself holds nothing, and that is already enough to make
  // the record non-empty.
  EXPECT_FALSE(withOne([](TIterData& r) { r.Sps = {{}}; }));
  EXPECT_FALSE(withOne([](TIterData& r) { r.Ps = {{}}; }));
  EXPECT_FALSE(withOne([](TIterData& r) { r.Sgs = {{}}; }));
  EXPECT_FALSE(withOne([](TIterData& r) { r.Ks = {{}}; }));
  EXPECT_FALSE(withOne([](TIterData& r) { r.KMs = {TMatrix3x3{}}; }));
  EXPECT_FALSE(withOne([](TIterData& r) { r.FVs = {TVector3{}}; }));
  EXPECT_FALSE(withOne([](TIterData& r) { r.UVs = {TVector3{}}; }));

  TFPIterData f;
  f.Hcs = {{1.0}};
  f.FiXs = {{1.0}};
  f.Mxs = {{TElemValue{}}};
  f.KMPLocs = {{TMatrix9x9{}}};
  f.OldUVs = {{1.0}};
  EXPECT_TRUE(f.IsEmpty());
  // The 3 × 3 sparse matrix has no stored entry, yet its presence in KMs ends the emptiness.
  f.KMs = {TSparseMatrix(3, 3)};
  EXPECT_FALSE(f.IsEmpty());
}

// Make fills every field from the argument of the same name, whatever the argument order.
TEST(PFSolverRecords, MakeFillsFieldsByName) {
  // Several parameters share a type, so exchanged arguments would still compile. The numbers 1 to
  // 10 follow the argument order and expose such a swap.
  const TIterData d = TIterData::Make({{{1}}}, {{{2}}}, {{{3}}}, {{{4}}}, {{{5}}}, {TMatrix3x3{{{6}}}}, {{7, 0, 0}},
                                      {{8, 0, 0}}, {{9, 0, 0}}, {{10, 0, 0}}, 0.5, 0.25);
  EXPECT_EQ(1, d.Sps[0][0][0]);
  EXPECT_EQ(2, d.Ps[0][0][0]);
  EXPECT_EQ(3, d.Sgs[0][0][0]);
  EXPECT_EQ(4, d.Ks[0][0][0]);
  EXPECT_EQ(5, d.Hcs[0][0][0]);
  EXPECT_EQ(6, d.KMs[0][0][0]);
  EXPECT_EQ(7, d.UVs[0][0]);
  EXPECT_EQ(8, d.FVs[0][0]);
  EXPECT_EQ(9, d.OldUVs[0][0]);
  EXPECT_EQ(10, d.AddFVs[0][0]);
  EXPECT_EQ(0.5, d.UCoef);
  EXPECT_EQ(0.25, d.PCoef);

  auto e = [](double v) { return std::vector<std::vector<TElemValue>>{{TElemValue{v, 0, 0}}}; };
  TSparseMatrix k(1, 1);
  k.insert(0, 0) = 22;
  // The array arguments carry 1 to 26 in order, with k holding 22.
  const TFPIterData f = TFPIterData::Make(
      {{1}}, {{2}}, {{3}}, {{4}}, {{5}}, {{6}}, {{7}}, e(8), e(9), e(10), e(11), e(12), e(13), e(14), e(15), e(16),
      e(17), e(18), e(19), {{TMatrix9x9{{{20}}}}}, {{TMatrix9x9{{{21}}}}}, {k}, {{23}}, {{24}}, {{25}}, {{26}}, 0.5,
      0.25);
  // Listed in argument order, so entry i must equal i + 1: got[7] is QEps1s, filled by e(8).
  const double got[] = {f.Sps[0][0],          f.Ps[0][0],          f.Sgs[0][0],         f.Kgs[0][0],
                        f.Hcs[0][0],          f.FiXs[0][0],        f.FiYs[0][0],        f.QEps1s[0][0].Value1,
                        f.QEps2s[0][0].Value1, f.QEps3s[0][0].Value1, f.Mxs[0][0].Value1,   f.Mys[0][0].Value1,
                        f.Mxys[0][0].Value1,  f.SigXts[0][0].Value1, f.SigXbs[0][0].Value1, f.SigYts[0][0].Value1,
                        f.SigYbs[0][0].Value1, f.SigXYts[0][0].Value1, f.SigXYbs[0][0].Value1, f.KMPLocs[0][0][0][0],
                        f.KMGLocs[0][0][0][0], f.KMs[0].coeff(0, 0), f.UVs[0][0],         f.FVs[0][0],
                        f.OldUVs[0][0],       f.AddFVs[0][0]};
  for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(double(i + 1), got[i]) << "field " << i;
  EXPECT_EQ(0.5, f.UCoef);
  EXPECT_EQ(0.25, f.PCoef);
}
