#include "Core.Classes.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "Core.Classes.Lists.h"
#include "Core.Classes.Text.h"
#include "Core.Geometry.Classes.h"

namespace dxf {

using common::Make;

// ---- Header ----

int32_t TDXFHeaderVar::GetKeyIndexByGroupCode(int32_t GroupCode) {
  for (int32_t i = 0; i < FKeyList->GetCount(); ++i)
    if (FKeyList->GetItem(i)->GetGroupCode() == GroupCode) return i;
  return -1;
}

IPtr<IDXFKey> TDXFHeaderVar::GetKeyByGroupCode(int32_t GroupCode) {
  const int32_t i = GetKeyIndexByGroupCode(GroupCode);
  return i < 0 ? nullptr : FKeyList->GetItem(i);
}

TDXFHeader::TDXFHeader() : FVarList(Make<TDXFHeaderVarList>()) {}

int32_t TDXFHeader::GetVarIndexByName(const std::string& Name) {
  for (int32_t i = 0; i < FVarList->GetCount(); ++i)
    if (FVarList->GetItem(i)->GetName() == Name) return i;
  return -1;
}

IPtr<IDXFHeaderVar> TDXFHeader::GetVarByName(const std::string& Name) {
  const int32_t i = GetVarIndexByName(Name);
  return i < 0 ? nullptr : FVarList->GetItem(i);
}

// ---- Reading ----

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The pairs of one element as the readers take them: the first pair of a code in the span (Inner: the
// element's own pairs only).
struct TPairs {
  TDXFNode E;
  bool Inner = false;
  // The one (0, 0, 1) that entities without an extrusion of their own share, when given.
  const IPtr<IDXFVector>* DefaultExtrusion = nullptr;

  int32_t find(int32_t Code) const { return E.FindCode(Code, Inner); }
  std::string_view value(int32_t Index) const { return E.Store().Value(Index); }
  bool has(int32_t Code) const { return find(Code) >= 0; }
  double flt(int32_t Code, double Default) const {
    const int32_t i = find(Code);
    return i < 0 ? Default : DXFStrToFloat(value(i));
  }
  // False when the pair is missing; a present value that does not convert gives NaN.
  bool required(int32_t Code, double& Value) const {
    const int32_t i = find(Code);
    if (i < 0) return false;
    Value = DXFStrToFloat(value(i));
    return true;
  }
  bool text(int32_t Code, std::string& Value, bool Unescape) const {
    const int32_t i = find(Code);
    if (i < 0) return false;
    Value = Unescape ? DecodeUnicodeEscapes(value(i)) : std::string(value(i));
    return true;
  }
  std::string text(int32_t Code, bool Unescape = true) const {
    std::string s;
    text(Code, s, Unescape);
    return s;
  }
  int32_t integer(int32_t Code, int32_t Default) const {
    const int32_t i = find(Code);
    return i < 0 ? Default : DXFValueToInt(value(i), TKeyStore::LineOf(i));
  }
  // Missing values take the defaults; a present value that does not convert leaves no vector.
  IPtr<IDXFVector> vector(int32_t Code, double DX, double DY, double DZ, int32_t Step = 10) const {
    const double x = flt(Code, DX), y = flt(Code + Step, DY), z = flt(Code + 2 * Step, DZ);
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return nullptr;
    return Make<TDXFVector>(x, y, z);
  }
  // A written (0, 0, 1) is the default too, so that it is shared as well.
  IPtr<IDXFVector> extrusion() const {
    if (DefaultExtrusion && !has(210) && !has(220) && !has(230)) return *DefaultExtrusion;
    IPtr<IDXFVector> v = vector(210, 0, 0, 1);
    if (DefaultExtrusion && v && v->GetX() == 0 && v->GetY() == 0 && v->GetZ() == 1) return *DefaultExtrusion;
    return v;
  }
  bool visible() const { return integer(60, 0) == 0; }
};

// The object coordinate system of an entity (the arbitrary-axis rule): the world directions of its X, Y and Z
// axes for the extrusion direction N. Entities drawn in a plane other than the plan's, or mirrored (N = -Z),
// give their coordinates in it.
class TObjectAxes {
 public:
  // Identity for no extrusion, a zero or non-finite one, or (0, 0, 1).
  explicit TObjectAxes(const IPtr<IDXFVector>& N) {
    if (!N) return;
    double nx = N->GetX(), ny = N->GetY(), nz = N->GetZ();
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!std::isfinite(length) || length == 0 || (nx == 0 && ny == 0 && nz > 0)) return;
    nx /= length, ny /= length, nz /= length;
    // Ax := (Wy or Wz) x N, unit; Ay := N x Ax.
    double ax, ay, az;
    if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64)
      ax = nz, ay = 0, az = -nx;  // (0, 1, 0) x N
    else
      ax = -ny, ay = nx, az = 0;  // (0, 0, 1) x N
    const double a = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= a, ay /= a, az /= a;
    FAxes[0][0] = ax, FAxes[1][0] = ay, FAxes[2][0] = az;
    FAxes[0][1] = ny * az - nz * ay, FAxes[1][1] = nz * ax - nx * az, FAxes[2][1] = nx * ay - ny * ax;
    FAxes[0][2] = nx, FAxes[1][2] = ny, FAxes[2][2] = nz;
    FIsIdentity = false;
    FIsInPlan = std::fabs(nx) <= 1e-12 && std::fabs(ny) <= 1e-12;
    FIsMirrored = FIsInPlan && nz < 0;
  }

