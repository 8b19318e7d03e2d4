// The value types and epures of one epure painter, with their visibility flags and limit rectangles.
#pragma once

#include <vector>

#include "Plotvane.Epures.Data.h"
#include "Plotvane.ValueType.h"

namespace painters {

// Raises "Argument out of range" unless Index addresses an element of Values.
template <class V>
void CheckEpureIndex(const V& Values, int32_t Index) {
  if (Index < 0 || size_t(Index) >= Values.size()) throw common::EArgumentOutOfRangeException();
}

// The collection as the layout reads it: the lists themselves.
struct IInnerEpureDataCollection : virtual IEpureDataCollection {
  static constexpr TGUID IID = common::guid("{E0141EFF-C9AE-5FDE-BC24-829904A00AD4}");
  virtual IPtr<IEpureValueTypeList> GetValueTypeList() = 0;
  virtual IPtr<IEpureDataList> GetDataList() = 0;
};

// The visibility flags stay parallel to the epures and the limit rectangles to the value types.
class TEpureDataCollection : public common::TInterfacedObject, public virtual IInnerEpureDataCollection {
 public:
  TEpureDataCollection();
  RV_INTERFACES(TInterfacedObject, IEpureDataCollection, IInnerEpureDataCollection)

  IPtr<IEpureValueType> GetValueType(int32_t Index) override { return FValueTypes->GetItem(Index); }
  int32_t GetValueTypeCount() override { return FValueTypes->GetCount(); }
  IPtr<IEpureData> GetData(int32_t Index) override { return FDatas->GetItem(Index); }
  int32_t GetDataCount() override { return FDatas->GetCount(); }
  bool GetVisible(int32_t Index) override;
  void SetVisible(int32_t Index, bool Value) override;
  IPtr<common::IKVRectangle> GetLimitRect(int32_t Index) override;
  void SetLimitRect(int32_t Index, const IPtr<common::IKVRectangle>& Value) override;
  int32_t AddValueType(const std::string& Caption, const std::string& MUName, double Coef) override;
  void DeleteValueType(int32_t Index) override;
  int32_t AddData(int32_t ValueTypeIndex, const std::string& Title, const TCalcEpureDataFunc& CalcEpureDataFunc,
                  void* CalcEpureDataParam) override;
  void DeleteData(int32_t Index) override;
  void Changed() override;
  IPtr<IEpureValueTypeList> GetValueTypeList() override { return FValueTypes; }
  IPtr<IEpureDataList> GetDataList() override { return FDatas; }

 private:
  IPtr<IEpureValueTypeList> FValueTypes;
  IPtr<IEpureDataList> FDatas;
  std::vector<bool> FVisibles;
  std::vector<IPtr<common::IKVRectangle>> FLimitRects;
};

}  // namespace painters
