// The output of the field calculator and what the painters draw: coloured triangles with isoline segments,
// or coloured pile circles; and their lists, whose entries may be nil (a field not yet computed).
#pragma once

#include <string>
#include <vector>

#include "Common.Collections.Core.h"
#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

// Points and colours run in parallel, and triangles share no corners: two triangles forming a
// square take 6 points, not 4. A corner lying on a common edge can therefore have a different
// colour in each triangle, which allows sharp colour steps between neighbours.
class TField2DColorData : public common::TInterfacedObject, public virtual common::IField2DColorData {
 public:
  // The arrays are copied into the object's own vectors, so the caller may release them
  // afterwards. They must hold three entries per triangle and two per segment.
  TField2DColorData(const std::string& ATitle, const std::string& AMeasureUnit, const common::TLPoint* APointArray,
                    common::PABGRColor AColorArray, int32_t ATriangleCount, const common::TLPoint* ALinePointArray,
                    common::PABGRColor ALineColorArray, int32_t ALineCount);
  RV_INTERFACES(TInterfacedObject, common::IField2DColorData)

  std::string GetTitle() override { return FTitle; }
  // Leaves FIsChanged as it is: the flag follows the drawing data, not the texts.
  void SetTitle(const std::string& Value) override { FTitle = Value; }
  std::string GetMeasureUnit() override { return FMeasureUnit; }
  void SetMeasureUnit(const std::string& Value) override { FMeasureUnit = Value; }
  // Valid indices run from 0 to 3 * GetTriangleCount() - 1; with no triangles there is no valid
  // index.
  common::TLPoint GetPoint(int32_t Index) override;
  const common::TLPoint* GetPointArray() override;
  uint32_t GetColor(int32_t Index) override;
  common::PABGRColor GetColorArray() override;
  int32_t GetTriangleCount() override { return FTriangleCount; }
  // Valid indices run from 0 to 2 * GetLineCount() - 1, separate from the numbering of the
  // triangle corners.
  common::TLPoint GetLinePoint(int32_t Index) override;
  const common::TLPoint* GetLinePointArray() override;
  uint32_t GetLineColor(int32_t Index) override;
  common::PABGRColor GetLineColorArray() override;
  int32_t GetLineCount() override { return FLineCount; }
  // Raises the flag without storing any data.
  void Changed() override { FIsChanged = true; }
  // Replaces triangles and segments together, so a caller that wants to change only one of them
  // must pass the other again. A LineCount of 0 leaves the field without isolines. Title and unit
  // stay.
  void SetData(const common::TLPoint* PointArray, common::PABGRColor ColorArray, int32_t TriangleCount,
               const common::TLPoint* LinePointArray, common::PABGRColor LineColorArray, int32_t LineCount) override;

  // SetData for arrays the caller gives up: three points and colours per triangle, two line points and line
  // colours per segment, taken over without a copy.
  void TakeData(std::vector<common::TLPoint>&& Points, std::vector<uint32_t>&& Colors,
                std::vector<common::TLPoint>&& LinePoints, std::vector<uint32_t>&& LineColors);

  // Raised by the constructor, SetData and Changed; the interface offers no query for it.
  bool IsChanged() const { return FIsChanged; }

 private:
  // Starts true, so a newly built object already counts as changed.
  bool FIsChanged = true;
  std::string FTitle;
  std::string FMeasureUnit;
  // Holds 3 * FTriangleCount entries, as does FColors. SetData and TakeData keep the three in
  // step; new code that resizes one must update the others.
  std::vector<common::TLPoint> FPoints;
  std::vector<uint32_t> FColors;
  int32_t FTriangleCount = 0;
  // Holds 2 * FLineCount entries, with FLineColors equally long, so each end of a segment has its
  // own colour.
  std::vector<common::TLPoint> FLinePoints;
  std::vector<uint32_t> FLineColors;
  int32_t FLineCount = 0;
};

// Piles need no triangles or segments: each is one point, one diameter and one colour at the same
// index of three arrays.
class TPileField2DColorData : public common::TInterfacedObject, public virtual common::IPileField2DColorData {
 public:
  TPileField2DColorData(const std::string& ATitle, const std::string& AMeasureUnit,
                        const common::TLPoint* APointArray, const double* ADiameterArray,
                        common::PABGRColor AColorArray, int32_t APileCount);
  RV_INTERFACES(TInterfacedObject, common::IPileField2DColorData)

