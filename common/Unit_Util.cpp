/*
 * Converts numbers to and from text, transforms plane points, packs modifier keys into bits and
 * supplies screen tolerances. NaN stands for an empty value in text: it is written as an empty
 * string, and StrToDouble reads it back from one. The point transforms change their coordinates in
 * place, while CalcTransMatrCoeffs derives an affine map from three point pairs. Only the binder
 * tolerance is kept between calls.
 */
#include "Unit_Util.h"

#include <cmath>
#include <limits>

#include "Common.FormatSettings.h"
#include "Common.Helper.Str.h"

namespace common {

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Getter and setter reach the same static through this reference; it holds 10 until set.
int32_t& binderTolerance() {
  static int32_t value = 10;
  return value;
}
}  // namespace

std::string TDoubleStrConverter::DoubleToStr(double Value, int32_t Digits) {
  if (std::isnan(Value)) return "";
  return FloatToStrF(Value, ffFixed, 8, Digits);
}

std::string TDoubleStrConverter::CoordToStr(double Value) {
  if (std::isnan(Value)) return "";
  // Fifteen significant digits hold any coordinate of the plan to the millimetre.
  return FloatToStrF(Value, ffFixed, 15, CoordDigits);
}

double TDoubleStrConverter::StrToDoubleDef(const std::string& Text, double Default) {
  double value = NaN;
  return TextToFloat(Text, value) ? value : Default;
}

bool TDoubleStrConverter::StrToDouble(const std::string& Text, double& Value) {
  // Set first, so that a failed parse leaves NaN as well; only the result tells bad text from
  // empty text.
  Value = NaN;
  if (Text.empty()) return true;
  double v = NaN;
  if (!TextToFloat(Text, v)) return false;
  Value = v;
  return true;
}

double TDoubleStrConverter::StrToDouble(const std::string& Text) {
  double value = NaN;
  // The success flag is dropped, so empty and unreadable text both give NaN.
  StrToDouble(Text, value);
  return value;
}

void TGeomTransforms::Translate(double dx, double dy, double& x, double& y) {
  x += dx;
  y += dy;
}

void TGeomTransforms::Scale(double xc, double yc, double ScaleCoefX, double ScaleCoefY, double& x, double& y) {
  x = xc + (x - xc) * ScaleCoefX;
  y = yc + (y - yc) * ScaleCoefY;
}

void TGeomTransforms::Rotate(double xc, double yc, double Angle, double& x, double& y) {
  RotateSinCos(xc, yc, std::sin(Angle), std::cos(Angle), x, y);
}

void TGeomTransforms::RotateSinCos(double xc, double yc, double SinA, double CosA, double& x, double& y) {
  // Both offsets are taken before x is overwritten, since y needs the old x. With SinA = 1 and
  // CosA = 0, (1, 0) about the origin becomes (0, 1).
  const double dx = x - xc;
  const double dy = y - yc;
  x = xc + dx * CosA - dy * SinA;
  y = yc + dx * SinA + dy * CosA;
}

bool TGeomTransforms::CalcTransMatrCoeffs(double x1, double y1, double x2, double y2, double x3, double y3,
                                          double xN1, double yN1, double xN2, double yN2, double xN3, double yN3,
                                          double& m11, double& m12, double& m13, double& m21, double& m22,
                                          double& m23) {
  // The determinant of the rows (xi, yi, 1) equals that of the two edge vectors from the first point.
  const double ax = x2 - x1, ay = y2 - y1;
  const double bx = x3 - x1, by = y3 - y1;
  const double det = ax * by - bx * ay;
  // Collinear or coinciding source points fix no affine map; the coefficients are then left
  // untouched.
  if (det == 0) return false;
  // u = p*dx + q*dy for the two edges, by Cramer's rule; the constant term carries the first point.
  auto solve = [&](double u1, double u2, double u3, double& p, double& q, double& c) {
    // For sources (0, 0), (1, 0), (0, 1) and targets 5, 7, 5, det is 1 and the result is p = 2, q
    // = 0, c = 5.
    const double du2 = u2 - u1, du3 = u3 - u1;
    p = (du2 * by - du3 * ay) / det;
    q = (ax * du3 - bx * du2) / det;
    c = u1 - p * x1 - q * y1;
  };
  solve(xN1, xN2, xN3, m11, m12, m13);
  solve(yN1, yN2, yN3, m21, m22, m23);
  return true;
}

int32_t TShiftConverter::FillShiftState(TShiftState Shift) {
  // Keys held together combine their bits; with none of the three held the code stays 0.
  int32_t code = 0;
  if (Shift.Contains(ssCtrl)) code |= CtrlBit;
  if (Shift.Contains(ssShift)) code |= ShiftBit;
  if (Shift.Contains(ssAlt)) code |= AltBit;
  return code;
}

bool TShiftConverter::IsCntrl(int32_t ShiftState) { return (ShiftState & CtrlBit) != 0; }
bool TShiftConverter::IsShift(int32_t ShiftState) { return (ShiftState & ShiftBit) != 0; }

int32_t TScreenTolerancer::GeneralTolerance() { return 7; }
int32_t TScreenTolerancer::MarkerTolerance() { return 10; }
int32_t TScreenTolerancer::BinderTolerance() { return binderTolerance(); }
void TScreenTolerancer::SetBinderTolerance(int32_t Value) { binderTolerance() = Value; }

}  // namespace common
