#include "RuvoltCore.SourceData.Jet.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Hull.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.ModelObject.h"
#include "RuvoltCore.SourceData.ColumnRow.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool isZero(double Value) { return std::fabs(Value) <= 1e-12; }

// An entry of a derived array, NaN outside it (the arrays may lag behind a jet soil inserted since the last
// refresh).
double entryOf(const std::vector<double>& Values, int32_t Index) {
  return Index >= 0 && size_t(Index) < Values.size() ? Values[size_t(Index)] : NaN;
}

// The hull (counter-clockwise, no straight corners; one or two corners for columns without area) widened outwards
// by Offset: every side moves out by Offset and a corner goes to where its two moved sides meet. A corner sharper
// than a right angle is capped instead of running far along its point: by a square end, the two moved sides
// carried Offset beyond the corner and joined (CapShare 0), by one point out along its bisector by Offset·√2, as a
// right corner goes (CapShare 1), or between the two. At a right angle both caps are the meeting point, so the
// outline follows the corner's angle continuously. The square end makes a row's outline: a straight row gets the
// rectangle Offset beyond its columns along and across it, and a row bent by a hair the same, for its end corners
// are almost hairpins and its middle ones almost straight. A square grid of step s gets half a step around it
// (Offset = s/2).
std::vector<TPoint2D> WidenedHull(const std::vector<TPoint2D>& Hull, double Offset, double CapShare) {
  const size_t n = Hull.size();
  if (n == 1) {
    const TPoint2D c = Hull.front();
    return {TPoint2D::Make(c.X - Offset, c.Y - Offset), TPoint2D::Make(c.X + Offset, c.Y - Offset),
            TPoint2D::Make(c.X + Offset, c.Y + Offset), TPoint2D::Make(c.X - Offset, c.Y + Offset)};
  }
  // Unit direction and outward unit normal of the side from vertex i to vertex i + 1.
  std::vector<TPoint2D> directions(n), normals(n);
  for (size_t i = 0; i < n; ++i) {
    const TPoint2D d = Hull[(i + 1) % n] - Hull[i];
    const double l = d.Length();
    directions[i] = l > 0 ? d * (1 / l) : TPoint2D::Make(0, 0);
    normals[i] = l > 0 ? TPoint2D::Make(d.Y / l, -d.X / l) : TPoint2D::Make(0, 0);
  }
  std::vector<TPoint2D> result;
  result.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const size_t before = (i + n - 1) % n;
    const TPoint2D a = normals[before], b = normals[i];
    const TPoint2D sum = a + b;
    const double c = a * b, length = sum.Length();
    if (c >= 0) {
      result.push_back(Hull[i] + sum * (Offset / (1 + c)));  // the meeting point of the moved sides
      continue;
    }
    const TPoint2D square1 = Hull[i] + (a + directions[before]) * Offset;
    const TPoint2D square2 = Hull[i] + (b - directions[i]) * Offset;
    if (!(length > 0)) {  // a hairpin, the end of a straight row: its square end only
      result.push_back(square1);
      result.push_back(square2);
      continue;
    }
    const TPoint2D point = Hull[i] + sum * (Offset * std::numbers::sqrt2 / length);
    if (CapShare >= 1) {
      result.push_back(point);
      continue;
    }
    result.push_back(square1 + (point - square1) * CapShare);
    result.push_back(square2 + (point - square2) * CapShare);
  }
  return result;
}

// The area of a ring given relative to a point near it.
double areaOf(const std::vector<TPoint2D>& Ring) {
  double twice = 0;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TPoint2D p = Ring[i], q = Ring[(i + 1) % Ring.size()];
    twice += p.X * q.Y - q.X * p.Y;
  }
  return std::fabs(twice) / 2;
}

// From A at Share 0 to B at Share 1; B itself from 1 on.
double blend(double A, double B, double Share) { return Share >= 1 ? B : A + (B - A) * Share; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TJetSoil, TJetSoilList

TJetSoil::TJetSoil(const IPtr<INotifier>& ANotifier, const IPtr<ISoil>& ASoil, double ADiameter, double ADefMod,
                   double AWeight)
    : TCoreModelObject(ANotifier), FSoil(ASoil), FDiameter(ADiameter), FDefMod(ADefMod), FWeight(AWeight) {}

double TJetSoilList::GetMinDiameter() {
  double result = NaN;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const double d = GetItem(i)->GetDiameter();
    if (std::isnan(result) || result > d) result = d;
  }
  return result;
}