  // N is Z or -Z: in world coordinates the entity lies in the plan.
  bool IsInPlan() const { return FIsInPlan; }
  // N is -Z: the plan's X and Z negated.
  bool IsMirrored() const { return FIsMirrored; }
  void ToWorld(double& X, double& Y, double& Z) const {
    if (FIsIdentity) return;
    const double x = X, y = Y, z = Z;
    X = FAxes[0][0] * x + FAxes[0][1] * y + FAxes[0][2] * z;
    Y = FAxes[1][0] * x + FAxes[1][1] * y + FAxes[1][2] * z;
    Z = FAxes[2][0] * x + FAxes[2][1] * y + FAxes[2][2] * z;
  }

 private:
  double FAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // columns: the axes
  bool FIsIdentity = true;
  bool FIsInPlan = false, FIsMirrored = false;
};

// A corner of a SOLID in world coordinates: none when its X or Y pair is missing or a pair does not convert. A
// missing Z is 0, as for the other entities.
IPtr<IDXFVector> corner(const TPairs& P, int32_t Code, const TObjectAxes& Axes) {
  double x, y;
  if (!P.required(Code, x) || !P.required(Code + 10, y)) return nullptr;
  double z = P.flt(Code + 20, 0);
  if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return nullptr;
  Axes.ToWorld(x, y, z);
  return Make<TDXFVector>(x, y, z);
}

// The closing side of a closed polyline: its first vertex again at the end, unless the last one is already there.
void closeOutline(TDXFVectorList& Vertices) {
  const int32_t n = Vertices.GetCount();
  if (n < 2) return;
  double x0, y0, z0, x, y, z;
  Vertices.GetCoordinates(0, x0, y0, z0);
  Vertices.GetCoordinates(n - 1, x, y, z);
  if (x != x0 || y != y0 || z != z0) Vertices.AddCoordinates(x0, y0, z0);
}

// The first child of E whose own pairs hold (2, Name).
std::optional<TDXFNode> findByName(TDXFNode E, std::string_view Name) {
  for (const TDXFNode child : E.Elements())
    if (child.HasInnerPair(2, Name)) return child;
  return std::nullopt;
}

template <class Map, class Item>
Item findIn(const Map& M, const std::string& Name) {
  const auto it = M.find(Name);
  return it == M.end() ? Item() : it->second;
}
}  // namespace

TDXFData::TDXFData(const IPtr<IDXFReaderSettings>& Settings, TDXFNode Root)
    : FSettings(Settings),
      FHeader(Make<TDXFHeader>()),
      FLayerList(Make<TDXFLayerList>()),
      FStyleList(Make<TDXFStyleList>()),
      FBlockList(Make<TDXFBlockList>()),
      FInnerGeometry(TDXFGeometry::CreateEmpty(false)),
      FGeometry(TDXFGeometry::CreateEmpty(true)),
      FDefaultExtrusion(Make<TDXFVector>(0, 0, 1)) {
  readHeader(Root);
  if (FSettings->GetIsReadLayers()) readLayers(Root);
  if (FSettings->GetIsReadStyles()) readStyles(Root);
  if (FSettings->GetIsReadBlocks()) readBlocks(Root);
  if (const std::optional<TDXFNode> entities = findByName(Root, "ENTITIES"))
    readEntities(*entities, FInnerGeometry, nullptr);
  else
    FInnerGeometry = TDXFGeometry::CreateEmpty(true);
  std::unordered_map<IDXFBlock*, TCost> known;
  const TCost cost = costOf(FInnerGeometry, 0, known);
  if (cost.Items > FlattenBudget) spend(FlattenBudget + 1);
  // Each flat list is made at its final size (no more than the budget): grown by doubling, the list of a large
  // drawing would hold up to twice its slots, and three times them while it moves.
  const IPtr<IDXFGeometry> flat = FGeometry;
  const auto reserve = [&](const auto& List, int32_t Kind) { List->SetCapacity(int32_t(cost.Lists[Kind])); };
  reserve(flat->GetPointList(), 0), reserve(flat->GetLineList(), 1), reserve(flat->GetLWPolylineList(), 2);
  reserve(flat->GetPolylineList(), 3), reserve(flat->GetCircleList(), 4), reserve(flat->GetTextList(), 5);
  reserve(flat->GetMTextList(), 6), reserve(flat->GetSolidList(), 7);
  flatten(FGeometry, FInnerGeometry, nullptr, 0, 0, 0);
  // The tags' indexes serve only the reading: the entities hold their tags. A drawing of many layers would
  // otherwise keep an index entry per layer through every later stage.
  for (auto& tags : FTags) std::unordered_map<std::string, IPtr<TEntityTag>>().swap(tags);
  FCloneTags = TCloneTags();
}

