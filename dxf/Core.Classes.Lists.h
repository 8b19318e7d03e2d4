// The typed lists of the DXF model: the common interfaced list, published under one list interface per
// element interface. Items compare equal only when they are the same object.
#pragma once

#include "Cadrin.Interfaces.h"
#include "Common.Collections.Core.h"

namespace dxf {

template <class T, class IList>
class TDXFList : public common::TInterfacedList<T>, public virtual IList {
 public:
  RV_INTERFACES(common::TInterfacedList<T>, IList)
};

using TDXFLineList = TDXFList<IDXFLine, IDXFLineList>;
using TDXFPolylineList = TDXFList<IDXFPolyline, IDXFPolylineList>;
using TDXFCircleList = TDXFList<IDXFCircle, IDXFCircleList>;
using TDXFTextList = TDXFList<IDXFText, IDXFTextList>;
using TDXFSolidList = TDXFList<IDXFSolid, IDXFSolidList>;
using TDXFInsertList = TDXFList<IDXFInsert, IDXFInsertList>;
using TExtLineList = TDXFList<IExtLine, IExtLineList>;
using TExtPolylineList = TDXFList<IExtPolyline, IExtPolylineList>;
using TDXFLayerList = TDXFList<IDXFLayer, IDXFLayerList>;
using TDXFStyleList = TDXFList<IDXFStyle, IDXFStyleList>;
using TDXFBlockList = TDXFList<IDXFBlock, IDXFBlockList>;

// Clone copies every vector; an unassigned item stays unassigned.
class TDXFVectorList : public TDXFList<IDXFVector, IDXFVectorList> {
 public:
  IPtr<IDXFVectorList> Clone() override;
};

// Clone gives a plain point per item (a circle or an Ext point too); an unassigned item stays unassigned.
class TDXFPointList : public TDXFList<IDXFPoint, IDXFPointList> {
 public:
  IPtr<IDXFPointList> Clone() override;
};

}  // namespace dxf
