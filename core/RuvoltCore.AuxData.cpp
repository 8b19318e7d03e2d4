/*
 * Creates the section data and the geometry collection on one common notifier and holds a
 * reference to each.
 */
#include "RuvoltCore.AuxData.h"

#include "RuvoltCore.AuxData.Geometry.h"
#include "RuvoltCore.AuxData.SectionData.h"

using namespace common;

namespace core {

TAuxData::TAuxData(const IPtr<INotifier>& ANotifier)
    : FNotifier(ANotifier),
      FSectionData(Make<TSectionData>(ANotifier)),
      FAuxGeometryCollection(Make<TAuxGeometryCollection>(ANotifier)) {}

TAuxData::~TAuxData() {
  // Section data is released first here; implicit destruction, in reverse order of declaration,
  // would start with the geometry collection.
  FSectionData.reset();
  FAuxGeometryCollection.reset();
  FNotifier.reset();
}

}  // namespace core