// The largest diameter given, in the same way as the smallest: a missing diameter never hides one given
// before or after it.
double TJetSoilList::GetMaxDiameter() {
  double result = NaN;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const double d = GetItem(i)->GetDiameter();
    if (std::isnan(result) || result < d) result = d;
  }
  return result;
}

IPtr<IJetSoil> TJetSoilList::CreateNewEmpty(const IPtr<ISoil>& Soil) { return CreateNew(Soil, NaN, NaN, NaN); }

IPtr<IJetSoil> TJetSoilList::CreateNew(const IPtr<ISoil>& Soil, double Diameter, double DefMod, double Weight) {
  return Make<TJetSoil>(FNotifier, Soil, Diameter, DefMod, Weight);
}

IPtr<IJetSoil> TJetSoilList::AddNewEmpty(const IPtr<ISoil>& Soil) { return AddNew(Soil, NaN, NaN, NaN); }

IPtr<IJetSoil> TJetSoilList::AddNew(const IPtr<ISoil>& Soil, double Diameter, double DefMod, double Weight) {
  IPtr<IJetSoil> result = CreateNew(Soil, Diameter, DefMod, Weight);
  Add(result);
  return result;
}

IPtr<IJetSoilList> TJetSoilList::Clone() {
  auto result = Make<TJetSoilList>(FNotifier);
  for (const auto& item : ToArray()) result->Add(item);
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TJetField

TJetField::TJetField(const IPtr<INotifier>& ANotifier)
    : TGeometricObject(ANotifier), FJetSoilList(Make<TJetSoilList>(ANotifier)), FCellAreaAvg(NaN) {
  FSubscription = joinSubscribers(ANotifier, this);
}

TJetField::~TJetField() { leaveSubscribers(FSubscription, this); }

std::string TJetField::GetTypeName() { return "Поле Jet"; }

bool TJetField::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  const IPtr<IKVPolygon> field = GetField();
  return field && field->IsContainedIn(X1, Y1, X2, Y2, IsPartially);
}

double TJetField::DistanceTo(double X, double Y) {
  const IPtr<IKVPolygon> field = GetField();
  return field ? field->DistanceTo(X, Y) : NaN;
}

void TJetField::SetZTop(double Value) {
  detail::changeDouble(FZTop, Value, [this](TNotifyType type, double* v) {
    type == ntBeforeChange ? DoBeforeChange(fidJetFieldZTop, v) : DoAfterChange(fidJetFieldZTop, v);
  });
}

void TJetField::SetLength(double Value) {
  detail::changeDouble(FLength, Value, [this](TNotifyType type, double* v) {
    type == ntBeforeChange ? DoBeforeChange(fidJetFieldLength, v) : DoAfterChange(fidJetFieldLength, v);
  });
}

IPtr<IKVPoint> TJetField::GetPilePoint(int32_t Index) {
  const IPtr<IKVPointList> list = GetPilePointList();
  if (!list) throw EArgumentOutOfRangeException();
  return list->GetItem(Index);
}

int32_t TJetField::GetPileCount() {
  const IPtr<IKVPointList> list = GetPilePointList();
  return list ? list->GetCount() : 0;
}

IPtr<IKVPointList> TJetField::GetPilePointsAsList() {
  const IPtr<IKVPointList> list = GetPilePointList();
  return list ? list->Clone(nullptr, true) : nullptr;
}

TLTriangle TJetField::GetTriangle(int32_t Index) {
  RefreshIfStale();
  if (Index < 0 || size_t(Index) >= FTriangles.size()) throw EArgumentOutOfRangeException();
  const TTriangle& t = FTriangles[size_t(Index)];
  return TLTriangle::Make(t.Point1ID, t.Point2ID, t.Point3ID);
}

int32_t TJetField::GetTriangleCount() {
  RefreshIfStale();
  return int32_t(FTriangles.size());
}

double TJetField::GetCellArea(int32_t PileIndex) {
  RefreshIfStale();
  return entryOf(FCellAreas, PileIndex);
}

double TJetField::GetPileArea(int32_t SoilIndex) {
  const double d = GetJetSoil(SoilIndex)->GetDiameter();
  return std::numbers::pi / 4 * d * d;
}

bool TJetField::Moduli(int32_t SoilIndex, double& Ej, double& Es) {
  if (SoilIndex < 0 || SoilIndex >= GetJetSoilCount()) return false;
  const IPtr<IJetSoil> jetSoil = GetJetSoil(SoilIndex);
  const IPtr<ISoil> soil = jetSoil->GetSoil();
  Ej = jetSoil->GetDefMod();
  Es = soil ? soil->GetDefMod() : NaN;
  return true;
}

