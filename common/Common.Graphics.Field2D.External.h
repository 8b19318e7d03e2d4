// What the result views and the project settings share about colouring a result field: the calculation
// type, the digit-count function and the two colouring interfaces; and the colour-field pipeline's
// interfaces: field data, colour schemes and ranges, colour data, the field calculator and the field data
// managers (which the scene library reaches without linking the result views).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Common.Collections.h"
#include "Common.Geometry.Light.h"
#include "Common.Interfaces.h"

namespace common {

// How a result field is turned into colours.
enum TF2DCalculationType : int32_t {
  f2dctWholeTriangle,  // one colour per whole triangle
  f2dctTriangle,       // colours graded within each triangle
  f2dctIsolines        // isolines
};

// Given a value and the untyped parameter of its field, the number of decimal digits to which colour-range
// bounds and legend values of that value are rounded. Copies share the callable.
using TDigitCountFunc = std::function<int32_t(double Value, void* Param)>;

// How all result fields are coloured.
struct IField2DSettings : virtual IInterface {
  static constexpr TGUID IID = guid("{D458FAD8-0045-5D43-92D1-30C209478178}");
  virtual TF2DCalculationType GetCalculationType() = 0;
  virtual void SetCalculationType(TF2DCalculationType Value) = 0;
  virtual int32_t GetRangeCount() = 0;
  virtual void SetRangeCount(int32_t Value) = 0;
  // Copies the calculation type and the range count of Source.
  virtual void Assign(const IPtr<IField2DSettings>& Source) = 0;
};

// Overrides of one result field: the digit count and the bounds of its colour scale.
struct IOneField2DSettings : virtual IInterface {
  static constexpr TGUID IID = guid("{9BFB9A7E-06B8-513F-BCCE-F602080D7EF7}");
  virtual TDigitCountFunc GetDigitCountFunc() = 0;
  virtual void SetDigitCountFunc(const TDigitCountFunc& Value) = 0;
  virtual void* GetDigitCountParam() = 0;
  virtual void SetDigitCountParam(void* Value) = 0;
  virtual int32_t GetAddDigitCount() = 0;
  virtual void SetAddDigitCount(int32_t Value) = 0;
  virtual bool GetIsUseMinimum() = 0;
  virtual void SetIsUseMinimum(bool Value) = 0;
  virtual bool GetIsUseMaximum() = 0;
  virtual void SetIsUseMaximum(bool Value) = 0;
  virtual double GetUsedMinimum() = 0;
  virtual void SetUsedMinimum(double Value) = 0;
  virtual double GetUsedMaximum() = 0;
  virtual void SetUsedMaximum(double Value) = 0;
  // Resets the digit offset and the scale bounds; the digit-count function and its parameter stay.
  virtual void SetDefault() = 0;
};

// Colours of the result views are 32-bit ABGR values (alpha in the top byte, red in the lowest); ARGB
// (alpha, red, green, blue from the top byte down) is accepted only as the input of a colour scheme.
using PABGRColor = const uint32_t*;
using PARGBColor = const uint32_t*;

// A result field: one value at each of the three corners of every triangle (triangle k uses points 3k,
// 3k+1, 3k+2). A NaN value marks a corner without a result. Displayed values are MUCoef × stored value.
struct IField2DData : virtual IInterface {
  static constexpr TGUID IID = guid("{043F6149-76CC-5881-BB37-5E29294F6D8B}");
  virtual std::string GetTitle() = 0;
  virtual void SetTitle(const std::string& Value) = 0;
  virtual std::string GetMesureUnit() = 0;
  virtual void SetMesureUnit(const std::string& Value) = 0;
  virtual double GetMUCoef() = 0;
  virtual void SetMUCoef(double Value) = 0;
  // Index runs over all points, 0 .. 3 × TriangleCount − 1.
  virtual TLPoint GetPoint(int32_t Index) = 0;
  // Pointers into the stored arrays, valid until the next SetData.
  virtual const TLPoint* GetPointArray() = 0;
  virtual double GetValue(int32_t Index) = 0;
  virtual const double* GetValueArray() = 0;
  virtual int32_t GetTriangleCount() = 0;
  virtual void Changed() = 0;
  // Copies 3 × TriangleCount points and values from the caller's memory.
  virtual void SetData(const TLPoint* PointArray, const double* ValueArray, int32_t TriangleCount) = 0;
};

// A pile field: one value per pile, with the pile's centre and diameter.
struct IPileField2DData : virtual IInterface {
  static constexpr TGUID IID = guid("{F4814A82-F4FF-56C8-AE66-5A4D635CC826}");
  virtual std::string GetTitle() = 0;
  virtual void SetTitle(const std::string& Value) = 0;
  virtual std::string GetMesureUnit() = 0;
  virtual void SetMesureUnit(const std::string& Value) = 0;
  virtual double GetMUCoef() = 0;
  virtual void SetMUCoef(double Value) = 0;
  virtual TLPoint GetPoint(int32_t Index) = 0;
  virtual const TLPoint* GetPointArray() = 0;
  virtual double GetDiameter(int32_t Index) = 0;
  virtual const double* GetDiameterArray() = 0;
  virtual double GetValue(int32_t Index) = 0;
  virtual const double* GetValueArray() = 0;
  virtual int32_t GetPileCount() = 0;
  virtual void Changed() = 0;
  virtual void SetData(const TLPoint* PointArray, const double* DiameterArray, const double* ValueArray,
                       int32_t PileCount) = 0;
};

struct IField2DDataList : virtual IInterfacedList<IField2DData> {
  static constexpr TGUID IID = guid("{7E647734-84D2-580D-918D-6D64A0D65150}");
  // Empty title and unit, MUCoef 1 and no triangles; not added to the list.
  virtual IPtr<IField2DData> CreateNewEmpty() = 0;
  // A new data object that is not added to the list.
  virtual IPtr<IField2DData> CreateNew(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                       const TLPoint* PointArray, const double* ValueArray,
                                       int32_t TriangleCount) = 0;
  // Creates, appends and returns a new data object.
  virtual IPtr<IField2DData> AddNew(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                    const TLPoint* PointArray, const double* ValueArray, int32_t TriangleCount) = 0;
  // A new list holding the same objects (shared, not copied).
  virtual IPtr<IField2DDataList> Clone() = 0;
};

struct IPileField2DDataList : virtual IInterfacedList<IPileField2DData> {
  static constexpr TGUID IID = guid("{E339269D-EE16-533B-A5BB-D30AB632A239}");
  virtual IPtr<IPileField2DData> CreateNewEmpty() = 0;
  virtual IPtr<IPileField2DData> CreateNew(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                           const TLPoint* PointArray, const double* DiameterArray,
                                           const double* ValueArray, int32_t PileCount) = 0;
  virtual IPtr<IPileField2DData> AddNew(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                        const TLPoint* PointArray, const double* DiameterArray,
                                        const double* ValueArray, int32_t PileCount) = 0;
  virtual IPtr<IPileField2DDataList> Clone() = 0;
};

// The minimum and maximum of one field for the user interface; NaN in both: the field has no values.
struct IField2DDataSummary : virtual IInterface {
  static constexpr TGUID IID = guid("{EB0AEEE8-E67A-5FDC-B10D-A3BD8A1B58C9}");
  virtual double GetMinimum() = 0;
  virtual double GetMaximum() = 0;
};

// The field data managers' view of a summary.
struct IInnerField2DDataSummary : virtual IField2DDataSummary {
  static constexpr TGUID IID = guid("{19CA8204-DF6C-5519-BBBB-2401F8ACEDA0}");
  virtual void SetMinimum(double Value) = 0;
  virtual void SetMaximum(double Value) = 0;
};

// Maps a position between 0 and 1 to an ABGR colour.
struct IField2DColorScheme : virtual IInterface {
  static constexpr TGUID IID = guid("{8556A0C6-90A3-5C24-A8E6-D90EFD42DE90}");
  virtual uint32_t ColorByValue(double Value) = 0;
};

// A scheme of colour stops with weights; a stop's weight widens both segments that touch it.
struct IField2DColorScheme_Colored : virtual IField2DColorScheme {
  static constexpr TGUID IID = guid("{5DD8B055-7760-5F2D-B9C8-9A0EBBC0CC4F}");
  virtual void SetColorData_ARGB(PARGBColor Colors, const double* Weights, int32_t Count) = 0;
  virtual void SetColorData_ABGR(PABGRColor Colors, const double* Weights, int32_t Count) = 0;
};

// One colour band of a field: lower and upper value (displayed units) and an ABGR colour.
struct IField2DColorRange : virtual IInterface {
  static constexpr TGUID IID = guid("{39378780-FB34-506E-B190-86F1E7A8657D}");
  virtual double GetValue1() = 0;
  virtual void SetValue1(double Value) = 0;
  virtual double GetValue2() = 0;
  virtual void SetValue2(double Value) = 0;
  virtual uint32_t GetColor() = 0;
  virtual void SetColor(uint32_t Value) = 0;
  // "(Min=0.00; Max=1.50; Color=00FF0000)"
  virtual std::string AsText() = 0;
};

// The bands of one field, in ascending order of value, each starting where the previous one ends.
struct IField2DColorRangeList : virtual IInterfacedList<IField2DColorRange> {
  static constexpr TGUID IID = guid("{AFBCF9E8-9734-5FD5-A160-01D8C548468D}");
  virtual IPtr<IField2DColorRange> CreateNewEmpty() = 0;
  virtual IPtr<IField2DColorRange> CreateNew(double Value1, double Value2, uint32_t Color) = 0;
  virtual IPtr<IField2DColorRange> AddNew(double Value1, double Value2, uint32_t Color) = 0;
  // "{range| range}", "{}" for an empty list.
  virtual std::string AsText() = 0;
  // False for an empty list and when some bound is not a number.
  virtual bool IsValid() = 0;
  virtual IPtr<IField2DColorRangeList> Clone() = 0;
};

// What the painters draw of a field: coloured triangles (three points and three colours each) and isoline
// segments (two points and two colours each).
struct IField2DColorData : virtual IInterface {
  static constexpr TGUID IID = guid("{BB419972-A1A7-5C9D-8F97-1C9CC9F28B3B}");
  virtual std::string GetTitle() = 0;
  virtual void SetTitle(const std::string& Value) = 0;
  virtual std::string GetMeasureUnit() = 0;
  virtual void SetMeasureUnit(const std::string& Value) = 0;
  virtual TLPoint GetPoint(int32_t Index) = 0;
  // Pointers into the stored arrays, valid until the next SetData.
  virtual const TLPoint* GetPointArray() = 0;
  virtual uint32_t GetColor(int32_t Index) = 0;
  virtual PABGRColor GetColorArray() = 0;
  virtual int32_t GetTriangleCount() = 0;
  virtual TLPoint GetLinePoint(int32_t Index) = 0;
  virtual const TLPoint* GetLinePointArray() = 0;
  virtual uint32_t GetLineColor(int32_t Index) = 0;
  virtual PABGRColor GetLineColorArray() = 0;
  virtual int32_t GetLineCount() = 0;
  virtual void Changed() = 0;
  // Copies 3 × TriangleCount points and colours and 2 × LineCount line points and colours.
  virtual void SetData(const TLPoint* PointArray, PABGRColor ColorArray, int32_t TriangleCount,
                       const TLPoint* LinePointArray, PABGRColor LineColorArray, int32_t LineCount) = 0;
};

// Coloured pile circles: centre, diameter and colour per pile.
struct IPileField2DColorData : virtual IInterface {
  static constexpr TGUID IID = guid("{692AB31C-9F12-5F55-AF9C-228173555F06}");
  virtual std::string GetTitle() = 0;
  virtual void SetTitle(const std::string& Value) = 0;
  virtual std::string GetMeasureUnit() = 0;
  virtual void SetMeasureUnit(const std::string& Value) = 0;
  virtual TLPoint GetPoint(int32_t Index) = 0;
  virtual const TLPoint* GetPointArray() = 0;
  virtual double GetDiameter(int32_t Index) = 0;
  virtual const double* GetDiameterArray() = 0;
  virtual uint32_t GetColor(int32_t Index) = 0;
  virtual PABGRColor GetColorArray() = 0;
  virtual int32_t GetPileCount() = 0;
  virtual void Changed() = 0;
  virtual void SetData(const TLPoint* PointArray, const double* DiameterArray, PABGRColor ColorArray,
                       int32_t PileCount) = 0;
};

// Lists of colour data; an entry may be nil (a field not yet computed).
struct IField2DColorDataList : virtual IInterfacedList<IField2DColorData> {
  static constexpr TGUID IID = guid("{17A9081E-D9CA-599F-9D9B-939D84F744CB}");
  virtual IPtr<IField2DColorData> CreateNewEmpty() = 0;
  // The digit-count function is accepted and not kept.
  virtual IPtr<IField2DColorData> CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                            const TDigitCountFunc& DigitCountFunc, const TLPoint* PointArray,
                                            PABGRColor ColorArray, int32_t TriangleCount,
                                            const TLPoint* LinePointArray, PABGRColor LineColorArray,
                                            int32_t LineCount) = 0;
  virtual IPtr<IField2DColorData> AddNew(const std::string& Title, const std::string& MeasureUnit,
                                         const TDigitCountFunc& DigitCountFunc, const TLPoint* PointArray,
                                         PABGRColor ColorArray, int32_t TriangleCount,
                                         const TLPoint* LinePointArray, PABGRColor LineColorArray,
                                         int32_t LineCount) = 0;
  virtual IPtr<IField2DColorDataList> Clone() = 0;
};

