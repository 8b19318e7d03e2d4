/*
 * Stores the value types with their limit rectangles and the epures with their visibility flags.
 * Each pair of lists is matched by index, so every add and delete must change both.
 */
#include "Plotvane.Epures.DataCollection.h"

namespace painters {

using namespace common;

TEpureDataCollection::TEpureDataCollection()
    : FValueTypes(Make<TEpureValueTypeList>()), FDatas(Make<TEpureDataList>()) {}

bool TEpureDataCollection::GetVisible(int32_t Index) {
  CheckEpureIndex(FVisibles, Index);
  return FVisibles[size_t(Index)];
}

void TEpureDataCollection::SetVisible(int32_t Index, bool Value) {
  CheckEpureIndex(FVisibles, Index);
  FVisibles[size_t(Index)] = Value;
}

IPtr<IKVRectangle> TEpureDataCollection::GetLimitRect(int32_t Index) {
  CheckEpureIndex(FLimitRects, Index);
  return FLimitRects[size_t(Index)];
}

void TEpureDataCollection::SetLimitRect(int32_t Index, const IPtr<IKVRectangle>& Value) {
  CheckEpureIndex(FLimitRects, Index);
  FLimitRects[size_t(Index)] = Value;
}

int32_t TEpureDataCollection::AddValueType(const std::string& Caption, const std::string& MUName, double Coef) {
  const int32_t index = FValueTypes->Add(Make<TEpureValueType>(Caption, MUName, Coef));
  // The new last entry is empty, which means no limits for this type.
  FLimitRects.resize(size_t(FValueTypes->GetCount()));
  return index;
}

void TEpureDataCollection::DeleteValueType(int32_t Index) {
  CheckEpureIndex(FLimitRects, Index);
  FValueTypes->Delete(Index);
  // Later limits move down with their types: deleting index 1 of three brings the limit of type 2
  // to index 1. Epures of the deleted type stay in the collection.
  FLimitRects.erase(FLimitRects.begin() + Index);
}

int32_t TEpureDataCollection::AddData(int32_t ValueTypeIndex, const std::string& Title,
                                      const TCalcEpureDataFunc& CalcEpureDataFunc, void* CalcEpureDataParam) {
  // The epure holds the type object, not its index, so deleting another type does not disturb it.
  IPtr<IEpureData> data =
      Make<TEpureData>(FValueTypes->GetItem(ValueTypeIndex), Title, CalcEpureDataFunc, CalcEpureDataParam);
  const int32_t index = FDatas->Add(data);
  // A new epure starts hidden until SetVisible turns it on.
  FVisibles.push_back(false);
  return index;
}

void TEpureDataCollection::DeleteData(int32_t Index) {
  CheckEpureIndex(FVisibles, Index);
  FDatas->Delete(Index);
  FVisibles.erase(FVisibles.begin() + Index);
}

void TEpureDataCollection::Changed() {
  // Marks hidden epures as well; no callback runs here.
  for (const IPtr<IEpureData>& data : FDatas->ToArray()) data->Changed();
}

}  // namespace painters
