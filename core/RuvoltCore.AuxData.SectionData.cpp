#include "RuvoltCore.AuxData.SectionData.h"

using namespace common;

namespace core {

TSectionData::TSectionData(const IPtr<INotifier>& ANotifier) : TModelObject(ANotifier, -1) {
  FPolygonList = Make<TKVPolygonList>(ANotifier);
  FPolygonList->SetParent(IPtr<IInterface>(static_cast<IInterface*>(static_cast<ISectionData*>(this))));
  FEditNotifier = Make<TNotifier>();
  FEditNotifier->GetSubscribers()->Add(IPtr<ISubscriber>(this));
}

TSectionData::~TSectionData() {
  FEditNotifier->GetSubscribers()->Remove(IPtr<ISubscriber>(this));
  for (const auto& section : FPolygonList->ToArray()) DetachEdits(section);
  FPolygonList.reset();
}

IPtr<IKVPolygon> TSectionData::NewSection(int32_t AID, const IPtr<IKVPointList>& Points) {
  // The copy is made here, point by point, not by the given list's own Clone: a list that a plug-in made
  // would clone with the plug-in's code, which is gone once the plug-in is unloaded.
  IPtr<IKVPolygon> section;
  if (Points) {
    const IPtr<IKVPointList> copy = Make<TKVPointList>(nullptr);
    for (int32_t i = 0; i < Points->GetCount(); ++i) {
      const IPtr<IKVPoint> p = Points->GetItem(i);
      copy->Add(IPtr<IKVPoint>(Make<TKVPoint>(nullptr, p->GetX(), p->GetY())));
    }
    section = Make<TKVPolygon>(nullptr, AID, copy);
  } else {
    section = Make<TKVPolygon>(nullptr, AID);
  }
  section->GetPoints()->SetNotifier(FEditNotifier);
  return section;
}

void TSectionData::DetachEdits(const IPtr<IKVPolygon>& Section) {
  if (Section) Section->GetPoints()->SetNotifier(nullptr);
}

IPtr<IKVPointList> TSectionData::GetSection(int32_t Index) {
  IPtr<IKVPolygon> section = FPolygonList->GetItem(Index);
  return section ? section->GetPoints() : IPtr<IKVPointList>();
}

void TSectionData::SetSection(int32_t Index, const IPtr<IKVPointList>& Value) {
  IPtr<IKVPolygon> old = FPolygonList->GetItem(Index);  // raises for a bad index before anything changes
  FPolygonList->SetItem(Index, NewSection(Index, Value));
  DetachEdits(old);
}

void TSectionData::SetSectionCount(int32_t Value) {
  const int32_t old = FPolygonList->GetCount();
  std::vector<IPtr<IKVPolygon>> removed;
  for (int32_t i = Value < 0 ? old : Value; i < old; ++i) removed.push_back(FPolygonList->GetItem(i));
  FPolygonList->SetCount(Value);
  for (const auto& section : removed) DetachEdits(section);
  // A new slot is filled through SetItem, which first reports the removal of its empty content (no Sender).
  for (int32_t i = old; i < Value; ++i) FPolygonList->SetItem(i, NewSection(i, nullptr));
}

void TSectionData::SetActiveIndex(int32_t Value) {
  if (Value == FActiveIndex) return;
  DoBeforeChange(fidActiveIndex, &Value);
  FActiveIndex = Value;
  DoAfterChange(fidActiveIndex, &Value);
}

IPtr<IKVPointList> TSectionData::GetActiveSection() {
  if (FActiveIndex < 0 || FActiveIndex >= FPolygonList->GetCount()) return {};
  IPtr<IKVPolygon> section = FPolygonList->GetItem(FActiveIndex);
  return section ? section->GetPoints() : IPtr<IKVPointList>();
}

void TSectionData::Clear() {
  std::vector<IPtr<IKVPolygon>> removed = FPolygonList->ToArray();
  FPolygonList->Clear();
  for (const auto& section : removed) DetachEdits(section);
}

void TSectionData::AddNewSection(const IPtr<IKVPointList>& Value) {
  FPolygonList->Add(NewSection(FPolygonList->GetCount(), Value));
}

void TSectionData::Notify(const IPtr<IInterface>&, TNotifyType NotifyType, int32_t, int32_t, int32_t, void*) {
  // A point move arrives as a before/after pair; an addition or removal of a point only after the fact.
  if (NotifyType != ntAfterChange) DoBeforeChange(fidSectionPoints, nullptr);
  if (NotifyType != ntBeforeChange) DoAfterChange(fidSectionPoints, nullptr);
}

}  // namespace core