struct IPileField2DColorDataList : virtual IInterfacedList<IPileField2DColorData> {
  static constexpr TGUID IID = guid("{A4383DBA-FA5B-5865-8303-9C762AEDCD8B}");
  virtual IPtr<IPileField2DColorData> CreateNewEmpty() = 0;
  virtual IPtr<IPileField2DColorData> CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                                const TDigitCountFunc& DigitCountFunc, const TLPoint* PointArray,
                                                const double* DiameterArray, PABGRColor ColorArray,
                                                int32_t PileCount) = 0;
  virtual IPtr<IPileField2DColorData> AddNew(const std::string& Title, const std::string& MeasureUnit,
                                             const TDigitCountFunc& DigitCountFunc, const TLPoint* PointArray,
                                             const double* DiameterArray, PABGRColor ColorArray,
                                             int32_t PileCount) = 0;
  virtual IPtr<IPileField2DColorDataList> Clone() = 0;
};

// Turns a field into colour data and the list of its colour bands. Both results are cleared first, so a
// failed call leaves no stale result behind.
struct IField2DCalculator : virtual IInterface {
  static constexpr TGUID IID = guid("{9A6267CC-1165-5FE5-8A91-3502BC2986BF}");
  virtual IPtr<IField2DSettings> GetSettings() = 0;
  virtual IPtr<IField2DColorScheme> GetColorScheme() = 0;
  virtual void Calc(const IPtr<IField2DData>& Source, const IPtr<IOneField2DSettings>& FieldSettings,
                    IPtr<IField2DColorData>& Output, IPtr<IField2DColorRangeList>& ColorRanges) = 0;
  virtual void CalcPile(const IPtr<IPileField2DData>& Source, const IPtr<IOneField2DSettings>& FieldSettings,
                        IPtr<IPileField2DColorData>& Output, IPtr<IField2DColorRangeList>& ColorRanges) = 0;
};