  std::string GetTitle() override { return FTitle; }
  void SetTitle(const std::string& Value) override { FTitle = Value; }
  std::string GetMeasureUnit() override { return FMeasureUnit; }
  void SetMeasureUnit(const std::string& Value) override { FMeasureUnit = Value; }
  common::TLPoint GetPoint(int32_t Index) override;
  const common::TLPoint* GetPointArray() override;
  double GetDiameter(int32_t Index) override;
  const double* GetDiameterArray() override;
  uint32_t GetColor(int32_t Index) override;
  common::PABGRColor GetColorArray() override;
  // No count is stored apart: SetData fills the three vectors to the same length, so the number of
  // colours is the number of piles.
  int32_t GetPileCount() override { return int32_t(FColors.size()); }
  void Changed() override { FIsChanged = true; }
  // Replaces all piles at once; each array must hold PileCount entries.
  void SetData(const common::TLPoint* PointArray, const double* DiameterArray, common::PABGRColor ColorArray,
               int32_t PileCount) override;

  // SetData and Changed raise this, the setters for title and unit do not.
  bool IsChanged() const { return FIsChanged; }

 private:
  bool FIsChanged = true;
  std::string FTitle;
  std::string FMeasureUnit;
  // This vector, FDiameters and FColors must stay equally long, since GetPileCount looks at the
  // colours alone.
  std::vector<common::TLPoint> FPoints;
  std::vector<double> FDiameters;
  std::vector<uint32_t> FColors;
};

// The base list holds the entries; this class adds the ways to make them. Code that walks the list
// must allow for nil entries.
class TField2DColorDataList : public common::TInterfacedList<common::IField2DColorData>,
                              public virtual common::IField2DColorDataList {
 public:
  TField2DColorDataList() = default;
  RV_INTERFACES(TInterfacedList, common::IField2DColorDataList)

  common::IPtr<common::IField2DColorData> CreateNewEmpty() override;
  // Makes an object that is not in the list; use AddNew to have it appended as well.
  common::IPtr<common::IField2DColorData> CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                                    const common::TDigitCountFunc& DigitCountFunc,
                                                    const common::TLPoint* PointArray,
                                                    common::PABGRColor ColorArray, int32_t TriangleCount,
                                                    const common::TLPoint* LinePointArray,
                                                    common::PABGRColor LineColorArray, int32_t LineCount) override;
  // Returns the same pointer it appended, so the caller need not look the entry up again.
  common::IPtr<common::IField2DColorData> AddNew(const std::string& Title, const std::string& MeasureUnit,
                                                 const common::TDigitCountFunc& DigitCountFunc,
                                                 const common::TLPoint* PointArray, common::PABGRColor ColorArray,
                                                 int32_t TriangleCount, const common::TLPoint* LinePointArray,
                                                 common::PABGRColor LineColorArray, int32_t LineCount) override;
  common::IPtr<common::IField2DColorDataList> Clone() override;
};

// The counterpart for pile fields, with diameters in place of triangles and segments.
class TPileField2DColorDataList : public common::TInterfacedList<common::IPileField2DColorData>,
                                  public virtual common::IPileField2DColorDataList {
 public:
  TPileField2DColorDataList() = default;
  RV_INTERFACES(TInterfacedList, common::IPileField2DColorDataList)

  common::IPtr<common::IPileField2DColorData> CreateNewEmpty() override;
  // PileCount applies to all three arrays, and the result stays outside the list until it is
  // added.
  common::IPtr<common::IPileField2DColorData> CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                                        const common::TDigitCountFunc& DigitCountFunc,
                                                        const common::TLPoint* PointArray,
                                                        const double* DiameterArray, common::PABGRColor ColorArray,
                                                        int32_t PileCount) override;
  // Takes the same arguments as CreateNew and fails in the same cases, then without adding an
  // entry.
  common::IPtr<common::IPileField2DColorData> AddNew(const std::string& Title, const std::string& MeasureUnit,
                                                     const common::TDigitCountFunc& DigitCountFunc,
                                                     const common::TLPoint* PointArray, const double* DiameterArray,
                                                     common::PABGRColor ColorArray, int32_t PileCount) override;
  common::IPtr<common::IPileField2DColorDataList> Clone() override;
};

}  // namespace resultviews
