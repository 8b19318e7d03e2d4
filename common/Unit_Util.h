// Stateless helpers of the program's forms, the soils table and the model editor: number texts of edit
// boxes, plane transforms of a point held in two variables, the program's modifier-key code and the pixel
// tolerances of picking, markers and snapping.
#pragma once

#include <cstdint>
#include <string>

#include "Common.SmallSet.h"

namespace common {

struct TDoubleStrConverter {
  TDoubleStrConverter() = delete;

  // "" for NaN; otherwise fixed-point text with precision 8 and Digits decimals (exponent form when the
  // integer part has more than 8 digits).
  static std::string DoubleToStr(double Value, int32_t Digits);
  // A plan coordinate in metres: "" for NaN, otherwise fixed-point text with CoordDigits decimals (millimetres)
  // and every integer digit, so that site coordinates of seven digits keep their decimals.
  static constexpr int32_t CoordDigits = 3;
  static std::string CoordToStr(double Value);
  // Default for an empty text or a text that is not a number.
  static double StrToDoubleDef(const std::string& Text, double Default);
  // Empty text: NaN and true; not a number: NaN and false; otherwise the number and true. Never throws.
  static bool StrToDouble(const std::string& Text, double& Value);
  static double StrToDouble(const std::string& Text);
};

struct TGeomTransforms {
  TGeomTransforms() = delete;

  static void Translate(double dx, double dy, double& x, double& y);
  static void Scale(double xc, double yc, double ScaleCoefX, double ScaleCoefY, double& x, double& y);
  // Counter-clockwise by Angle radians about (xc, yc).
  static void Rotate(double xc, double yc, double Angle, double& x, double& y);
  static void RotateSinCos(double xc, double yc, double SinA, double CosA, double& x, double& y);
  // The affine map taking (xi, yi) to (xNi, yNi), i = 1..3: xN = m11 x + m12 y + m13, yN = m21 x + m22 y + m23.
  // False, outputs untouched, when the three source points are collinear (determinant exactly 0). Solved by
  // Cramer's rule relative to the first point, so that site coordinates keep their digits.
  static bool CalcTransMatrCoeffs(double x1, double y1, double x2, double y2, double x3, double y3, double xN1,
                                  double yN1, double xN2, double yN2, double xN3, double yN3, double& m11,
                                  double& m12, double& m13, double& m21, double& m22, double& m23);
};

// The members of a key or mouse event's shift state; the user-interface layer converts its own modifiers
// and buttons into it.
enum TShiftStateItem : int32_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSmallSet<TShiftStateItem>;

struct TShiftConverter {
  TShiftConverter() = delete;

  static constexpr int32_t CtrlBit = 1;
  static constexpr int32_t ShiftBit = 2;
  static constexpr int32_t AltBit = 4;

  // The program's shift code: the Ctrl, Shift and Alt bits or-ed; buttons and double click are dropped.
  static int32_t FillShiftState(TShiftState Shift);
  static bool IsCntrl(int32_t ShiftState);
  static bool IsShift(int32_t ShiftState);
};

// Pixel tolerances: picking 7, markers 10, snapping 10 (the editor settings change it).
struct TScreenTolerancer {
  TScreenTolerancer() = delete;

  static int32_t GeneralTolerance();
  static int32_t MarkerTolerance();
  static int32_t BinderTolerance();
  static void SetBinderTolerance(int32_t Value);
};

}  // namespace common
