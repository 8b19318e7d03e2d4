// The input objects of the colour-field pipeline: a result field over triangles, a pile field, their
// lists, and the summary (minimum and maximum) of one field.
#pragma once

#include <string>
#include <vector>

#include "Common.Collections.Core.h"
#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

// Holds the input of the field pipeline in memory: titles, units, a display coefficient and flat
// parallel arrays that the field objects own. Fields are filled through the constructor or SetData
// and read back by index or as raw arrays; the lists create and collect them. The data managers
// read the values and put the extremes of one field into a summary object. Stored values are not
// multiplied by the coefficient here; that happens when the summary is made.
class TField2DData : public common::TInterfacedObject, public virtual common::IField2DData {
 public:
  TField2DData(const std::string& ATitle, const std::string& AMeasureUnit, double AMUCoef,
               const common::TLPoint* APointArray, const double* AValueArray, int32_t ATriangleCount);
  RV_INTERFACES(TInterfacedObject, common::IField2DData)

  std::string GetTitle() override { return FTitle; }
  void SetTitle(const std::string& Value) override { FTitle = Value; }
  std::string GetMesureUnit() override { return FMesureUnit; }
  void SetMesureUnit(const std::string& Value) override { FMesureUnit = Value; }
  double GetMUCoef() override { return FMUCoef; }
  void SetMUCoef(double Value) override { FMUCoef = Value; }
  common::TLPoint GetPoint(int32_t Index) override;
  const common::TLPoint* GetPointArray() override;
  double GetValue(int32_t Index) override;
  const double* GetValueArray() override;
  int32_t GetTriangleCount() override { return FTriangleCount; }
  void Changed() override { FIsChanged = true; }
  void SetData(const common::TLPoint* PointArray, const double* ValueArray, int32_t TriangleCount) override;

  // Raised by the constructor, SetData and Changed; the interface offers no query for it.
  bool IsChanged() const { return FIsChanged; }

 private:
  bool FIsChanged = true;
  std::string FTitle;
  std::string FMesureUnit;
  // Factor from stored to displayed values: with 10, a stored 2.5 counts as 25 in a summary.
  // Changing it does not rescale FValues.
  double FMUCoef = 1.0;
  // Triangle corners, three in a row per triangle. There is no index array, so a corner shared by
  // two triangles is stored twice.
  std::vector<common::TLPoint> FPoints;
  // FValues[i] is the value at FPoints[i]; both have 3 × FTriangleCount entries.
  std::vector<double> FValues;
  // Number of triangles, not of entries. It changes together with the two vectors, in SetData.
  int32_t FTriangleCount = 0;
};

// A field of piles, each a point with a diameter and a value. It works like the triangle field,
// but with one entry per pile instead of three, so index i stands for pile i in the three arrays.
class TPileField2DData : public common::TInterfacedObject, public virtual common::IPileField2DData {
 public:
  TPileField2DData(const std::string& ATitle, const std::string& AMeasureUnit, double AMUCoef,
                   const common::TLPoint* APointArray, const double* ADiameterArray, const double* AValueArray,
                   int32_t APileCount);
  RV_INTERFACES(TInterfacedObject, common::IPileField2DData)

  std::string GetTitle() override { return FTitle; }
  void SetTitle(const std::string& Value) override { FTitle = Value; }
  std::string GetMesureUnit() override { return FMesureUnit; }
  void SetMesureUnit(const std::string& Value) override { FMesureUnit = Value; }
  double GetMUCoef() override { return FMUCoef; }
  void SetMUCoef(double Value) override { FMUCoef = Value; }
  common::TLPoint GetPoint(int32_t Index) override;
  const common::TLPoint* GetPointArray() override;
  double GetDiameter(int32_t Index) override;
  const double* GetDiameterArray() override;
  double GetValue(int32_t Index) override;
  const double* GetValueArray() override;
  // Derived from the values instead of being stored, so it cannot disagree with them; SetData
  // gives the three vectors one length.
  int32_t GetPileCount() override { return int32_t(FValues.size()); }
  void Changed() override { FIsChanged = true; }
  void SetData(const common::TLPoint* PointArray, const double* DiameterArray, const double* ValueArray,
               int32_t PileCount) override;

  bool IsChanged() const { return FIsChanged; }

 private:
  bool FIsChanged = true;
  std::string FTitle;
  std::string FMesureUnit;
  double FMUCoef = 1.0;
  std::vector<common::TLPoint> FPoints;
  std::vector<double> FDiameters;
  std::vector<double> FValues;
};

// A list of triangle fields that also makes its entries. CreateNew gives a field outside the list,
// while AddNew appends the new field as well.
class TField2DDataList : public common::TInterfacedList<common::IField2DData>,
                         public virtual common::IField2DDataList {
 public:
  TField2DDataList() = default;
  RV_INTERFACES(TInterfacedList, common::IField2DDataList)

  common::IPtr<common::IField2DData> CreateNewEmpty() override;
  // The arrays must hold 3 × TriangleCount entries; the field copies them, so they need not
  // outlive the call.
  common::IPtr<common::IField2DData> CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                               double MUCoef, const common::TLPoint* PointArray,
                                               const double* ValueArray, int32_t TriangleCount) override;
  common::IPtr<common::IField2DData> AddNew(const std::string& Title, const std::string& MeasureUnit,
                                            double MUCoef, const common::TLPoint* PointArray,
                                            const double* ValueArray, int32_t TriangleCount) override;
  common::IPtr<common::IField2DDataList> Clone() override;
};

// The counterpart for pile fields. Its creators take a diameter array too, and the count is both
// the number of piles and the length of the three arrays.
class TPileField2DDataList : public common::TInterfacedList<common::IPileField2DData>,
                             public virtual common::IPileField2DDataList {
 public:
  TPileField2DDataList() = default;
  RV_INTERFACES(TInterfacedList, common::IPileField2DDataList)

  common::IPtr<common::IPileField2DData> CreateNewEmpty() override;
  common::IPtr<common::IPileField2DData> CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                                   double MUCoef, const common::TLPoint* PointArray,
                                                   const double* DiameterArray, const double* ValueArray,
                                                   int32_t PileCount) override;
  common::IPtr<common::IPileField2DData> AddNew(const std::string& Title, const std::string& MeasureUnit,
                                                double MUCoef, const common::TLPoint* PointArray,
                                                const double* DiameterArray, const double* ValueArray,
                                                int32_t PileCount) override;
  common::IPtr<common::IPileField2DDataList> Clone() override;
};

// Minimum and maximum of one field, already multiplied by its coefficient when the managers build
// it. Both are NaN if the field has no usable value, so test for NaN before comparing.
class TField2DDataSummary : public common::TInterfacedObject, public virtual common::IInnerField2DDataSummary {
 public:
  TField2DDataSummary(double AMinimum, double AMaximum) : FMinimum(AMinimum), FMaximum(AMaximum) {}
  // Both interfaces are listed because the managers hand the summary out as IField2DDataSummary,
  // while the class derives from the inner one.
  RV_INTERFACES(TInterfacedObject, common::IField2DDataSummary, common::IInnerField2DDataSummary)

  double GetMinimum() override { return FMinimum; }
  double GetMaximum() override { return FMaximum; }
  void SetMinimum(double Value) override { FMinimum = Value; }
  void SetMaximum(double Value) override { FMaximum = Value; }

 private:
  double FMinimum;
  double FMaximum;
};

}  // namespace resultviews
