/*
 * Stops a calculation whose own totals disagree, by throwing ECalcBalance with a message for the
 * user and a technical detail. The geometric checks compare areas summed from triangles with the
 * area they should cover, or a pile's point with its mesh node. The force checks compare summed
 * forces with the plate's resultant, on a scale built from magnitudes so that cancelling forces do
 * not shrink the tolerance to nothing. The sliver check makes no comparison of its own but turns a
 * count from its caller into the exception. The checks keep no state and leave their arguments
 * unchanged.
 */
#include "RuvoltCore.Solver.Checks.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "Common.Geometry.Predicates.h"

namespace core {

// An empty Detail leaves Text alone, without a trailing line break; otherwise the detail follows
// on a line of its own.
ECalcBalance::ECalcBalance(const std::string& Text, const std::string& Detail)
    : common::Exception(Detail.empty() ? Text : Text + "\r\n" + Detail) {}

// A null Model, an index past the list and a null plate are all accepted: the name falls back to
// the one-based position, so index 4 without a plate is called number 5.
std::string AreaNameOf(const IPtr<IModel>& Model, int32_t PlateIndex) {
  if (PlateIndex < 0) return "области вне плит";
  const IPtr<IPlateList> plates = Model ? Model->GetPlates() : nullptr;
  const IPtr<IPlate> plate = plates && PlateIndex < plates->GetCount() ? plates->GetItem(PlateIndex) : nullptr;
  return plate ? fmt::format("плиты {}", plate->GetID()) : fmt::format("плиты с номером {}", PlateIndex + 1);
}

namespace {

// The polygon's area and the sum of the triangles' unsigned areas, both relative to the ring's first point.
std::pair<double, double> ringAndTriangleAreas(const std::vector<common::TLPoint>& Ring,
                                               const std::vector<common::TLPoint>& Points,
                                               const std::vector<std::array<int32_t, 3>>& Triangles) {
  // Offsets from the first point keep the products small when site coordinates are large, so their
  // differences lose fewer digits. Ring must not be empty here; both callers return before this on
  // an empty one.
  const double ox = Ring[0].X, oy = Ring[0].Y;
  double ring = 0;
  for (size_t k = 0; k < Ring.size(); ++k) {
    const common::TLPoint &p = Ring[k], &q = Ring[(k + 1) % Ring.size()];
    // The cross products sum to twice the signed area, and the modulo closes the ring. A 2 by 2
    // square gives 0 + 4 + 4 + 0 = 8, hence an area of 4.
    ring += (p.X - ox) * (q.Y - oy) - (q.X - ox) * (p.Y - oy);
  }
  double covered = 0;
  for (const std::array<int32_t, 3>& t : Triangles) {
    const common::TLPoint &a = Points[size_t(t[0])], &b = Points[size_t(t[1])], &c = Points[size_t(t[2])];
    // The absolute value is taken per triangle, so a triangle folded back over another adds its
    // area instead of cancelling it.
    covered += std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / 2;
  }
  // Dropping the sign makes the result independent of the direction in which the ring runs.
  return {std::fabs(ring) / 2, covered};
}

}  // namespace

void CheckMeshCoversPolygon(const std::vector<common::TLPoint>& Ring, const std::vector<common::TLPoint>& Points,
                            const std::vector<std::array<int32_t, 3>>& Triangles, const std::string& AreaName,
                            double Scale) {
  if (Ring.empty()) return;
  const auto [ring, covered] = ringAndTriangleAreas(Ring, Points, Triangles);
  double perimeter = 0;
  for (size_t k = 0; k < Ring.size(); ++k) {
    const common::TLPoint &p = Ring[k], &q = Ring[(k + 1) % Ring.size()];
    perimeter += std::hypot(q.X - p.X, q.Y - p.Y);
  }
  // Scale can only raise the magnitude used for rounding: the default 0 leaves the ring's own.
  const double rounding = common::GeoTolerance(0, std::fmax(std::fabs(Scale), common::GeoScaleOf(Ring)));
  // For a 10 by 10 ring the relative part allows 1e-7 m² and the rounding part adds 40 times the
  // coordinate tolerance. A NaN area makes the comparison false and so throws.
  if (std::fabs(covered - ring) <= CalcBalanceTolerance * ring + perimeter * rounding) return;
  throw ECalcBalance(fmt::format("Сетка {} построена неверно: её треугольники покрывают {:.6f} м² вместо площади "
                                 "контура {:.6f} м². Расчёт остановлен.",
                                 AreaName, covered, ring),
                     fmt::format("CheckMeshCoversPolygon: triangles {} m2, polygon {} m2, {} triangles", covered, ring,
                                 Triangles.size()));
}

void CheckAreaLoadCovered(const std::vector<common::TLPoint>& Ring, const std::vector<common::TLPoint>& Points,
                          const std::vector<std::array<int32_t, 3>>& Triangles, const std::string& AreaName) {
  if (Ring.empty()) return;
  // Just the ring's area is taken from the pair; the overload called here sums the triangles
  // again.
  CheckAreaLoadCovered(ringAndTriangleAreas(Ring, Points, Triangles).first, Points, Triangles, AreaName);
}

void CheckAreaLoadCovered(double PieceArea, const std::vector<common::TLPoint>& Points,
                          const std::vector<std::array<int32_t, 3>>& Triangles, const std::string& AreaName) {
  double covered = 0;
  for (const std::array<int32_t, 3>& t : Triangles) {
    const common::TLPoint &a = Points[size_t(t[0])], &b = Points[size_t(t[1])], &c = Points[size_t(t[2])];
    covered += std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / 2;
  }
  // The triangle count is passed on for the detail text and plays no part in the decision.
  CheckAreaLoadCovered(PieceArea, covered, Triangles.size(), AreaName);
}

// The other two overloads end here. The allowance is purely relative, 1e-5 m² for a piece of 10
// m², so a piece of zero area passes only with zero covered area.
void CheckAreaLoadCovered(double PieceArea, double Covered, size_t Count, const std::string& AreaName) {
  const double ring = PieceArea, covered = Covered;
  // The overlay merges points within its own tolerance, so pieces and elements may differ by slivers of that
  // width: the load balances, not this check, hold the load to its place.
  if (std::fabs(covered - ring) <= 1e-6 * ring) return;
  throw ECalcBalance(fmt::format("Нагрузка по площади {} перенесена на сетку не полностью: треугольники под ней "
                                 "покрывают {:.6f} м² из {:.6f} м². Расчёт остановлен.",
                                 AreaName, covered, ring),
                     fmt::format("CheckAreaLoadCovered: triangles {} m2, load piece {} m2, {} triangles", covered, ring,
                                 Count));
}

void CheckSpecialVertexOnNode(const common::TLPoint& Vertex, const common::TLPoint& Node, const std::string& AreaName,
                              double Size, double Scale) {
  // An infinite or NaN Size is replaced by 0, so that it never reaches the comparison as a
  // tolerance.
  if (common::IsSamePlace(Vertex, Node, std::isfinite(Size) ? Size : 0, Scale)) return;
  // The distance serves the message alone; the decision was already made above.
  const double distance = std::hypot(Node.X - Vertex.X, Node.Y - Vertex.Y);
  throw ECalcBalance(fmt::format("Свая в точке ({:.3f}; {:.3f}) не попала в узел сетки {}: ближайший к ней узел "
                                 "сетки, к которому она отнесена, стоит в {:.9f} м от неё. Расчёт остановлен.",
                                 Vertex.X, Vertex.Y, AreaName, distance),
                     fmt::format("CheckSpecialVertexOnNode: vertex ({}, {}), node ({}, {})", Vertex.X, Vertex.Y, Node.X,
                                 Node.Y));
}

void CheckLoadVectorBalance(const std::vector<double>& LoadVector, double Fz0, const std::string& AreaName) {
  double total = 0, magnitude = 0;
  // Entries come in threes per node, the vertical force first and two moments after it, so the
  // step of 3 leaves the moments out of the sum.
  for (size_t k = 0; k < LoadVector.size(); k += 3) {
    total += LoadVector[k];
    magnitude += std::fabs(LoadVector[k]);
  }
  // Magnitudes set the scale because the total may be near zero: nodes with +1000 and -1000 and
  // Fz0 = 0 give a scale of 2000 and an allowed miss of 2e-6. An empty vector passes only when Fz0
  // is 0.
  const double scale = std::fmax(magnitude, std::fabs(Fz0));
  if (std::fabs(total - Fz0) <= CalcBalanceTolerance * scale) return;
  throw ECalcBalance(fmt::format("Нагрузки {} перенесены на сетку не полностью: сетка несёт {:.6g} кН из {:.6g} кН. "
                                 "Расчёт остановлен.",
                                 AreaName, total / 1e3, Fz0 / 1e3),
                     fmt::format("CheckLoadVectorBalance: load vector {}, Fz0 {}", total, Fz0));
}

void CheckPlatePileBalance(double Soil, double Piles, double PileMagnitude, double Supports, double Fz0,
                           const std::string& AreaName) {
  // PileMagnitude stands in for the size of Piles, since piles pushing and pulling may cancel in
  // the signed sum. Soil 600, piles 400, no supports and Fz0 1000 give a scale of 2000, so a miss
  // up to 0.002 passes.
  const double scale = std::fabs(Soil) + PileMagnitude + std::fabs(Supports) + std::fabs(Fz0);
  const double miss = Soil + Piles + Supports - Fz0;
  if (std::fabs(miss) <= PileBalanceTolerance * scale) return;
  throw ECalcBalance(fmt::format("Равновесие {} на сваях не выполнено: грунт несёт {:.6g} кН, сваи {:.6g} кН, опоры "
                                 "{:.6g} кН, а нагрузка на плиту {:.6g} кН. Расчёт остановлен.",
                                 AreaName, Soil / 1e3, Piles / 1e3, Supports / 1e3, Fz0 / 1e3),
                     fmt::format("CheckPlatePileBalance: soil {}, piles {}, supports {}, Fz0 {}", Soil, Piles,
                                 Supports, Fz0));
}

void CheckPileMeshNotDegenerate(int64_t SliverCount, double WorstQuality, const std::string& AreaName,
                                const std::string& Detail) {
  // The caller has already counted the slivers; WorstQuality is only reported, so a count of 0
  // passes whatever its value.
  if (SliverCount <= 0) return;
  throw ECalcBalance(fmt::format("Сетка {} вокруг свай вырождена: сваи стоят слишком густо для этой стороны "
                                 "треугольника сетки, и у свай получились треугольники почти нулевой площади ({} шт., "
                                 "отношение площади к квадрату длинной стороны до {:.2g}, у равностороннего "
                                 "0.433), поэтому система уравнений плиты не решается точно. Измените размер "
                                 "стороны треугольника в настройках сетки и повторите расчёт. Расчёт остановлен.",
                                 AreaName, SliverCount, WorstQuality),
                     fmt::format("CheckPileMeshNotDegenerate: {} triangles below {}, worst {}; {}", SliverCount,
                                 SliverTriangleQuality, WorstQuality, Detail));
}

}  // namespace core