double TJetField::ReinforcedDefMod(double Ej, double Es, double Ap, double Ac) {
  if (Ap > Ac) Ap = Ac;
  if (!(std::fabs(Ac) > 1e-12)) return NaN;
  return (Ej * Ap + Es * (Ac - Ap)) / Ac;
}

double TJetField::StressPileCoeff(double Ej, double Es, double Ap, double Ac) {
  if (Ap > Ac) Ap = Ac;
  if (!(std::fabs(Ac) > 1e-12)) return NaN;
  return Ac / (Ap + Es / Ej * (Ac - Ap));
}

// Where the column fills its whole cell the soil takes no area; the stress ratio of soil and column,
// kSoil = kPile * Es / Ej, still holds and answers.
double TJetField::StressSoilCoeff(double Ej, double Es, double Ap, double Ac) {
  if (Ap > Ac) Ap = Ac;
  if (!(std::fabs(Ac) > 1e-12)) return NaN;
  const double kPile = StressPileCoeff(Ej, Es, Ap, Ac);
  const double soilShare = (Ac - Ap) / Ac;
  if (isZero(soilShare)) return kPile * Es / Ej;
  return (1 - kPile * Ap / Ac) / soilShare;
}

double TJetField::GetReinforcedDefMod(int32_t PileIndex, int32_t SoilIndex) {
  double ej, es;
  if (GetPileCount() == 0 || !Moduli(SoilIndex, ej, es)) return NaN;
  return ReinforcedDefMod(ej, es, GetPileArea(SoilIndex), GetCellArea(PileIndex));
}

double TJetField::GetStressPileCoeff(int32_t PileIndex, int32_t SoilIndex) {
  double ej, es;
  if (GetPileCount() == 0 || !Moduli(SoilIndex, ej, es)) return NaN;
  return StressPileCoeff(ej, es, GetPileArea(SoilIndex), GetCellArea(PileIndex));
}

double TJetField::GetStressSoilCoeff(int32_t PileIndex, int32_t SoilIndex) {
  double ej, es;
  if (GetPileCount() == 0 || !Moduli(SoilIndex, ej, es)) return NaN;
  return StressSoilCoeff(ej, es, GetPileArea(SoilIndex), GetCellArea(PileIndex));
}

double TJetField::GetTriangleCellArea(int32_t TriangleIndex) {
  RefreshIfStale();
  return entryOf(FTriangleCellAreas, TriangleIndex);
}

double TJetField::GetTrianglePileArea(int32_t TriangleIndex, int32_t SoilIndex) {
  RefreshIfStale();
  if (TriangleIndex < 0 || size_t(TriangleIndex) >= FTrianglePileAreas.size()) return NaN;
  return entryOf(FTrianglePileAreas[size_t(TriangleIndex)], SoilIndex);
}

double TJetField::GetTriangleReinforcedDefMod(int32_t TriangleIndex, int32_t SoilIndex) {
  double ej, es;
  if (!Moduli(SoilIndex, ej, es)) return NaN;
  return ReinforcedDefMod(ej, es, GetTrianglePileArea(TriangleIndex, SoilIndex), GetTriangleCellArea(TriangleIndex));
}

double TJetField::GetTriangleStressPileCoeff(int32_t TriangleIndex, int32_t SoilIndex) {
  double ej, es;
  if (!Moduli(SoilIndex, ej, es)) return NaN;
  return StressPileCoeff(ej, es, GetTrianglePileArea(TriangleIndex, SoilIndex), GetTriangleCellArea(TriangleIndex));
}

double TJetField::GetTriangleStressSoilCoeff(int32_t TriangleIndex, int32_t SoilIndex) {
  double ej, es;
  if (!Moduli(SoilIndex, ej, es)) return NaN;
  return StressSoilCoeff(ej, es, GetTrianglePileArea(TriangleIndex, SoilIndex), GetTriangleCellArea(TriangleIndex));
}

double TJetField::GetTriangleValue(TJetValueType ValueType, int32_t TriangleIndex, int32_t SoilIndex) {
  switch (ValueType) {
    case jvtCellArea:
      return GetTriangleCellArea(TriangleIndex);
    case jvtPileArea:
      return GetTrianglePileArea(TriangleIndex, SoilIndex);
    case jvtReinforcedDefMod:
      return GetTriangleReinforcedDefMod(TriangleIndex, SoilIndex);
    case jvtStressPileCoeff:
      return GetTriangleStressPileCoeff(TriangleIndex, SoilIndex);
    case jvtStressSoilCoeff:
      return GetTriangleStressSoilCoeff(TriangleIndex, SoilIndex);
  }
  throw ECEInvalidValue("TJetField.GetTriangleValue: ValueType");
}

