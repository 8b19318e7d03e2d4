// The display fields of a calculation: one triangle soup of all area meshes, one list of piles, and per stored
// iteration one field per field type, coloured later by the result views. Element-based values are made at the
// first read of a field (a producer that holds what it reads), so a long calculation does not keep every field
// of every iteration in memory until somebody looks at it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Math.Geometry.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

// The grid search of a jet field's triangle for a point, by the rule the calculation's lookup follows (the
// shared TriangleOfPoint): the first triangle (in triangle order) that holds the point, its sides included, else
// the nearest by the true distance (the first of equally near ones). Gives the same answer as the plain scan,
// which is kept for the tests.
class TJetTriangleLocator {
 public:
  explicit TJetTriangleLocator(std::vector<common::TTriangle> Triangles);
  // -1 only when there is no triangle or the point is NaN.
  int32_t Find(double X, double Y) const;
  static int32_t FindPlain(const std::vector<common::TTriangle>& Triangles, double X, double Y);

 private:
  void CellOf(double X, double Y, int64_t& I, int64_t& J) const;
  double DistanceTo(int32_t T, double X, double Y) const;
  int32_t FindContaining(double X, double Y) const;
  int32_t FindNearest(double X, double Y) const;

  std::vector<common::TTriangle> FTriangles;
  double FX0 = 0, FY0 = 0, FStep = 1;
  int64_t FNX = 0, FNY = 0;
  // The largest distance from a triangle's centroid to one of its corners (the bound of the nearest search).
  double FMaxRadius = 0;
  // Per cell, the triangles whose widened box meets it, in triangle order.
  std::vector<std::vector<int32_t>> FCells;
  // Per cell, the triangles whose centroid lies in it, in triangle order (the nearest search).
  std::vector<std::vector<int32_t>> FCentroidCells;
};

class TSolverFields : public common::TInterfacedObject, public virtual ISolverFields {
 public:
  TSolverFields(const IPtr<IModel>& AModel, const IPtr<ISettings>& ASettings);
  RV_INTERFACES(common::TInterfacedObject, ISolverFields)

  void Recalc(const IPtr<IResults>& Results) override;
  void Refresh(const IPtr<IResultsFieldManagerEditable>& FieldManager, const IPtr<IResultsEditable>& Results) override;

  // The jet stress coefficients (pile share, soil share) at every node of an area: NaN where the node's virtual
  // borehole has no jet layer naming a jet field of the model.
  void GetJetCoefs(const IPtr<IResultsArea>& Area, std::vector<double>& PileCoefs, std::vector<double>& SoilCoefs);

 private:
  IPtr<IModel> FModel;
  IPtr<ISettings> FSettings;
};

}  // namespace core
