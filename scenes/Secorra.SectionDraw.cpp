/*
 * Turns the virtual boreholes along a section line into drawable shapes. ReadSoilTables stacks the
 * layer thicknesses into tables of top and bottom ordinates, SectionTs and SectionWidth supply the
 * horizontal placement, and DrawSoilLayers passes both through LayerOutline to the painter.
 * PlateCuts asks the project's calculated data for the plates on a segment. Nothing is kept
 * between calls: the caller holds the tables and must take tables, parameters and width from the
 * same borehole list, because they are matched by index.
 */
#include "Secorra.SectionDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common.Geometry.Classes.h"

namespace scenes {

using common::IKVPointList;
using common::IPtr;
using common::Make;

IPtr<IKVPointList> LayerOutline(const std::vector<double>& Ts, double W, const std::function<double(int32_t)>& Top,
                                const std::function<double(int32_t)>& Bottom) {
  IPtr<IKVPointList> outline = Make<common::TKVPointList>();
  const int32_t n = int32_t(Ts.size());
  // A single borehole has one T, so the loops below would give two points at the same x. The band
  // spans W instead: top -2, bottom 3 and W 10 give (0, -2), (10, -2), (10, 3), (0, 3).
  if (n == 1) {
    outline->AddNew(0, Top(0));
    outline->AddNew(W, Top(0));
    outline->AddNew(W, Bottom(0));
    outline->AddNew(0, Bottom(0));
    return outline;
  }
  for (int32_t i = 0; i < n; ++i) outline->AddNew(Ts[size_t(i)] * W, Top(i));
  // Going back from the last borehole keeps the contour from crossing itself: T 0 and 1 with W 20
  // give top at 0, top at 20, bottom at 20, bottom at 0.
  for (int32_t i = n - 1; i >= 0; --i) outline->AddNew(Ts[size_t(i)] * W, Bottom(i));
  return outline;
}

IPtr<IKVPointList> GroundLine(const std::vector<double>& Ts, double W, const std::function<double(int32_t)>& Top) {
  IPtr<IKVPointList> line = Make<common::TKVPointList>();
  if (Ts.size() == 1) {
    line->AddNew(0, Top(0));
    line->AddNew(W, Top(0));
    return line;
  }
  for (size_t i = 0; i < Ts.size(); ++i) line->AddNew(Ts[i] * W, Top(int32_t(i)));
  return line;
}

std::vector<double> SectionTs(const IPtr<core::ICalculatedBoreholeList>& Boreholes) {
  std::vector<double> ts;
  if (!Boreholes) return ts;
  for (int32_t i = 0; i < Boreholes->GetCount(); ++i) ts.push_back(Boreholes->GetT(i));
  return ts;
}

bool ReadSoilTables(const IPtr<core::ICalculatedBoreholeList>& Boreholes, double Sign, TLayerTable& H1s,
                    TLayerTable& H2s, int32_t& LayerCount) {
  H1s.clear();
  H2s.clear();
  LayerCount = 0;
  if (!Boreholes || Boreholes->GetCount() < 1) return false;
  const IPtr<core::ISoilLayerList> firstLayers = Boreholes->GetItem(0)->GetSoilLayers();
  LayerCount = firstLayers ? firstLayers->GetCount() : 0;
  if (LayerCount < 1) return false;
  const int32_t n = Boreholes->GetCount();
  // The lowest end in the drawing's sense: the smallest level, or the largest depth. Depths start from the
  // deepest real bottom too, not from 0: with ground above level 0 every depth is negative, and a common
  // bottom at depth 0 would stretch the last layers down to level 0.
  const double inf = std::numeric_limits<double>::infinity();
  double lowest = Sign > 0 ? inf : -inf;
  for (int32_t i = 0; i < n; ++i) {
    const IPtr<core::IBorehole> borehole = Boreholes->GetItem(i);
    const IPtr<core::ISoilLayerList> layers = borehole->GetSoilLayers();
    // A mismatch leaves the columns read so far in the tables and LayerCount set, so callers must
    // go by the result, not by the tables.
    if (!layers || layers->GetCount() != LayerCount) return false;
    std::vector<double> h1(static_cast<size_t>(LayerCount)), h2(static_cast<size_t>(LayerCount));
    // Sign lets one loop serve both senses. A top at level 12 with thicknesses 3 and 4 gives 12,
    // 9, 5 for Sign 1 and -12, -9, -5 for Sign -1.
    double z = Sign * borehole->GetPosition()->GetZ();
    for (int32_t j = 0; j < LayerCount; ++j) {
      const IPtr<core::ISoilLayer> layer = layers->GetItem(j);
      h1[size_t(j)] = z;
      z -= Sign * (layer ? layer->GetL() : 0.0);
      h2[size_t(j)] = z;
    }
    lowest = Sign > 0 ? std::min(lowest, z) : std::max(lowest, z);
    H1s.push_back(std::move(h1));
    H2s.push_back(std::move(h2));
  }
  // Only the last bottoms are levelled; the boundaries between layers stay as read. Depth ends of
  // -5 and -3 both become -3. back() is valid because LayerCount is at least 1 here.
  for (auto& column : H2s) column.back() = lowest;
  return true;
}

double SectionWidth(const IPtr<core::ICalculatedBoreholeList>& Boreholes) {
  const int32_t n = Boreholes ? Boreholes->GetCount() : 0;
  if (n <= 1) return 10.0;
  const IPtr<common::IKVPoint3d> a = Boreholes->GetItem(0)->GetPosition();
  const IPtr<common::IKVPoint3d> b = Boreholes->GetItem(n - 1)->GetPosition();
  // Only the two end boreholes count, and only in plan: (0, 0) and (30, 40) give 50. Those between
  // are placed by their T.
  const double w = std::hypot(b->GetX() - a->GetX(), b->GetY() - a->GetY());
  return std::isfinite(w) && w > 0 ? w : 10.0;
}

IPtr<core::ISoil> FirstBoreholeSoil(const IPtr<core::ICalculatedBoreholeList>& Boreholes, int32_t Layer) {
  if (!Boreholes || Boreholes->GetCount() < 1) return {};
  const IPtr<core::ISoilLayerList> layers = Boreholes->GetItem(0)->GetSoilLayers();
  if (!layers || Layer < 0 || Layer >= layers->GetCount()) return {};
  const IPtr<core::ISoilLayer> layer = layers->GetItem(Layer);
  return layer ? layer->GetSoil() : IPtr<core::ISoil>();
}

void WidenFlatBand(double& Low, double& High) {
  // Only exactly equal ends are widened, so 3 and 3 become 2 and 4. Ends that are not numbers
  // compare as unequal and pass unchanged.
  if (Low != High) return;
  Low -= 1;
  High += 1;
}

double TableValue(const TLayerTable& Table, int32_t Count, int32_t iBoreHole, int32_t iLayer) {
  if (iBoreHole < 0 || size_t(iBoreHole) >= Table.size() || iLayer < 0 || iLayer >= Count) return 0;
  // The column's own length is checked as well, since Count is passed separately from the table.
  const std::vector<double>& column = Table[size_t(iBoreHole)];
  return size_t(iLayer) < column.size() ? column[size_t(iLayer)] : 0;
}

void DrawSoilLayers(common::IRuvoltPainter& Painter, const IPtr<core::ICalculatedBoreholeList>& Boreholes,
                    const std::vector<double>& Ts, double W, int32_t LayerCount,
                    const std::function<double(int32_t, int32_t)>& Top,
                    const std::function<double(int32_t, int32_t)>& Bottom) {
  for (int32_t j = 0; j < LayerCount; ++j) {
    // Layer j of the first borehole gives the soil for layer j of every column, which relies on
    // ReadSoilTables having insisted on equal layer counts.
    const IPtr<core::ISoil> soil = FirstBoreholeSoil(Boreholes, j);
    if (!soil) continue;
    const IPtr<IKVPointList> outline =
        LayerOutline(Ts, W, [&](int32_t i) { return Top(i, j); }, [&](int32_t i) { return Bottom(i, j); });
    const IPtr<core::ISoilAdditionalParams> params = soil->GetAdditionalParams();
    Painter.DrawSoilLayer(soil->GetIGE(), soil->GetName(), outline, params ? params->GetShadingIndex() : 0);
  }
}

std::vector<IPtr<core::ISectionPlate>> PlateCuts(const IPtr<core::IRuvoltProject>& Project, double X1, double Y1,
                                                 double X2, double Y2) {
  std::vector<IPtr<core::ISectionPlate>> result;
  // A null anywhere along this chain is carried down to cuts, the loop does not run and the result
  // is empty.
  const IPtr<core::ICalculatedData> calculated = Project ? Project->GetCalculatedData() : IPtr<core::ICalculatedData>();
  const IPtr<core::IPlateData> plates = calculated ? calculated->GetPlateData() : IPtr<core::IPlateData>();
  const IPtr<core::ISectionPlateList> cuts =
      plates ? plates->CreateSection(X1, Y1, X2, Y2) : IPtr<core::ISectionPlateList>();
  for (int32_t k = 0; cuts && k < cuts->GetCount(); ++k) {
    IPtr<core::ISectionPlate> cut = cuts->GetItem(k);
    if (cut && !std::isnan(cut->GetT1()) && !std::isnan(cut->GetT2())) result.push_back(std::move(cut));
  }
  return result;
}

}  // namespace scenes