double TJetField::GetValueAt(TJetValueType ValueType, int32_t SoilIndex, double X, double Y) {
  RefreshIfStale();
  if (!IsInJetFieldOutline(GetField(), X, Y)) return NaN;
  if (FTriangles.empty()) {
    if (ValueType != jvtCellArea) return 0;
    // A row or a lone column has no triangles: the calculation reads the cell of the nearest column, the first of
    // equally near ones (TJetFieldLookup::ColumnAt), and so does the display.
    std::vector<TPoint2D> valid;
    std::vector<int32_t> indices;
    ValidPiles(valid, indices);
    int32_t nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < valid.size(); ++i)
      if (const double l = std::hypot(valid[i].X - X, valid[i].Y - Y); l < best) best = l, nearest = indices[i];
    return nearest < 0 ? NaN : GetCellArea(nearest);
  }
  // The triangle the calculation takes: the first that holds the point, else the nearest.
  const int32_t found = TriangleOfPoint(FTriangles, TLPoint::Make(X, Y));
  return found < 0 ? NaN : GetTriangleValue(ValueType, found, SoilIndex);
}

double TJetField::GetCellAreaAt(double X, double Y) { return GetValueAt(jvtCellArea, -1, X, Y); }

// The column area of the jet soil with the largest diameter (the first of them; soil 0 when no diameter is
// given): the widest column that stands in the triangle.
double TJetField::GetPileAreaAt(double X, double Y) {
  int32_t soilIndex = GetJetSoilCount() > 0 ? 0 : -1;
  const double dMax = GetMaxDiameter();
  for (int32_t k = 0; k < GetJetSoilCount() && !std::isnan(dMax); ++k)
    if (GetJetSoil(k)->GetDiameter() == dMax) {
      soilIndex = k;
      break;
    }
  return GetValueAt(jvtPileArea, soilIndex, X, Y);
}

double TJetField::GetReinforcedDefModAt(int32_t SoilIndex, double X, double Y) {
  return GetValueAt(jvtReinforcedDefMod, SoilIndex, X, Y);
}

double TJetField::GetStressPileCoeffAt(int32_t SoilIndex, double X, double Y) {
  return GetValueAt(jvtStressPileCoeff, SoilIndex, X, Y);
}

double TJetField::GetStressSoilCoeffAt(int32_t SoilIndex, double X, double Y) {
  return GetValueAt(jvtStressSoilCoeff, SoilIndex, X, Y);
}

double TJetField::GetJetRatio() {
  if (GetPileCount() == 0) return NaN;
  const IPtr<IKVPolygon> field = GetField();
  const double a = field ? field->GetArea() : NaN;
  if (std::isnan(a) || isZero(a)) return NaN;
  const double d = GetMaxDiameter();
  return GetPileCount() * std::numbers::pi * d * d / 4 / a;
}

double TJetField::GetAllMeshArea() {
  double sum = 0;
  for (const TTriangle& t : FTriangles) sum += t.GetArea();
  return sum;
}

bool TJetField::GetIsEqualLayers() {
  if (GetJetSoilCount() == 0) return false;
  std::vector<double> diameters, moduli;
  for (int32_t k = 0; k < GetJetSoilCount(); ++k) {
    diameters.push_back(GetJetSoil(k)->GetDiameter());
    moduli.push_back(GetJetSoil(k)->GetDefMod());
  }
  return TFloatHelper::IsAllEqual(diameters) && TFloatHelper::IsAllEqual(moduli);
}

IPtr<ISimpleMeshData> TJetField::GetMeshData() {
  RefreshIfStale();
  if (FTriangles.empty()) return TSimpleMeshData::Create({}, {});
  return TSimpleMeshData::Create(*FTriangles.front().Points, FTriangles);
}

void TJetField::RefreshPiles() {
  try {
    CalcPilePoints();
    FIsPilesChanged = false;
    CalcTriangles();
    CalcPileAreas();
    CalcCellAreas();
    CalcField();
  } catch (...) {
    FIsPilesChanged = true;
    throw;
  }
}

void TJetField::ValidPiles(std::vector<TPoint2D>& Points, std::vector<int32_t>& Indices) {
  Points.clear();
  Indices.clear();
  const IPtr<IKVPointList> list = GetPilePointList();
  if (!list) return;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const IPtr<IKVPoint> p = list->GetItem(i);
    if (!p->IsValid()) continue;
    Points.push_back(TPoint2D::Make(p->GetX(), p->GetY()));
    Indices.push_back(i);
  }
}

