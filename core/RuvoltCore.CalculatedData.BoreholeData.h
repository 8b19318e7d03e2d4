// The borehole data's read-only triangle mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Math.Geometry.h"
#include "RuvoltCore.Lib.h"

namespace core {

// Node and triangle arrays shared by reference, never changed after they are handed over.
using TLPointArrayRef = std::shared_ptr<const std::vector<common::TLPoint>>;
using TLTriangleArrayRef = std::shared_ptr<const std::vector<common::TLTriangle>>;

// An immutable triangle mesh. An index outside the counts raises EArgumentOutOfRangeException.
class TSimpleMeshData : public common::TInterfacedObject, public virtual ISimpleMeshData {
 public:
  TSimpleMeshData(TLPointArrayRef APoints, TLTriangleArrayRef ATriangles);
  RV_INTERFACES(TInterfacedObject, ISimpleMeshData)

  // Keeps the two arrays it is given (shared, not copied); an empty reference is an empty array.
  static IPtr<ISimpleMeshData> CreateL(TLPointArrayRef Points, TLTriangleArrayRef Triangles);
  // Copies X and Y of every point and the three point indices of every triangle.
  static IPtr<ISimpleMeshData> Create(const std::vector<common::TPoint2D>& Points,
                                      const std::vector<common::TTriangle>& Triangles);

  common::TLPoint GetPoint(int32_t Index) override;
  int32_t GetPointCount() override { return int32_t(FPoints->size()); }
  common::TLTriangle GetTriangle(int32_t Index) override;
  int32_t GetTriangleCount() override { return int32_t(FTriangles->size()); }

 private:
  TLPointArrayRef FPoints;
  TLTriangleArrayRef FTriangles;
};

}  // namespace core