IPtr<IExtGeometry> TDXFData::GetExtGeometry() { return Make<TExtGeometry>(FGeometry); }

IPtr<IDXFLayer> TDXFData::FindLayer(const std::string& Name) const {
  return findIn<decltype(FLayers), IPtr<IDXFLayer>>(FLayers, Name);
}
IPtr<IDXFStyle> TDXFData::FindStyle(const std::string& Name) const {
  return findIn<decltype(FStyles), IPtr<IDXFStyle>>(FStyles, Name);
}
IPtr<IDXFBlock> TDXFData::FindBlock(const std::string& Name) const {
  return findIn<decltype(FBlocks), IPtr<IDXFBlock>>(FBlocks, Name);
}

void TDXFData::readHeader(TDXFNode Root) {
  const std::optional<TDXFNode> section = findByName(Root, "HEADER");
  if (!section) return;
  const TKeyStore& store = section->Store();
  std::string name;
  IPtr<IDXFKeyList> keys;
  bool started = false;
  auto flush = [&] {
    if (keys) FHeader->GetVarList()->Add(Make<TDXFHeaderVar>(name, keys));
  };
  for (int32_t i = section->Base(); i < section->Base() + section->GetElemFirstIndex(); ++i) {
    if (store.Code(i) == 9) {
      flush();
      keys = nullptr;
      name = std::string(store.Value(i));
      started = true;
    } else if (started) {
      if (!keys) keys = Make<TDXFKeyList>();
      keys->Add(Make<TDXFKey>(store.Code(i), std::string(store.Value(i)), TKeyStore::LineOf(i)));
    }
  }
  flush();
  if (const auto var = FHeader->GetVarByName("$DWGCODEPAGE"))
    if (const auto key = var->GetKeyByGroupCode(3)) FHeader->SetCodePage(key->GetValue());
}

void TDXFData::readLayers(TDXFNode Root) {
  const std::optional<TDXFNode> tables = findByName(Root, "TABLES");
  const std::optional<TDXFNode> table = tables ? findByName(*tables, "LAYER") : std::nullopt;
  if (!table) return;
  for (const TDXFNode entry : table->Elements()) {
    if (entry.TypeName() != "LAYER") continue;
    const TPairs p{entry};
    std::string name;
    if (!p.text(2, name, true)) continue;  // a layer without a name cannot be referred to
    auto layer = Make<TDXFLayer>(name, p.integer(62, 7), p.integer(70, 0));
    FLayerList->Add(layer);
    FLayers.emplace(name, layer);
  }
}

void TDXFData::readStyles(TDXFNode Root) {
  const std::optional<TDXFNode> tables = findByName(Root, "TABLES");
  const std::optional<TDXFNode> table = tables ? findByName(*tables, "STYLE") : std::nullopt;
  if (!table) return;
  for (const TDXFNode entry : table->Elements()) {
    if (entry.TypeName() != "STYLE") continue;
    const TPairs p{entry};
    std::string name;
    if (!p.text(2, name, true)) continue;
    auto style = Make<TDXFStyle>(name, uint8_t(p.integer(70, 0)), p.flt(40, NaN), p.flt(41, NaN), p.flt(50, NaN),
                                 uint8_t(p.integer(71, 0)), p.flt(42, NaN), p.text(3, false), p.text(4, false));
    FStyleList->Add(style);
    FStyles.emplace(name, style);
  }
}