// Only the pile centres with both coordinates take part; the triangles refer to pile indices over an array
// of all centres. The triangulator works relative to the first centre.
void TJetField::CalcTriangles() {
  FTriangles.clear();
  std::vector<TPoint2D> valid;
  std::vector<int32_t> indices;
  ValidPiles(valid, indices);
  // A field of more columns than the calculation holds is not triangulated: the scheme check refuses it.
  if (valid.size() < 3 || valid.size() > size_t(kMaxJetColumns)) return;
  const IPtr<IKVPointList> list = GetPilePointList();
  auto all = std::make_shared<std::vector<TPoint2D>>();
  for (int32_t i = 0; i < list->GetCount(); ++i)
    all->push_back(TPoint2D::Make(list->GetItem(i)->GetX(), list->GetItem(i)->GetY()));
  const TPoint2D origin = valid.front();
  std::vector<TPoint2D> local;
  local.reserve(valid.size());
  for (const TPoint2D& p : valid) local.push_back(TPoint2D::Make(p.X - origin.X, p.Y - origin.Y));
  for (const TLTriangle& t : GetPileTriangles(local))
    FTriangles.push_back(TTriangle::Make(all, indices[size_t(t.Point1ID)], indices[size_t(t.Point2ID)],
                                         indices[size_t(t.Point3ID)]));
  // Three centres of one row make no cell: a row turned off the axes is straight only up to the rounding of the
  // site coordinates, and the triangulator joins it into a triangle of no area, whose straight angle would halve
  // the cell of the column at its middle; mended as the calculation mends it.
  MendFlatTriangles(FTriangles);
  // Columns a hair inside a row on the edge close it with slivers, which would leave them cells of half a column.
  PeelThinHullTriangles(FTriangles);
}

std::vector<TLTriangle> TJetField::GetPileTriangles(const std::vector<TPoint2D>& Local, const TStopQuery* Stop) {
  // The same centres bit for bit (NaN included) give the same triangles: any change of a column, a step or an
  // outline that moves a centre makes them anew.
  const auto isSame = [&] {
    return FIsTriangulated && FTriangulatedPoints.size() == Local.size() &&
           (Local.empty() || std::memcmp(FTriangulatedPoints.data(), Local.data(), Local.size() * sizeof(TPoint2D)) == 0);
  };
  std::lock_guard<std::mutex> lock(FTriangulationGuard);
  if (isSame()) return FTriangulation;
  TTriangulatorDelaunay_Exact triangulator;
  triangulator.SetPoints(Local);
  triangulator.SetStop(Stop);
  std::vector<TLTriangle> triangles;
  for (const TTriangle& t : triangulator.GetTriangles())
    triangles.push_back(TLTriangle::Make(t.Point1ID, t.Point2ID, t.Point3ID));
  if (triangulator.IsStopped()) return {};
  FTriangulatedPoints = Local;
  FTriangulation = triangles;
  FIsTriangulated = true;
  ++FTriangulationCount;
  return triangles;
}

int64_t TJetField::GetTriangulationCount() {
  std::lock_guard<std::mutex> lock(FTriangulationGuard);
  return FTriangulationCount;
}

void TJetField::CalcCellAreas() {
  std::vector<TPoint2D> valid;
  std::vector<int32_t> indices;
  ValidPiles(valid, indices);
  FCellAreas.clear();
  if (valid.size() < 3) {
    FCellAreaAvg = NaN;
    return;
  }
  const size_t n = size_t(GetPileCount());
  std::vector<double> s(n, 0.0), w(n, 0.0);
  for (const TTriangle& t : FTriangles) {
    const double a = t.GetArea();
    const double angles[3] = {t.GetAngle1(), t.GetAngle2(), t.GetAngle3()};
    const int32_t ids[3] = {t.Point1ID, t.Point2ID, t.Point3ID};
    for (int c = 0; c < 3; ++c) {
      // A corner without an angle (two coincident centres) carries no weight.
      if (!std::isfinite(angles[c]) || !std::isfinite(a)) continue;
      s[size_t(ids[c])] += a * angles[c];
      w[size_t(ids[c])] += angles[c];
    }
  }
  FCellAreas.assign(n, 0.0);
  double sum = 0;
  for (size_t p = 0; p < n; ++p) {
    FCellAreas[p] = isZero(w[p]) ? 0.0 : 2 * s[p] / w[p];
    sum += FCellAreas[p];
  }
  FCellAreaAvg = sum / double(valid.size());
}