// The result fields of one kind for display: one source field per entry, its display settings, and per entry
// the colour data, bands and summary, computed on first request and kept until the entry's data change. One
// entry is current (-1: none); the getters answer for it, nil when there is none.
struct IField2DDataManager : virtual IInterface {
  static constexpr TGUID IID = guid("{D5F8DE15-E80B-53A2-B4EB-90F0DDAF11C8}");
  // Shared with the calculator: the owner sets the calculation type and the number of bands.
  virtual IPtr<IField2DSettings> GetSettings() = 0;
  virtual int32_t GetCount() = 0;
  virtual int32_t GetCurrIndex() = 0;
  // Only stores the index; nothing is computed or invalidated.
  virtual void SetCurrIndex(int32_t Value) = 0;
  virtual IPtr<IField2DColorData> GetCurrOutputData() = 0;
  virtual IPtr<IField2DColorRangeList> GetCurrColorRangeList() = 0;
  virtual IPtr<IField2DDataSummary> GetCurrDataSummary() = 0;
  // Appends a copy of the data with these display settings; returns its index.
  virtual int32_t AddSourceData(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                const IPtr<IOneField2DSettings>& Settings, const TLPoint* PointArray,
                                const double* ValueArray, int32_t TriangleCount) = 0;
  // Replaces the data of entry Index, whose results are then computed anew on request.
  virtual void SetSourceData(int32_t Index, const TLPoint* PointArray, const double* ValueArray,
                             int32_t TriangleCount) = 0;
  // Drops every entry; the current index and the stored display settings stay.
  virtual void ClearSourceData() = 0;
};