void TDXFData::readBlocks(TDXFNode Root) {
  const std::optional<TDXFNode> section = findByName(Root, "BLOCKS");
  if (!section) return;
  for (const TDXFNode element : section->Elements()) {
    if (element.TypeName() != "BLOCK") continue;
    // Name, handle, layer and base point from the block's own pairs; colour and flags as the whole span
    // answers them (a block without its own 62 takes that of its first entity with one).
    const TPairs own{element, true}, all{element, false};
    auto block = Make<TDXFBlock>();
    block->SetHandle(own.text(5, false));
    block->SetName(own.text(2));
    block->SetLayerName(own.text(8));
    block->SetFlags(uint32_t(all.integer(70, 0)));
    block->SetColorNumber(all.integer(62, 256));
    block->SetBasePoint(own.vector(10, 0, 0, 0));
    readEntities(element, block, block);
    FBlockList->Add(block);
    FBlocks.emplace(block->GetName(), block);
  }
}

IPtr<TEntityTag> TDXFData::tagOf(const std::string& Layer, const IPtr<IDXFVector>& Extrusion, bool IsVisible) {
  if (Extrusion != FDefaultExtrusion) return Make<TEntityTag>(Layer, FindLayer(Layer), Extrusion, IsVisible);
  IPtr<TEntityTag>& tag = FTags[IsVisible ? 1 : 0][Layer];
  if (!tag) tag = Make<TEntityTag>(Layer, FindLayer(Layer), Extrusion, IsVisible);
  return tag;
}