void TJetField::CalcPileAreas() {
  const int32_t soilCount = GetJetSoilCount();
  FPileAreas.assign(size_t(soilCount), 0.0);
  for (int32_t k = 0; k < soilCount; ++k) FPileAreas[size_t(k)] = GetPileArea(k);
  FTriangleCellAreas.assign(FTriangles.size(), 0.0);
  FTrianglePileAreas.assign(FTriangles.size(), {});
  for (size_t t = 0; t < FTriangles.size(); ++t) {
    FTriangleCellAreas[t] = FTriangles[t].GetArea();
    // A triangulation of n points has about 2n triangles: each carries half a column.
    FTrianglePileAreas[t].resize(FPileAreas.size());
    for (size_t k = 0; k < FPileAreas.size(); ++k) FTrianglePileAreas[t][k] = FPileAreas[k] / 2;
  }
}

// ---------------------------------------------------------------------------------------------------------
// TJetFieldRegular

TJetFieldRegular::TJetFieldRegular(const IPtr<INotifier>& ANotifier)
    : TJetField(ANotifier), FField(Make<TKVPolygon>(ANotifier)) {}

void TJetFieldRegular::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t,
                              int32_t FieldID, void*) {
  if (!FField) return;
  if (auto point = Supports<IKVPoint>(Sender)) {
    if (NotifyType == ntDelete || FField->GetPoints()->IndexOf(point) != -1) SetPilesChanged();
    return;
  }
  // The pile centres keep the largest diameter of the field's own jet soils clear of the polygon's bounds.
  if (FieldID == fidJetSoilDiameter)
    if (auto jetSoil = Supports<IJetSoil>(Sender); jetSoil && FJetSoilList->IndexOf(jetSoil) != -1)
      SetPilesChanged();
}

void TJetFieldRegular::SetConfigurationType(TConfigurationType Value) {
  if (Value == FConfigurationType) return;
  DoBeforeChange(fidJetFieldConfigurationType, &Value);
  FConfigurationType = Value;
  DoAfterChange(fidJetFieldConfigurationType, &Value);
  SetPilesChanged();
}

void TJetFieldRegular::SetStep(double Value) {
  if (TFloatHelper::SameValue(FStep, Value)) return;
  DoBeforeChange(fidJetFieldStep, &Value);
  FStep = Value;
  DoAfterChange(fidJetFieldStep, &Value);
  SetPilesChanged();
}

IPtr<IKVPointList> TJetFieldRegular::GetPilePointList() {
  RefreshIfStale();
  return FPilePointList;
}

double TJetFieldRegular::GetCellArea(int32_t) {
  switch (FConfigurationType) {
    case ctQuad:
      return FStep * FStep;
    case ctTriangle:
      return std::sqrt(3.0) / 2 * FStep * FStep;
  }
  throw ECEInvalidValue("TJetFieldRegular.GetCellArea: FConfigurationType");
}

double TJetFieldRegular::GetCellAreaAt(double, double) { return GetCellArea(0); }

double TJetFieldRegular::GetReinforcedDefModAt(int32_t SoilIndex, double, double) {
  return GetReinforcedDefMod(0, SoilIndex);
}

double TJetFieldRegular::GetStressPileCoeffAt(int32_t SoilIndex, double, double) {
  return GetStressPileCoeff(0, SoilIndex);
}

double TJetFieldRegular::GetStressSoilCoeffAt(int32_t SoilIndex, double, double) {
  return GetStressSoilCoeff(0, SoilIndex);
}

void TJetFieldRegular::CalcPilePoints() {
  FPilePointList = PileData()->GetPilePoints(FField, FStep, GetMaxDiameter(), FConfigurationType == ctQuad);
}

// ---------------------------------------------------------------------------------------------------------
// TJetFieldIrregular

TJetFieldIrregular::TJetFieldIrregular(const IPtr<INotifier>& ANotifier)
    : TJetField(ANotifier),
      FPilePointList(Make<TKVPointList>(ANotifier)),
      FField(Make<TKVPolygon>(nullptr)),
      FConvexHullCalculator(std::make_unique<TConvexHullCalculator_GiftWrapping>()) {}

void TJetFieldIrregular::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t,
                                int32_t FieldID, void* Param) {
  if (auto point = Supports<IKVPoint>(Sender)) {
    // An addition is one to this field's list or leaves the point where it was; a column added at the end (the
    // loader and the user add them so) is found without a search, so that adding columns one by one stays linear.
    if (NotifyType == ntAdd) {
      if (Param == static_cast<void*>(Identity(FPilePointList))) SetPilesChanged();
    } else if (NotifyType == ntDelete ||
               (FPilePointList->GetCount() > 0 && SameObject(FPilePointList->Last(), point)) ||
               FPilePointList->IndexOf(point) != -1) {
      SetPilesChanged();
    }
    return;
  }
  if (FieldID == fidJetSoilDiameter && Supports<IJetSoil>(Sender)) SetPilesChanged();
}

