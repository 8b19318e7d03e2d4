// The soil-section polylines of a project: an ordered list of sections, each a polyline of plan points held
// as the point list of a polygon, with the index of the active section.
#pragma once

#include <cstdint>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.h"

namespace core {

class TSectionData : public common::TModelObject,
                     public virtual common::ISubscriber,
                     public virtual ISectionData {
 public:
  enum : int32_t { fidActiveIndex = 1, fidSectionPoints = 101 };

  explicit TSectionData(const IPtr<common::INotifier>& ANotifier);
  ~TSectionData() override;
  RV_INTERFACES(TModelObject, common::ISubscriber, ISectionData)

  IPtr<common::IKVPointList> GetSection(int32_t Index) override;
  void SetSection(int32_t Index, const IPtr<common::IKVPointList>& Value) override;
  int32_t GetSectionCount() override { return FPolygonList->GetCount(); }
  void SetSectionCount(int32_t Value) override;
  int32_t GetActiveIndex() override { return FActiveIndex; }
  void SetActiveIndex(int32_t Value) override;
  IPtr<common::IKVPointList> GetActiveSection() override;
  void Clear() override;
  void AddNewSection(const IPtr<common::IKVPointList>& Value) override;

  // Relays the edits of the stored point lists (their private notifier) as changes of the section data.
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

 private:
  // A section polygon without notifier, with ID AID, holding a copy of Points (an empty list for none)
  // whose edits go to the private notifier.
  IPtr<common::IKVPolygon> NewSection(int32_t AID, const IPtr<common::IKVPointList>& Points);
  // A section that leaves the data stops reporting its edits.
  static void DetachEdits(const IPtr<common::IKVPolygon>& Section);

  IPtr<common::IKVPolygonList> FPolygonList;
  int32_t FActiveIndex = -1;
  // Carries the edits of the stored point lists; the section data is its one subscriber.
  IPtr<common::INotifier> FEditNotifier;
};

}  // namespace core