void TDXFData::readEntities(TDXFNode E, const IPtr<IInnerDXFGeometry>& G, const IPtr<IDXFBlock>& Block) {
  auto points = Make<TDXFPointList>();
  auto lines = Make<TDXFLineList>();
  auto lwPolylines = Make<TDXFPolylineList>();
  auto polylines = Make<TDXFPolylineList>();
  auto circles = Make<TDXFCircleList>();
  auto texts = Make<TDXFTextList>();
  auto mTexts = Make<TDXFTextList>();
  auto solids = Make<TDXFSolidList>();
  auto inserts = Make<TDXFInsertList>();
  IDXFReaderSettings& s = *FSettings;
  {
    // The lists are made at their size, at most the entities of each type: grown by doubling, the lists of a
    // large drawing would hold up to twice their slots, and three times them while they move.
    int32_t counts[9] = {};
    static constexpr std::string_view types[9] = {"POINT", "LINE", "LWPOLYLINE", "POLYLINE", "CIRCLE",
                                                  "TEXT",  "MTEXT", "SOLID",     "INSERT"};
    for (const TDXFNode child : E.Elements())
      for (int k = 0; k < 9; ++k)
        if (child.TypeName() == types[k]) ++counts[k];
    points->SetCapacity(counts[0]), lines->SetCapacity(counts[1]), lwPolylines->SetCapacity(counts[2]);
    polylines->SetCapacity(counts[3]), circles->SetCapacity(counts[4]), texts->SetCapacity(counts[5]);
    mTexts->SetCapacity(counts[6]), solids->SetCapacity(counts[7]), inserts->SetCapacity(counts[8]);
  }

  // Drawings made in two dimensions often leave the Z pairs (30, 31) out: a missing Z is 0. Paper-space entities
  // (67 = 1: sheet frames, title blocks) are not part of the model and are left out.
  // POINT, LINE and MTEXT are given in world coordinates; the others in their object coordinates, which are
  // turned into world ones. An entity mirrored into the plan (extrusion -Z) then lies in the plan and takes the
  // plan's extrusion; one in another plane keeps its own, which leaves it out of the plan (an INSERT of another
  // plane is expanded as before, in its own coordinates).
  for (const TDXFNode child : E.Elements()) {
    const std::string_view type = child.TypeName();
    const TPairs p{child, false, &FDefaultExtrusion};
    const TPairs own{child, true, &FDefaultExtrusion};
    if (own.integer(67, 0) == 1) continue;
    const IPtr<IDXFVector> extrusion = own.extrusion();
    const TObjectAxes axes(extrusion);
    const IPtr<IDXFVector>& planExtrusion = axes.IsInPlan() ? FDefaultExtrusion : extrusion;
    std::string layer;
    double x1, y1, z1, x2, y2, z2;
    if (type == "POINT") {
      if (!s.GetIsReadPoints()) continue;
      if (!p.text(8, layer, true) || !p.required(10, x1) || !p.required(20, y1)) continue;
      z1 = p.flt(30, 0);
      points->Add(Make<TDXFPoint>(tagOf(layer, planExtrusion, p.visible()), x1, y1, z1));
    } else if (type == "LINE") {
      if (!s.GetIsReadLines()) continue;
      if (!p.text(8, layer, true) || !p.required(10, x1) || !p.required(20, y1) || !p.required(11, x2) ||
          !p.required(21, y2))
        continue;
      z1 = p.flt(30, 0), z2 = p.flt(31, 0);
      lines->Add(Make<TDXFLine>(tagOf(layer, planExtrusion, p.visible()), x1, y1, z1, x2, y2, z2));
    } else if (type == "LWPOLYLINE") {
      if (!s.GetIsReadLWPolylines()) continue;
      std::vector<double> xs, ys;
      for (int32_t i = child.Base(); i < child.Base() + child.Count(); ++i) {
        const int32_t code = child.Store().Code(i);
        if (code == 10) xs.push_back(DXFStrToFloat(child.Store().Value(i)));
        if (code == 20) ys.push_back(DXFStrToFloat(child.Store().Value(i)));
      }
      if (xs.size() != ys.size()) continue;  // this one is broken; the ones after it are read
      const bool isClosed = (p.integer(70, 0) & 1) != 0;
      auto vertices = Make<TDXFVectorList>();
      vertices->Reserve(int32_t(xs.size() + (isClosed ? 1 : 0)));
      for (size_t i = 0; i < xs.size(); ++i) {
        double x = xs[i], y = ys[i], z = 0;
        axes.ToWorld(x, y, z);
        vertices->AddCoordinates(x, y, z);
      }
      if (isClosed) closeOutline(*vertices);
      layer = p.text(8);
      lwPolylines->Add(Make<TDXFPolyline>(tagOf(layer, planExtrusion, p.visible()), vertices));
    } else if (type == "POLYLINE") {
      if (!s.GetIsReadPolylines()) continue;
      // Flags of the polyline itself (its vertices have their own 70): 1 closed, 8 a 3D polyline in world
      // coordinates, 16 and 64 meshes, whose vertices are not an outline.
      const int32_t flags = own.integer(70, 0);
      const bool isWorld = (flags & (8 | 16 | 64)) != 0;
      auto vertices = Make<TDXFVectorList>();
      for (const TDXFNode vertex : child.Elements()) {
        if (vertex.TypeName() != "VERTEX") continue;
        const TPairs v{vertex};
        double x = v.flt(10, 0), y = v.flt(20, 0), z = v.flt(30, 0);
        if (!isWorld) axes.ToWorld(x, y, z);
        vertices->AddCoordinates(x, y, z);
      }
      if ((flags & 1) != 0 && (flags & (16 | 64)) == 0) closeOutline(*vertices);
      layer = p.text(8);
      polylines->Add(Make<TDXFPolyline>(tagOf(layer, planExtrusion, p.visible()), vertices));
    } else if (type == "CIRCLE") {
      if (!s.GetIsReadCircles()) continue;
      double r;
      if (!p.text(8, layer, true) || !p.required(10, x1) || !p.required(20, y1) || !p.required(40, r)) continue;
      z1 = p.flt(30, 0);
      axes.ToWorld(x1, y1, z1);
      circles->Add(Make<TDXFCircle>(tagOf(layer, planExtrusion, p.visible()), x1, y1, z1, r));
    } else if (type == "TEXT") {
      if (!s.GetIsReadTexts()) continue;
      std::string text;
      if (!p.text(1, text, true) || !p.text(8, layer, true) || !p.required(10, x1) || !p.required(20, y1)) continue;
      z1 = p.flt(30, 0);
      const double h = p.flt(40, 0);
      const double r = p.flt(50, 0) * M_PI / 180;
      const int32_t v = p.integer(73, 0);
      if (v == 2) x1 += std::sin(r) * h / 2, y1 -= std::cos(r) * h / 2;
      if (v == 3) x1 += std::sin(r) * h, y1 -= std::cos(r) * h;
      x2 = p.flt(11, NaN), y2 = p.flt(21, NaN), z2 = p.flt(31, NaN);
      if (std::isnan(x2) || std::isnan(y2) || std::isnan(z2)) x2 = x1 + std::cos(r), y2 = y1 + std::sin(r), z2 = z1;
      axes.ToWorld(x1, y1, z1);
      axes.ToWorld(x2, y2, z2);
      const std::string styleName = p.text(7);
      texts->Add(Make<TDXFText>(tagOf(layer, planExtrusion, p.visible()), styleName, FindStyle(styleName), x1, y1,
                                z1, x2, y2, z2, h, text));
    } else if (type == "MTEXT") {
      if (!s.GetIsReadMTexts()) continue;
      if (!p.text(8, layer, true) || !p.required(10, x1) || !p.required(20, y1)) continue;
      z1 = p.flt(30, 0);
      std::string raw;
      for (int32_t i = child.Base(); i < child.Base() + child.Count(); ++i)
        if (child.Store().Code(i) == 3) raw += child.Store().Value(i);
      raw += p.text(1, false);
      raw = DecodeUnicodeEscapes(raw);
      std::vector<TMTextTag> tags;
      const std::string text = RemoveMTextCodes(raw, &tags);
      double dx = p.flt(11, NaN), dy = p.flt(21, NaN), dz = p.flt(31, NaN);
      if (std::isnan(dx) || std::isnan(dy) || std::isnan(dz)) dx = 1, dy = 0, dz = 0;
      double w = p.flt(41, 0);
      if (std::fabs(w) <= 1e-12) w = 1;
      double h = p.flt(40, 0);
      try {
        MTextHeightCode(tags, h, h);
      } catch (const EDXFConvertError& e) {
        throw EDXFConvertError(fmt::format("Строка {}: {}", TKeyStore::LineOf(child.Base() - 1), e.what()));
      }
      const int32_t attach = p.integer(71, 1);
      if (attach >= 1 && attach <= 3) x1 += h * dy, y1 -= h * dx;
      if (attach >= 4 && attach <= 6) x1 += h / 2 * dy, y1 -= h / 2 * dx;
      const std::string styleName = p.text(7);
      mTexts->Add(Make<TDXFText>(tagOf(layer, planExtrusion, p.visible()), styleName, FindStyle(styleName), x1, y1,
                                 z1, x1 + dx * w, y1 + dy * w, z1 + dz * w, h, text));
    } else if (type == "SOLID") {
      if (!s.GetIsReadSolids()) continue;
      if (!p.text(8, layer, true)) continue;
      const auto c1 = corner(p, 10, axes), c2 = corner(p, 11, axes), c3 = corner(p, 12, axes);
      if (!c1 || !c2 || !c3) continue;  // not a figure
      auto c4 = corner(p, 13, axes);
      if (!c4) c4 = c3->Clone();  // a triangle
      int32_t color = p.integer(62, 0);
      const auto layerObject = FindLayer(layer);
      if (color == 0 && Block) color = Block->GetColorNumber();
      if ((color == 0 || color == 256) && layerObject) color = layerObject->GetColorNumber();
      solids->Add(Make<TDXFSolid>(tagOf(layer, planExtrusion, p.visible()), color, c1, c2, c3, c4));
    } else if (type == "INSERT") {
      if (!s.GetIsReadInserts()) continue;
      std::string blockName;
      if (!p.text(2, blockName, true)) continue;
      IPtr<IDXFVector> at = p.vector(10, 0, 0, 0), scale = p.vector(41, 1, 1, 1, 1);
      if (axes.IsMirrored() && at && scale) {
        // Mirrored: the block's copies turn the same way and are mirrored in X, about the mirrored insertion point.
        double x = at->GetX(), y = at->GetY(), z = at->GetZ();
        axes.ToWorld(x, y, z);
        at = Make<TDXFVector>(x, y, z);
        scale = Make<TDXFVector>(-scale->GetX(), scale->GetY(), -scale->GetZ());
      }
      auto insert = Make<TDXFInsert>(blockName, planExtrusion, at, scale, p.flt(50, 0), p.flt(44, 0), p.flt(45, 0),
                                     p.integer(70, 1), p.integer(71, 1));
      inserts->Add(insert);
    }
  }
  G->SetPointList(points);
  G->SetLineList(lines);
  G->SetLWPolylineList(lwPolylines);
  G->SetPolylineList(polylines);
  G->SetCircleList(circles);
  G->SetTextList(texts);
  G->SetMTextList(mTexts);
  G->SetSolidList(solids);
  G->SetInsertList(inserts);
}

