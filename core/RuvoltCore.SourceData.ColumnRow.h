// Columns in a row: the one rule that tells a row of columns from a field of them. The jet stage gives a row the
// outline around it, shared by its columns, and passes to the field's own cells as the layout widens; the pile stage
// and the scheme check refuse a plate that stands on a row alone, for it turns about the row.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Math.Geometry.h"

namespace core {

struct IPlate;

struct TColumnRow {
  // Unit direction of the layout's longest extent (the two columns farthest apart), turned to run from the first
  // centre towards the next one that differs from it.
  common::TLPoint Direction = common::TLPoint::Make(1, 0);
  // Positions in the given list of the first and the last column along the row (the earlier of equals).
  size_t First = 0, Last = 0;
  // The first centre, the origin of the row's frame.
  common::TPoint2D Origin = common::TPoint2D::Make(0, 0);
  // The centres in the frame of the first of them turned onto the row: along it, and across it (to its right).
  double AlongMin = 0, AlongMax = 0, AcrossMin = 0, AcrossMax = 0;
  // How far the columns spread across the row, and the mean spacing along it.
  double Width = 0, Spacing = 0;
  // The largest diameter (1 m when none is given), and the widest layout that is still one row: that diameter, or
  // half the spacing along the row when that is more. A column beside a row by less than half a spacing gives the
  // row no cell of its own, nor a lever.
  double Diameter = 1, Tolerance = 1;

  // How far a plate standing on the columns reaches across the row from the row's middle line (0 without a
  // plate), and the widest layout that still cannot hold that plate: a third of the reach, when that is more than
  // the row's tolerance. Columns spread across by less let a load at the plate's side turn it about them by some
  // thirty times the settlement that the same load gives standing over them, and far more as the spread shrinks.
  double PlateReach = 0;
  static constexpr double PlateReachShare = 1.0 / 3;
  double HoldTolerance() const { return std::fmax(Tolerance, PlateReach * PlateReachShare); }

  bool IsRow() const { return Width <= Tolerance; }
  // Whether the columns hold the plate given to ReachOfPlate against turning about them.
  bool HoldsPlate() const { return Width > HoldTolerance(); }
  // Measures PlateReach of a plate given by its outline's vertices, or of the plate itself (all its points).
  void ReachOfPlate(const std::vector<common::TPoint2D>& Outline);
  void ReachOfPlate(IPlate& Plate);
  // 0 for a row, 1 for a layout wider than the tolerance by a diameter or more, linear between: how far the layout
  // has left the row for a field of cells of its own.
  double FieldShare() const;
};

// The row rule over column centres (at least one) with their largest diameter; a diameter that is not a positive
// number counts as 1 m. Computed relative to the first centre, so that site coordinates keep their digits.
TColumnRow ColumnRowOf(const std::vector<common::TPoint2D>& Centres, double Diameter);

}  // namespace core
