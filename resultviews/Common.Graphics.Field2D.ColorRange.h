// Colour bands of a field: a lower and an upper value (displayed units) with one ABGR colour, and the
// list of a field's bands that the calculator builds and the legend shows.
#pragma once

#include <string>

#include "Common.Collections.Core.h"
#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

class TField2DColorRange : public common::TInterfacedObject, public virtual common::IField2DColorRange {
 public:
  TField2DColorRange(double AValue1, double AValue2, uint32_t AColor)
      : FValue1(AValue1), FValue2(AValue2), FColor(AColor) {}
  RV_INTERFACES(TInterfacedObject, common::IField2DColorRange)

  double GetValue1() override { return FValue1; }
  void SetValue1(double Value) override { FValue1 = Value; }
  double GetValue2() override { return FValue2; }
  void SetValue2(double Value) override { FValue2 = Value; }
  uint32_t GetColor() override { return FColor; }
  void SetColor(uint32_t Value) override { FColor = Value; }
  std::string AsText() override;

 private:
  double FValue1;
  double FValue2;
  uint32_t FColor;
};

class TField2DColorRangeList : public common::TInterfacedList<common::IField2DColorRange>,
                               public virtual common::IField2DColorRangeList {
 public:
  TField2DColorRangeList() = default;
  RV_INTERFACES(TInterfacedList, common::IField2DColorRangeList)

  common::IPtr<common::IField2DColorRange> CreateNewEmpty() override;
  common::IPtr<common::IField2DColorRange> CreateNew(double Value1, double Value2, uint32_t Color) override;
  common::IPtr<common::IField2DColorRange> AddNew(double Value1, double Value2, uint32_t Color) override;
  std::string AsText() override;
  bool IsValid() override;
  common::IPtr<common::IField2DColorRangeList> Clone() override;
};

}  // namespace resultviews