// ---- Flattening ----

void TDXFData::spend(int64_t Amount) {
  FBudget -= Amount;
  if (FBudget < 0)
    throw common::Exception(fmt::format(
        "Чертёж слишком велик: вставки блоков дают больше {} объектов, вершин и ячеек массивов", FlattenBudget));
}

namespace {
template <class IList>
int64_t countOf(const IPtr<IList>& List) {
  return List ? List->GetCount() : 0;
}
int64_t verticesOf(const IPtr<IDXFPolylineList>& List) {
  int64_t n = 0;
  for (int32_t i = 0; List && i < List->GetCount(); ++i)
    if (const auto vertices = List->GetItem(i)->GetPointList()) n += vertices->GetCount();
  return n;
}
}  // namespace

TDXFData::TCost TDXFData::costOf(const IPtr<IDXFGeometry>& Src, int32_t Depth,
                                 std::unordered_map<IDXFBlock*, TCost>& Known) {
  const int64_t limit = FlattenBudget + 1, memoryLimit = ExpansionMemory + 1;
  // a + b * c, saturated at Limit (all of them at least 0)
  auto addProduct = [](int64_t a, int64_t b, int64_t c, int64_t Limit) {
    return (b > Limit || (b > 0 && c > Limit / b)) ? Limit : std::min(Limit, a + b * c);
  };
  const int64_t lists[8] = {countOf(Src->GetPointList()),      countOf(Src->GetLineList()),
                            countOf(Src->GetLWPolylineList()), countOf(Src->GetPolylineList()),
                            countOf(Src->GetCircleList()),     countOf(Src->GetTextList()),
                            countOf(Src->GetMTextList()),      countOf(Src->GetSolidList())};
  int64_t entities = 0;
  for (const int64_t n : lists) entities += n;
  const int64_t vertices = verticesOf(Src->GetLWPolylineList()) + verticesOf(Src->GetPolylineList());
  TCost cost{entities + vertices, addProduct(addProduct(0, entities, EntityBytes, memoryLimit), vertices, VertexBytes,
                                             memoryLimit)};
  for (int k = 0; k < 8; ++k) cost.Lists[k] = std::min(lists[k], limit);
  int64_t expansion = 0;  // the memory of the copies the insertions of this level make
  const auto inserts = Src->GetInsertList();
  for (int32_t i = 0; inserts && i < inserts->GetCount() && cost.Items < limit; ++i) {
    const auto insert = inserts->GetItem(i);
    const auto block = FindBlock(insert->GetBlockName());
    if (!block || !insert->GetInsertionPoint() || !insert->GetScaleFactor() || !block->GetBasePoint()) continue;
    const int64_t cols = insert->GetColCount(), rows = insert->GetRowCount();
    if (cols < 1 || rows < 1) continue;
    if (Depth >= MaxInsertDepth)
      throw common::Exception(
          fmt::format("Вставки блоков вложены глубже {} уровней (блок «{}»)", MaxInsertDepth, block->GetName()));
    auto known = Known.find(block.get());
    if (known != Known.end() && known->second.Items < 0)
      throw common::Exception(fmt::format("Блок «{}» вставляет сам себя", block->GetName()));
    if (known == Known.end()) {
      Known[block.get()] = TCost{-1, -1};  // being counted: meeting it again means it inserts itself
      const TCost inner = costOf(block, Depth + 1, Known);
      known = Known.insert_or_assign(block.get(), inner).first;
    }
    const int64_t cells = addProduct(0, cols, rows, limit);
    cost.Items = addProduct(cost.Items, cells, known->second.Items + 1, limit);
    for (int k = 0; k < 8; ++k) cost.Lists[k] = addProduct(cost.Lists[k], cells, known->second.Lists[k], limit);
    expansion = addProduct(expansion, cells, known->second.Bytes, memoryLimit);
    if (expansion > ExpansionMemory)
      throw common::Exception(fmt::format(
          "Чертёж слишком велик: вставки блока «{}» заняли бы больше 1 ГБ памяти", block->GetName()));
  }
  cost.Bytes = std::min(memoryLimit, cost.Bytes + expansion);
  cost.Items = std::min(cost.Items, limit);
  return cost;
}

