#include "RuvoltCore.SourceData.LoadCollection.h"

#include "RuvoltCore.SourceData.Loads.h"

using namespace common;

namespace core {

TLoadCollection::TLoadCollection(const IPtr<INotifier>& ANotifier)
    : FNotifier(ANotifier),
      FPointLoads(Make<TPointLoadList>(ANotifier)),
      FLinearLoads(Make<TLinearLoadList>(ANotifier)),
      FAreaLoads(Make<TAreaLoadList>(ANotifier)),
      FPlateLoads(Make<TPlateLoadList>(ANotifier)) {}

TLoadCollection::~TLoadCollection() {
  // The lists go in the order they were made, the notifier last.
  FPointLoads.reset();
  FLinearLoads.reset();
  FAreaLoads.reset();
  FPlateLoads.reset();
  FNotifier.reset();
}

}  // namespace core