IPtr<IKVPolygon> TJetFieldIrregular::GetField() {
  RefreshIfStale();
  return FField;
}

double TJetFieldIrregular::GetCellArea(int32_t PileIndex) {
  RefreshIfStale();
  return FIsComplex ? TJetField::GetCellArea(PileIndex) : FCellAreaAvg;
}

// The outline and the cells pass continuously from the row to the field of cells as the layout widens. A row
// (ColumnRowOf) has no cells of its own: its columns share the outline d beyond them, the hull widened by the
// largest diameter with square ends, so that a column a hair off the row changes nothing. Over a diameter beyond the
// row's tolerance the layout leaves the row: the outline's widening goes over to half the side of the mean cell, its
// sharp corners from square ends to the bisector's point, and every cell and triangle from the row's share to its
// own, in proportion. Beyond that the field has only its own cells and the widened hull.
void TJetFieldIrregular::CalcField() {
  FIsComplex = false;
  std::vector<TPoint2D> valid;
  std::vector<int32_t> indices;
  ValidPiles(valid, indices);
  if (valid.empty()) {
    FField = nullptr;
    return;
  }
  // Relative to the first centre, so that site coordinates keep their digits. The hull leaves out the columns on a
  // side between two corners (a row turned off the axes is straight only up to rounding) and goes round once.
  const TPoint2D origin = valid.front();
  std::vector<TPoint2D> local;
  std::vector<TLPoint> light;
  for (const TPoint2D& p : valid) {
    local.push_back(TPoint2D::Make(p.X - origin.X, p.Y - origin.Y));
    light.push_back(TLPoint::Make(p.X, p.Y));
  }
  std::vector<TPoint2D> hull;
  for (int32_t i : ConvexHullCorners(local, GeoScaleOf(light))) hull.push_back(local[size_t(i)]);
  if (hull.empty()) hull.push_back(local.front());
  const double d = RowMargin();
  const std::vector<TPoint2D> band = WidenedHull(hull, d, 0);
  const double rowCell = areaOf(band) / double(valid.size());
  const bool hasCells = valid.size() >= 3 && hull.size() > 2 && !std::isnan(FCellAreaAvg) && !isZero(GetAllMeshArea());
  const double share = hasCells ? ColumnRowOf(valid, GetMaxDiameter()).FieldShare() : 0;
  std::vector<TPoint2D> outline = band;
  if (share > 0) {
    FIsComplex = true;
    outline = WidenedHull(hull, blend(d, std::sqrt(FCellAreaAvg) / 2, share), share);
    if (share < 1) {
      for (int32_t i : indices)
        if (size_t(i) < FCellAreas.size()) FCellAreas[size_t(i)] = blend(rowCell, FCellAreas[size_t(i)], share);
      // A triangle's cell is half a column's (CalcPileAreas).
      for (double& area : FTriangleCellAreas) area = blend(rowCell / 2, area, share);
      FCellAreaAvg = blend(rowCell, FCellAreaAvg, share);
    }
  } else {
    FTriangles.clear();
    FTriangleCellAreas.clear();
    FTrianglePileAreas.clear();
    FCellAreas.clear();
    FCellAreaAvg = rowCell;
  }
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(nullptr);
  const IPtr<IKVPointList> points = polygon->GetPoints();
  for (const TPoint2D& p : outline) points->AddNew(origin.X + p.X, origin.Y + p.Y);
  FField = polygon;
}

double TJetFieldIrregular::RowMargin() {
  const double d = GetMaxDiameter();
  return std::isnan(d) || isZero(d) ? 1.0 : d;
}

bool TJetFieldIrregular::IsPilesOnLine(int32_t& MinIndex, int32_t& MaxIndex, TLPoint& Direction) {
  std::vector<TPoint2D> valid;
  std::vector<int32_t> indices;
  ValidPiles(valid, indices);
  if (valid.size() < 2) return false;
  const TColumnRow row = ColumnRowOf(valid, GetMaxDiameter());
  MinIndex = indices[row.First];
  MaxIndex = indices[row.Last];
  Direction = row.Direction;
  return row.IsRow();
}

// ---------------------------------------------------------------------------------------------------------
// TJetFieldList

TJetFieldList::TJetFieldList(const IPtr<INotifier>& ANotifier, const IPtr<IModel>& AModel)
    : TNotifiableList(ANotifier), FModel(AModel) {
  Subscribe();
}

TJetFieldList::~TJetFieldList() { leaveSubscribers(FSubscription, this); }

