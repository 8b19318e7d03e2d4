#include "Core.Classes.Lists.h"

namespace dxf {

namespace {
// A new list of the same class holding the clone of each item.
template <class TList, class IList>
IPtr<IList> cloneItems(IList& Source) {
  auto result = common::Make<TList>();
  const int32_t count = Source.GetCount();
  result->SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) {
    auto item = Source.GetItem(i);
    result->Add(item ? item->Clone() : nullptr);
  }
  return result;
}
}  // namespace

IPtr<IDXFVectorList> TDXFVectorList::Clone() { return cloneItems<TDXFVectorList, IDXFVectorList>(*this); }

IPtr<IDXFPointList> TDXFPointList::Clone() { return cloneItems<TDXFPointList, IDXFPointList>(*this); }

}  // namespace dxf