void TDXFData::flatten(const IPtr<IDXFGeometry>& Dest, const IPtr<IDXFGeometry>& Src,
                       const IPtr<IDXFBlockTransformation>& Chain, double dX, double dY, int32_t Depth) {
  if (!Dest || !Src) return;
  // The drawing's own entities stay where they are: the flat geometry takes them as they are, without a copy
  // (a large drawing would otherwise be held twice). Inserted ones are copies moved into place; the copies of
  // entities that share a tag share one copy of it.
  const bool isInPlace = !Chain && dX == 0 && dY == 0;
  auto move = [&](double& x, double& y, double& z) {
    x += dX, y += dY;
    if (Chain) TransformByChain(Chain, x, y, z, x, y, z);
  };
  auto moveVector = [&](const IPtr<IDXFVector>& v) {
    if (!v) return;
    double x = v->GetX(), y = v->GetY(), z = v->GetZ();
    move(x, y, z);
    v->SetX(x), v->SetY(y), v->SetZ(z);
  };
  auto moveLine = [&](IDXFLine& l) {
    double x = l.GetX1(), y = l.GetY1(), z = l.GetZ1();
    move(x, y, z);
    l.SetX1(x), l.SetY1(y), l.SetZ1(z);
    x = l.GetX2(), y = l.GetY2(), z = l.GetZ2();
    move(x, y, z);
    l.SetX2(x), l.SetY2(y), l.SetZ2(z);
  };
  auto movePoint = [&](IDXFPoint& p) {
    double x = p.GetX(), y = p.GetY(), z = p.GetZ();
    move(x, y, z);
    p.SetX(x), p.SetY(y), p.SetZ(z);
  };
  auto copyPolylines = [&](const IPtr<IDXFPolylineList>& From, const IPtr<IDXFPolylineList>& To) {
    if (!From) return;
    for (int32_t i = 0; i < From->GetCount(); ++i) {
      if (isInPlace) {
        const auto vertices = From->GetItem(i)->GetPointList();
        spend(1 + (vertices ? vertices->GetCount() : 0));
        To->Add(From->GetItem(i));
        continue;
      }
      const auto original = From->GetItem(i);
      auto c = original->Clone();
      FCloneTags.Apply(*original, *c);
      const auto vertices = c->GetPointList();
      const int32_t n = vertices ? vertices->GetCount() : 0;
      spend(1 + n);
      for (int32_t k = 0; k < n; ++k) {
        double x, y, z;
        VertexAt(*vertices, k, x, y, z);
        move(x, y, z);
        SetVertexAt(*vertices, k, x, y, z);
      }
      To->Add(c);
    }
  };
  // Each entity of From cloned, its points moved, appended to To.
  auto copyAll = [&](const auto& From, const auto& To, auto Clone, auto Move) {
    if (!From) return;
    for (int32_t i = 0; i < From->GetCount(); ++i) {
      spend(1);
      if (isInPlace) {
        To->Add(From->GetItem(i));
        continue;
      }
      const auto original = From->GetItem(i);
      auto c = Clone(original);
      FCloneTags.Apply(*original, *c);
      Move(*c);
      To->Add(c);
    }
  };
  auto moveSolid = [&](IDXFSolid& c) {
    moveVector(c.GetPoint1()), moveVector(c.GetPoint2()), moveVector(c.GetPoint3()), moveVector(c.GetPoint4());
  };

  copyAll(Src->GetPointList(), Dest->GetPointList(), [](const auto& e) { return e->Clone(); }, movePoint);
  copyAll(Src->GetLineList(), Dest->GetLineList(), [](const auto& e) { return e->Clone(); }, moveLine);
  copyPolylines(Src->GetLWPolylineList(), Dest->GetLWPolylineList());
  copyPolylines(Src->GetPolylineList(), Dest->GetPolylineList());
  copyAll(Src->GetCircleList(), Dest->GetCircleList(), [](const auto& e) { return e->CloneCircle(); }, movePoint);
  copyAll(Src->GetTextList(), Dest->GetTextList(), [](const auto& e) { return e->CloneText(); }, moveLine);
  copyAll(Src->GetMTextList(), Dest->GetMTextList(), [](const auto& e) { return e->CloneText(); }, moveLine);
  copyAll(Src->GetSolidList(), Dest->GetSolidList(), [](const auto& e) { return e->Clone(); }, moveSolid);

  const auto inserts = Src->GetInsertList();
  if (!inserts) return;
  for (int32_t i = 0; i < inserts->GetCount(); ++i) {
    const auto insert = inserts->GetItem(i);
    const auto block = FindBlock(insert->GetBlockName());
    if (!block) continue;
    const auto insertionPoint = insert->GetInsertionPoint();
    const auto scale = insert->GetScaleFactor();
    const auto base = block->GetBasePoint();
    if (!insertionPoint || !scale || !base) continue;  // the transformation cannot be made
    const int64_t cols = insert->GetColCount(), rows = insert->GetRowCount();
    if (cols < 1 || rows < 1) continue;
    spend(cols * rows);
    for (const IDXFBlock* b : FExpanding)
      if (b == block.get())
        throw common::Exception(fmt::format("Блок «{}» вставляет сам себя", block->GetName()));
    if (Depth >= MaxInsertDepth)
      throw common::Exception(
          fmt::format("Вставки блоков вложены глубже {} уровней (блок «{}»)", MaxInsertDepth, block->GetName()));
    // The enclosing array's offset moves this insertion too, so its copies follow the array.
    auto placed = insertionPoint;
    if (dX != 0 || dY != 0)
      placed = Make<TDXFVector>(insertionPoint->GetX() + dX, insertionPoint->GetY() + dY, insertionPoint->GetZ());
    auto link = Make<TDXFBlockTransformation>(placed, base, scale, insert->GetRotationAngle(), Chain);
    FExpanding.push_back(block.get());
    for (int64_t col = 0; col < cols; ++col)
      for (int64_t row = 0; row < rows; ++row)
        flatten(Dest, block, link, double(col) * insert->GetColSpacing(), double(row) * insert->GetRowSpacing(),
                Depth + 1);
    FExpanding.pop_back();
  }
}

}  // namespace dxf