void TJetFieldList::Subscribe() { FSubscription = joinSubscribers(FNotifier, this); }

void TJetFieldList::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t ElemIndex,
                           int32_t, void*) {
  if (auto soil = Supports<ISoil>(Sender)) {
    if (NotifyType == ntAdd)
      InsertJetSoils(soil, ElemIndex);
    else if (NotifyType == ntDelete)
      DeleteJetSoils(ElemIndex);
    return;
  }
  if (NotifyType == ntAdd)
    if (auto field = Supports<IInnerJetField>(Sender)) FillJetSoils(field);
}

// The jet soils follow the soil table silently: the project already heard of the soil itself.
void TJetFieldList::InsertJetSoils(const IPtr<ISoil>& Soil, int32_t Index) {
  for (const auto& field : ToArray()) {
    const IPtr<IJetSoilList> jetSoils = field->GetJetSoilList();
    common::TNotifierLock lock(jetSoils->GetNotifier());
    jetSoils->Insert(Index, jetSoils->CreateNewEmpty(Soil));
  }
}

void TJetFieldList::DeleteJetSoils(int32_t Index) {
  for (const auto& field : ToArray()) {
    const IPtr<IJetSoilList> jetSoils = field->GetJetSoilList();
    common::TNotifierLock lock(jetSoils->GetNotifier());
    jetSoils->Delete(Index);
  }
}

void TJetFieldList::FillJetSoils(const IPtr<IInnerJetField>& Field) {
  const IPtr<IJetSoilList> jetSoils = Field->GetJetSoilList();
  jetSoils->Clear();
  const IPtr<IModel> model = FModel.Lock();
  const IPtr<IGeology> geology = model ? model->GetGeology() : nullptr;
  const IPtr<ISoilList> soils = geology ? geology->GetSoils() : nullptr;
  if (!soils) return;
  for (int32_t i = 0; i < soils->GetCount(); ++i) jetSoils->AddNewEmpty(soils->GetItem(i));
}

IPtr<IJetFieldRegular> TJetFieldList::CreateNewRegular() { return Make<TJetFieldRegular>(FNotifier); }

IPtr<IJetFieldRegular> TJetFieldList::AddNewRegular() {
  IPtr<IJetFieldRegular> result = CreateNewRegular();
  Add(result);
  return result;
}

IPtr<IJetFieldIrregular> TJetFieldList::CreateNewIrregular() { return Make<TJetFieldIrregular>(FNotifier); }

IPtr<IJetFieldIrregular> TJetFieldList::AddNewIrregular() {
  IPtr<IJetFieldIrregular> result = CreateNewIrregular();
  Add(result);
  return result;
}

// The new field takes over the pile centres, and after the addition that gives it its jet soils also the
// levels, the name and the jet-soil values, so that nothing the user entered is lost.
bool TJetFieldList::TransformToIrregular(int32_t Index) {
  const IPtr<IJetField> item = GetItem(Index);
  const IPtr<IJetFieldRegular> regular = Supports<IJetFieldRegular>(item);
  if (!regular) return false;
  const IPtr<IJetFieldIrregular> irregular = Make<TJetFieldIrregular>(regular->GetNotifier());
  // Added one by one: the points get the field's notifier and IDs, as if the user had placed them.
  if (const IPtr<IKVPointList> centres = regular->GetPilePointsAsList()) {
    const IPtr<IKVPointList> own = irregular->GetPilePointList();
    for (const auto& p : centres->ToArray()) own->AddNew(p->GetX(), p->GetY());
  }
  SetItem(Index, irregular);
  irregular->SetZTop(regular->GetZTop());
  irregular->SetLength(regular->GetLength());
  irregular->SetName(regular->GetName());
  const IPtr<IJetSoilList> from = regular->GetJetSoilList(), to = irregular->GetJetSoilList();
  for (int32_t k = 0; k < std::min(from->GetCount(), to->GetCount()); ++k) {
    to->GetItem(k)->SetDiameter(from->GetItem(k)->GetDiameter());
    to->GetItem(k)->SetDefMod(from->GetItem(k)->GetDefMod());
    to->GetItem(k)->SetWeight(from->GetItem(k)->GetWeight());
  }
  return true;
}

// Filled before it has a notifier, so that no list answers the additions by emptying the fields' jet soils.
IPtr<IJetFieldList> TJetFieldList::Clone() {
  auto result = Make<TJetFieldList>(nullptr, FModel.Lock());
  for (const auto& item : ToArray()) result->Add(item);
  result->FNotifier = FNotifier;
  result->Subscribe();
  return result;
}

}  // namespace core