// The same for pile fields. It has an identifier of its own, so that asking an object for one of the two
// never hands out the other's table.
struct IPileField2DDataManager : virtual IInterface {
  static constexpr TGUID IID = guid("{941F4A62-51B7-4023-B6D3-C0FD1373A1CA}");
  virtual IPtr<IField2DSettings> GetSettings() = 0;
  virtual int32_t GetCount() = 0;
  virtual int32_t GetCurrIndex() = 0;
  virtual void SetCurrIndex(int32_t Value) = 0;
  virtual IPtr<IPileField2DColorData> GetCurrOutputData() = 0;
  virtual IPtr<IField2DColorRangeList> GetCurrColorRangeList() = 0;
  virtual IPtr<IField2DDataSummary> GetCurrDataSummary() = 0;
  virtual int32_t AddSourceData(const std::string& Title, const std::string& MeasureUnit, double MUCoef,
                                const IPtr<IOneField2DSettings>& Settings, const TLPoint* PointArray,
                                const double* DiameterArray, const double* ValueArray, int32_t PileCount) = 0;
  virtual void SetSourceData(int32_t Index, const TLPoint* PointArray, const double* DiameterArray,
                             const double* ValueArray, int32_t PileCount) = 0;
  virtual void ClearSourceData() = 0;
};

}  // namespace common
