// One epure: its look and its lines, which it fetches from its owner through a callback.
#pragma once

#include <vector>

#include "Common.Collections.Core.h"
#include "Plotvane.Lib.h"

namespace painters {

// Red solid main pen of width 2, no auxiliary pen, one caption digit, every switch off, no chosen points.
class TEpureDataViewSettings : public common::TInterfacedObject, public virtual IEpureDataViewSettings {
 public:
  TEpureDataViewSettings();
  RV_INTERFACES(TInterfacedObject, IEpureDataViewSettings)

  IPtr<IPVPen> GetMainPen() override { return FMainPen; }
  // Keeps the given pen itself, so a later change to that pen object shows in these settings too.
  void SetMainPen(const IPtr<IPVPen>& Value) override { FMainPen = Value; }
  IPtr<IPVPen> GetAuxPen() override { return FAuxPen; }
  void SetAuxPen(const IPtr<IPVPen>& Value) override { FAuxPen = Value; }
  int32_t GetCaptionDigits() override { return FCaptionDigits; }
  void SetCaptionDigits(int32_t Value) override { FCaptionDigits = Value; }
  bool GetIsAddMUToCaption() override { return FIsAddMUToCaption; }
  void SetIsAddMUToCaption(bool Value) override { FIsAddMUToCaption = Value; }
  bool GetIsDrawInnerAuxLines() override { return FIsDrawInnerAuxLines; }
  void SetIsDrawInnerAuxLines(bool Value) override { FIsDrawInnerAuxLines = Value; }
  bool GetIsDrawInnerXAuxLines() override { return FIsDrawInnerXAuxLines; }
  void SetIsDrawInnerXAuxLines(bool Value) override { FIsDrawInnerXAuxLines = Value; }
  bool GetIsDrawInnerYAuxLines() override { return FIsDrawInnerYAuxLines; }
  void SetIsDrawInnerYAuxLines(bool Value) override { FIsDrawInnerYAuxLines = Value; }
  bool GetIsDrawOuterXAuxLines() override { return FIsDrawOuterXAuxLines; }
  void SetIsDrawOuterXAuxLines(bool Value) override { FIsDrawOuterXAuxLines = Value; }
  bool GetIsDrawOuterYAuxLines() override { return FIsDrawOuterYAuxLines; }
  void SetIsDrawOuterYAuxLines(bool Value) override { FIsDrawOuterYAuxLines = Value; }
  // Hands out the list itself; there is no setter, so the chosen points are changed in place.
  IPtr<IPVIntegerList> GetChosenPointIndices() override { return FChosenPointIndices; }

 private:
  IPtr<IPVPen> FMainPen;
  // Empty until an owner sets it, so readers must allow for a null pen.
  IPtr<IPVPen> FAuxPen;
  int32_t FCaptionDigits = 1;
  bool FIsAddMUToCaption = false;
  bool FIsDrawInnerAuxLines = false;
  // Kept for the owner; the painter does not read them.
  bool FIsDrawInnerXAuxLines = false;
  bool FIsDrawInnerYAuxLines = false;
  bool FIsDrawOuterXAuxLines = false;
  bool FIsDrawOuterYAuxLines = false;
  IPtr<IPVIntegerList> FChosenPointIndices;
};

// Holds an epure's value type, title, look and cached lines. The lines come from the callback,
// either through an explicit Refresh or through the first GetLine after Changed.
class TEpureData : public common::TInterfacedObject, public virtual IEpureData {
 public:
  TEpureData(const IPtr<IEpureValueType>& AValueType, const std::string& ATitle,
             const TCalcEpureDataFunc& ACalcEpureDataFunc, void* ACalcEpureDataParam);
  RV_INTERFACES(TInterfacedObject, IEpureData)

  IPtr<IEpureValueType> GetValueType() override { return FValueType; }
  // A layout looks the type up again in its own Refresh, so the new type counts there from then
  // on.
  void SetValueType(const IPtr<IEpureValueType>& Value) override { FValueType = Value; }
  std::string GetTitle() override { return FTitle; }
  void SetTitle(const std::string& Value) override { FTitle = Value; }
  // Created with the epure and never replaced; callers change its properties in place.
  IPtr<IEpureDataViewSettings> GetViewSettings() override { return FViewSettings; }
  IPtr<common::IKVLine> GetLine(int32_t Index) override;
  // Counts the cached lines without fetching: a new epure reports 0 until Refresh or GetLine has
  // run. Call Refresh before looping over the lines.
  int32_t GetLineCount() override { return int32_t(FLines.size()); }
  TCalcEpureDataFunc GetCalcEpureDataFunc() override { return FCalcEpureDataFunc; }
  // Does not mark the lines as changed. The old ones stay until Refresh, or until Changed is
  // followed by GetLine.
  void SetCalcEpureDataFunc(const TCalcEpureDataFunc& Value) override { FCalcEpureDataFunc = Value; }
  void* GetCalcEpureDataParam() override { return FCalcEpureDataParam; }
  void SetCalcEpureDataParam(void* Value) override { FCalcEpureDataParam = Value; }
  void Refresh() override;
  // Sets the mark and nothing more, so several calls in a row cost a single fetch at the next
  // GetLine.
  void Changed() override { FIsChanged = true; }

 private:
  // Starts true so that the first GetLine fetches the lines.
  bool FIsChanged = true;
  // May be a type the collection has since deleted; the epure still holds it.
  IPtr<IEpureValueType> FValueType;
  std::string FTitle;
  IPtr<IEpureDataViewSettings> FViewSettings;
  // Has no null entries, because Refresh drops them; an index here can thus differ from the one in
  // the callback's list.
  std::vector<IPtr<common::IKVLine>> FLines;
  TCalcEpureDataFunc FCalcEpureDataFunc;
  // Passed to the callback as it is and never freed here, so the owner must keep its target alive
  // as long as fetches can happen.
  void* FCalcEpureDataParam;
};

// The collection keeps its visibility flags in the same order as this list.
class TEpureDataList : public common::TInterfacedList<IEpureData>, public virtual IEpureDataList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IEpureDataList)
};

}  // namespace painters
