/*
 * Implements an epure that caches the lines its callback supplies. GetLine fetches them again when
 * Changed has marked them stale, and Refresh fetches them at once.
 */
#include "Plotvane.Epures.Data.h"

#include "Plotvane.Factory.h"

namespace painters {

using namespace common;

TEpureDataViewSettings::TEpureDataViewSettings()
    : FMainPen(GlobalFactory()->CreatePen(0x000000FF, pmCopy, psSolid, 2)),
      FChosenPointIndices(GlobalFactory()->CreateIntegerList()) {}

TEpureData::TEpureData(const IPtr<IEpureValueType>& AValueType, const std::string& ATitle,
                       const TCalcEpureDataFunc& ACalcEpureDataFunc, void* ACalcEpureDataParam)
    : FValueType(AValueType),
      FTitle(ATitle),
      FViewSettings(Make<TEpureDataViewSettings>()),
      FCalcEpureDataFunc(ACalcEpureDataFunc),
      FCalcEpureDataParam(ACalcEpureDataParam) {}

IPtr<IKVLine> TEpureData::GetLine(int32_t Index) {
  if (FIsChanged) Refresh();
  if (Index < 0 || size_t(Index) >= FLines.size()) throw EArgumentOutOfRangeException();
  return FLines[size_t(Index)];
}

void TEpureData::Refresh() {
  // Without a callback the present lines stay and just the mark is cleared.
  if (FCalcEpureDataFunc) {
    IPtr<IKVLineList> lines;
    FCalcEpureDataFunc(lines, FCalcEpureDataParam);
    // A callback that made no list supplies no lines.
    FLines.clear();
    if (lines)
      for (IPtr<IKVLine>& line : lines->ToArray())
        if (line) FLines.push_back(std::move(line));
  }
  // Cleared last: if the callback throws, the old lines and the mark both remain, and the next
  // GetLine tries again.
  FIsChanged = false;
}

}  // namespace painters
