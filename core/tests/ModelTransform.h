// Moves and turns a whole model the way a user would redraw it elsewhere: every coordinate the calculation reads
// (plates, loads and their moments, boreholes, jet fields) goes through one plane transform; regular jet fields
// become irregular ones first, since their grid follows the axes.
#pragma once

#include <cmath>

#include "Common.Geometry.Polygon.h"
#include "RuvoltCore.Lib.h"

namespace core::test {

// p -> Centre + R(Angle) (p - Centre) + Shift; long double inside, so that only the final rounding is left.
struct TPlaneTransform {
  double Angle = 0;  // radians, counter-clockwise
  double CentreX = 0, CentreY = 0, ShiftX = 0, ShiftY = 0;

  void Apply(double& X, double& Y) const {
    const long double c = std::cos((long double)Angle), s = std::sin((long double)Angle);
    const long double dx = (long double)X - CentreX, dy = (long double)Y - CentreY;
    X = double(CentreX + (c * dx - s * dy) + ShiftX);
    Y = double(CentreY + (s * dx + c * dy) + ShiftY);
  }
  // A vector (a moment's two components) turns without the shift.
  void Turn(double& X, double& Y) const {
    const long double c = std::cos((long double)Angle), s = std::sin((long double)Angle);
    const long double x = X, y = Y;
    X = double(c * x - s * y);
    Y = double(s * x + c * y);
  }
};

inline void TransformPoint(const IPtr<common::IKVPoint>& Point, const TPlaneTransform& T) {
  if (!Point) return;
  double x = Point->GetX(), y = Point->GetY();
  T.Apply(x, y);
  Point->SetData(x, y);
}

inline void TransformPoints(const IPtr<common::IKVPointList>& Points, const TPlaneTransform& T) {
  for (int32_t k = 0; Points && k < Points->GetCount(); ++k) TransformPoint(Points->GetItem(k), T);
}

inline void TransformLoadNode(const IPtr<IPointLoad>& Load, const TPlaneTransform& T) {
  TransformPoint(Load->GetPoint(), T);
  double mx = Load->GetMomentX(), my = Load->GetMomentY();
  T.Turn(mx, my);
  Load->SetMomentX(mx);
  Load->SetMomentY(my);
}

inline void TransformModel(const IPtr<IModel>& Model, const TPlaneTransform& T) {
  for (const auto& plate : Model->GetPlates()->ToArray())
    for (const auto& polygon : plate->GetPolygons()->ToArray()) TransformPoints(polygon->GetPoints(), T);
  const auto loads = Model->GetLoads();
  for (const auto& load : loads->GetPointLoads()->ToArray()) TransformLoadNode(load, T);
  for (const auto& load : loads->GetLinearLoads()->ToArray()) {
    TransformLoadNode(load->GetLoadNode1(), T);
    TransformLoadNode(load->GetLoadNode2(), T);
  }
  for (const auto& load : loads->GetAreaLoads()->ToArray()) TransformPoints(load->GetPolygon()->GetPoints(), T);
  for (const auto& borehole : Model->GetGeology()->GetBoreholes()->ToArray()) {
    double x = borehole->GetPosition()->GetX(), y = borehole->GetPosition()->GetY();
    T.Apply(x, y);
    borehole->GetPosition()->SetX(x);
    borehole->GetPosition()->SetY(y);
  }
  const auto fields = Model->GetJetFields();
  for (int32_t i = 0; i < fields->GetCount(); ++i) fields->TransformToIrregular(i);
  // An irregular field's outline follows its columns.
  for (const auto& field : fields->ToArray())
    if (const auto irregular = common::Supports<IJetFieldIrregular>(field)) TransformPoints(irregular->GetPilePointList(), T);
}

// Every coordinate that TransformModel moves written to a multiple of Step (m), as a drawing exported to a tenth
// of a millimetre or to a millimetre writes it; a regular jet field becomes an irregular one first.
inline void RoundModel(const IPtr<IModel>& Model, double Step) {
  const auto write = [Step](double V) { return std::round(V / Step) * Step; };
  const auto round = [&](const IPtr<common::IKVPoint>& Point) {
    if (Point) Point->SetData(write(Point->GetX()), write(Point->GetY()));
  };
  const auto roundAll = [&](const IPtr<common::IKVPointList>& Points) {
    for (int32_t k = 0; Points && k < Points->GetCount(); ++k) round(Points->GetItem(k));
  };
  for (const auto& plate : Model->GetPlates()->ToArray())
    for (const auto& polygon : plate->GetPolygons()->ToArray()) roundAll(polygon->GetPoints());
  const auto loads = Model->GetLoads();
  for (const auto& load : loads->GetPointLoads()->ToArray()) round(load->GetPoint());
  for (const auto& load : loads->GetLinearLoads()->ToArray()) {
    round(load->GetLoadNode1()->GetPoint());
    round(load->GetLoadNode2()->GetPoint());
  }
  for (const auto& load : loads->GetAreaLoads()->ToArray()) roundAll(load->GetPolygon()->GetPoints());
  for (const auto& borehole : Model->GetGeology()->GetBoreholes()->ToArray()) {
    borehole->GetPosition()->SetX(write(borehole->GetPosition()->GetX()));
    borehole->GetPosition()->SetY(write(borehole->GetPosition()->GetY()));
  }
  const auto fields = Model->GetJetFields();
  for (int32_t i = 0; i < fields->GetCount(); ++i) fields->TransformToIrregular(i);
  for (const auto& field : fields->ToArray())
    if (const auto irregular = common::Supports<IJetFieldIrregular>(field)) roundAll(irregular->GetPilePointList());
}

}  // namespace core::test
