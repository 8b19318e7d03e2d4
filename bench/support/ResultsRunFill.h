// Fills a results root the way a long calculation does, with synthetic values that a plain reference can
// compute again: one area on a square grid mesh, per node a layerwise soil node with chained rows and a
// virtual borehole, a stored data set per iteration whose node arrays are written and whose element arrays
// are left to a producer holding three doubles per node, and per iteration the result fields with producers.
// The stored-bytes benchmark and the test that compares every reader with eager values share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common.Math.Geometry.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.Field2D.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Results.h"

namespace bench {

using common::IPtr;

struct TResultsRunShape {
  int32_t Side = 100;          // nodes per side of the square grid
  int32_t RowsPerNode = 100;   // rows of each node's settlement table
  double Step = 0.6;           // m between grid nodes
  double X0 = 5e5, Y0 = 6e6;   // site coordinates of the first node
  int32_t NodeCount() const { return Side * Side; }
  int32_t ElemCount() const { return 2 * (Side - 1) * (Side - 1); }
};

// The synthetic values; every one a plain function of its indices, so a reference needs no stored state.
struct TResultsRunValues {
  static constexpr int32_t NodeArrayCount = 10;
  static constexpr int32_t ElemArrayCount = 12;
  static double Node(int32_t Array, int32_t Iter, int32_t Node) {
    return std::sin(0.001 * Node + 0.1 * Array) * (1.0 + 0.01 * Iter) + 1e-3 * Array;
  }
  // The three doubles per node that the element producer keeps (a stand-in for displacements).
  static double Held(int32_t Iter, int32_t Node, int32_t K) { return std::cos(0.002 * Node + K) / (1.0 + Iter); }
  static double ElemCorner(int32_t Array, double HeldValue) { return HeldValue * (Array + 1) - 0.5 * Array; }
  static double Field(int32_t Type, double NodeSp) { return NodeSp * (Type + 1) + 0.25 * Type; }
  static double FlatField(int32_t Type, double NodeSp) { return std::floor(Field(Type, NodeSp) * 100) / 100; }
  static bool IsFlatable(int32_t Type) { return Type % 5 == 0; }
  static core::TLayerwiseSummationLayerRec Row(int32_t Node, int32_t Row) {
    const double top = 0.2 * Row, bottom = 0.2 * (Row + 1);
    auto szp = [&](double h) { return 1e5 / (1.0 + h) + Node; };
    auto szg = [&](double h) { return 19000.0 * h + 1.0; };
    return {top,       bottom,          19000.0 + Row, 2e7 + Node, szp(top), szp(bottom), szg(top),
            szg(bottom), 0.2 * szg(top), 0.2 * szg(bottom), 18000 * top, 18000 * bottom, 1e-4 * Row, 1e-3 * Node};
  }
};

inline std::shared_ptr<std::vector<core::TMeshElem>> MakeRunElems(const TResultsRunShape& Shape) {
  auto elems = std::make_shared<std::vector<core::TMeshElem>>();
  elems->reserve(size_t(Shape.ElemCount()));
  for (int32_t j = 0; j + 1 < Shape.Side; ++j)
    for (int32_t i = 0; i + 1 < Shape.Side; ++i) {
      const int32_t p = j * Shape.Side + i;
      elems->push_back({p, p + 1, p + Shape.Side + 1});
      elems->push_back({p, p + Shape.Side + 1, p + Shape.Side});
    }
  return elems;
}

// A filled root and the triangles of its area, which the producers keep.
struct TResultsRun {
  IPtr<core::TResults> Results;
  std::shared_ptr<std::vector<core::TMeshElem>> Elems;
};

// The root with its one area, mesh, soil nodes and (when a borehole data is given) a virtual borehole per node.
inline TResultsRun MakeRunResults(const TResultsRunShape& Shape, const IPtr<core::IBoreholeData>& BoreholeData) {
  auto points = std::make_shared<std::vector<common::TLPoint>>();
  points->reserve(size_t(Shape.NodeCount()));
  for (int32_t j = 0; j < Shape.Side; ++j)
    for (int32_t i = 0; i < Shape.Side; ++i) points->push_back({Shape.X0 + i * Shape.Step, Shape.Y0 + j * Shape.Step});
  auto elems = MakeRunElems(Shape);
  auto results = common::Make<core::TResults>();
  auto area = common::Supports<core::IResultsAreaEditable>(results->GetAreaList()->AddNewArea());
  area->SetMesh(common::Make<core::TResultsMesh>(NAN, points, std::make_shared<std::vector<double>>(points->size(), 1.0),
                                                 elems, std::make_shared<std::vector<int32_t>>()));
  auto soilNodes = common::Supports<core::IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
  auto boreholes = common::Supports<core::IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
  for (int32_t n = 0; n < Shape.NodeCount(); ++n) {
    auto node = common::Supports<core::IResultsSoilNodeLayerwiseSummationEditable>(
        soilNodes->AddNew(core::rsntLayerwiseSummation));
    auto table = node->GetLayerList();
    for (int32_t r = 0; r < Shape.RowsPerNode; ++r)
      table->Add(common::Make<core::TLayerwiseSummationLayer>(TResultsRunValues::Row(n, r)));
    if (BoreholeData) boreholes->Add(BoreholeData->CreateVirtualBorehole((*points)[size_t(n)], false));
  }
  results->SetIsValid(true);
  return {results, elems};
}

// Stores one more iteration: the area's data set and the fields of the iteration, all through producers.
inline void AddRunIteration(const TResultsRunShape& Shape, const TResultsRun& Run, int32_t Iter) {
  using V = TResultsRunValues;
  auto area = common::Supports<core::IResultsAreaEditable>(Run.Results->GetArea(0));
  auto data = common::Supports<core::IInnerResultsAreaData>(area->GetSubDataList()->AddNew());
  const int32_t n = Shape.NodeCount();
  data->SetNodeCount(n);
  double* arrays[V::NodeArrayCount] = {data->GetSpArray(),  data->GetSgArray(),  data->GetPArray(),
                                        data->GetKgArray(),  data->GetHcArray(),  data->GetFiXArray(),
                                        data->GetFiYArray(), data->GetSpfefArray(), data->GetSpfpArray(),
                                        data->GetSpfcArray()};
  for (int32_t a = 0; a < V::NodeArrayCount; ++a)
    for (int32_t i = 0; i < n; ++i) arrays[a][i] = V::Node(a, Iter, i);
  data->SetElemCount(Shape.ElemCount());
  auto held = std::make_shared<std::vector<double>>(3 * size_t(n));
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < 3; ++k) (*held)[3 * size_t(i) + size_t(k)] = V::Held(Iter, i, k);
  auto elems = Run.Elems;
  data->SetElemArraysProducer([held, elems](core::IResultsAreaDataEditable& D) {
    core::TElemValue* out[V::ElemArrayCount] = {D.GetQEps1Array(),  D.GetQEps2Array(),  D.GetQEps3Array(),
                                                 D.GetMxArray(),     D.GetMyArray(),     D.GetMxyArray(),
                                                 D.GetSigXtArray(),  D.GetSigXbArray(),  D.GetSigYtArray(),
                                                 D.GetSigYbArray(),  D.GetSigXYtArray(), D.GetSigXYbArray()};
    for (size_t e = 0; e < elems->size(); ++e) {
      const auto& el = (*elems)[e];
      const int32_t corner[3] = {el.Point1Index, el.Point2Index, el.Point3Index};
      for (int32_t a = 0; a < V::ElemArrayCount; ++a)
        out[a][e] = core::TElemValue::Make(V::ElemCorner(a, (*held)[3 * size_t(corner[0]) + size_t(a % 3)]),
                                           V::ElemCorner(a, (*held)[3 * size_t(corner[1]) + size_t(a % 3)]),
                                           V::ElemCorner(a, (*held)[3 * size_t(corner[2]) + size_t(a % 3)]));
    }
  });

  auto fields = common::Supports<core::IResultsFieldManagerEditable>(Run.Results->GetResultsManager()->GetFieldManager());
  fields->SetIterCount(Iter + 1);
  IPtr<core::IResultsAreaData> source = data;
  for (int32_t t = 0; t < core::ResultsFieldTypeCount; ++t) {
    auto field = common::Supports<core::IInnerResultsField2D>(
        fields->GetSubField2D(Iter, core::TResultsFieldType(t)));
    field->SetIsFlatable(V::IsFlatable(t));
    field->SetElemCount(Shape.ElemCount());
    field->SetValuesProducer([source, elems, t](core::IResultsField2DEditable& F) {
      for (size_t e = 0; e < elems->size(); ++e) {
        const auto& el = (*elems)[e];
        const int32_t corner[3] = {el.Point1Index, el.Point2Index, el.Point3Index};
        for (int32_t c = 0; c < 3; ++c) {
          const double sp = source->GetSp(corner[c]);
          F.SetValue(int32_t(3 * e) + c, V::Field(t, sp));
          if (F.GetIsFlatable()) F.SetFlatValue(int32_t(3 * e) + c, V::FlatField(t, sp));
        }
      }
    });
  }
}

}  // namespace bench
