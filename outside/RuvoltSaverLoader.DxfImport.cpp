#include "RuvoltSaverLoader.DxfImport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

#include "Cadrin.Interfaces.h"
#include "Common.DLL.Loader.h"
#include "Common.Notifier.h"

namespace outside {

using common::IPtr;

namespace {

using TCreateCadrinProc = void (*)(dxf::ICadrin** Result);

std::string& readerLibrary() {
  static std::string path;
  return path;
}

// A failure of the import with its text for the user.
struct TImportError {
  std::string Text;
};

// The reader library's object through the module's loader, which must not end the program here: a missing
// library or export is the loader's text.
IPtr<dxf::ICadrin> createCadrin() {
  const std::string path =
      readerLibrary().empty() ? common::ProgramFolder() + "/Cadrin.so" : readerLibrary();
  common::TDLLLoader& loader = common::DLLLoader();
  const bool wasFatal = loader.GetIsShowExceptions();
  loader.SetIsShowExceptions(false);
  void* proc = loader.LoadProc(path, "CreateCadrin");
  const std::string error = loader.GetLastErrorText();
  loader.SetIsShowExceptions(wasFatal);
  if (!proc) throw TImportError{error};
  dxf::ICadrin* raw = nullptr;
  reinterpret_cast<TCreateCadrinProc>(proc)(&raw);
  auto result = IPtr<dxf::ICadrin>::Adopt(raw);
  if (!result) throw TImportError{fmt::format("Библиотека {} не создала читателя DXF", path)};
  return result;
}

// Metres per drawing unit, as a multiplier and a divisor so that the usual units convert exactly
// (1000 mm give 1 m).
struct TUnitScale {
  double Mul = 1;
  double Div = 1000;
  double operator()(double Value) const { return Value * Mul / Div; }
};

// $INSUNITS: 1 inches, 2 feet, 4 millimetres, 5 centimetres, 6 metres. None, unitless (0) and every other code:
// millimetres, the unit of building drawings.
TUnitScale unitScale(const IPtr<dxf::IDXFHeader>& Header) {
  int32_t code = 0;
  if (const auto var = Header ? Header->GetVarByName("$INSUNITS") : nullptr)
    if (const auto key = var->GetKeyByGroupCode(70)) {
      try {
        code = key->AsInteger();
      } catch (...) {
        code = 0;  // not a number: as if none were given
      }
    }
  switch (code) {
    case 1: return {254, 10000};
    case 2: return {3048, 10000};
    case 5: return {1, 100};
    case 6: return {1, 1};
    default: return {1, 1000};
  }
}

bool isFinite(double Value) { return std::isfinite(Value); }

// What one drawing layer contributes, by the elements of the Ext geometry.
struct TLayerParts {
  std::string Name;
  std::vector<int32_t> FreePoints;  // indices in the Ext point list
  std::vector<IPtr<dxf::IExtLine>> Lines;
  std::vector<IPtr<dxf::IDXFCircle>> Circles;
  std::vector<IPtr<dxf::IDXFText>> Texts;
  std::vector<IPtr<dxf::IExtPolyline>> Polygons;
  bool IsEmpty() const {
    return FreePoints.empty() && Lines.empty() && Circles.empty() && Texts.empty() && Polygons.empty();
  }
};

// The Ext geometry sorted into layers: the drawing's layer table first, in its order, then the layers that only
// entities name, in the order they are met.
class TLayerSorter {
 public:
  TLayerSorter(const IPtr<dxf::IDXFLayerList>& Table, bool AIsShowInvisible) : FIsShowInvisible(AIsShowInvisible) {
    if (Table)
      for (int32_t i = 0; i < Table->GetCount(); ++i) Of(Table->GetItem(i)->GetName());
  }

  // The layer of an element that is to be imported; nil for one left out.
  TLayerParts* Take(const IPtr<dxf::IDXFObjectOfLayer>& Element) {
    if (!Element || (!FIsShowInvisible && !Element->GetIsVisible())) return nullptr;
    return &Of(Element->GetLayerName());
  }

  std::vector<TLayerParts>& Layers() { return FLayers; }

 private:
  TLayerParts& Of(const std::string& Name) {
    const auto [it, isNew] = FIndex.try_emplace(Name, FLayers.size());
    if (isNew) FLayers.push_back(TLayerParts{Name, {}, {}, {}, {}, {}});
    return FLayers[it->second];
  }

  bool FIsShowInvisible;
  std::vector<TLayerParts> FLayers;
  std::unordered_map<std::string, size_t> FIndex;
};

std::vector<TLayerParts> sortIntoLayers(const IPtr<dxf::IDXFLayerList>& Table, const IPtr<dxf::IExtGeometry>& Ext,
                                        bool IsShowInvisible) {
  TLayerSorter sorter(Table, IsShowInvisible);
  const auto points = Ext->GetPointList();
  const auto lines = Ext->GetLineList();
  // A point is free when no imported segment ends in it.
  std::vector<bool> isLineEnd(static_cast<size_t>(points->GetCount()), false);
  std::vector<IPtr<dxf::IExtLine>> taken;
  for (int32_t i = 0; i < lines->GetCount(); ++i) {
    const auto line = lines->GetItem(i);
    if (TLayerParts* layer = sorter.Take(line)) {
      // Touching the ends checks the indices against the point list.
      points->GetItem(line->GetPoint1Index());
      points->GetItem(line->GetPoint2Index());
      layer->Lines.push_back(line);
      isLineEnd[static_cast<size_t>(line->GetPoint1Index())] = true;
      isLineEnd[static_cast<size_t>(line->GetPoint2Index())] = true;
    }
  }
  for (int32_t i = 0; i < points->GetCount(); ++i)
    if (!isLineEnd[static_cast<size_t>(i)])
      if (TLayerParts* layer = sorter.Take(points->GetItem(i))) layer->FreePoints.push_back(i);
  const auto circles = Ext->GetCircleList();
  for (int32_t i = 0; i < circles->GetCount(); ++i)
    if (TLayerParts* layer = sorter.Take(circles->GetItem(i))) layer->Circles.push_back(circles->GetItem(i));
  const auto texts = Ext->GetTextList();
  for (int32_t i = 0; i < texts->GetCount(); ++i)
    if (TLayerParts* layer = sorter.Take(texts->GetItem(i))) layer->Texts.push_back(texts->GetItem(i));
  const auto polygons = Ext->GetPolylineList();
  for (int32_t i = 0; i < polygons->GetCount(); ++i)
    if (TLayerParts* layer = sorter.Take(polygons->GetItem(i))) layer->Polygons.push_back(polygons->GetItem(i));
  std::vector<TLayerParts> result = std::move(sorter.Layers());
  std::erase_if(result, [](const TLayerParts& l) { return l.IsEmpty(); });
  return result;
}

// Fills one underlay layer. Elements with a coordinate that is not a finite number are left out: they cannot be
// drawn, and the project file could not hold them.
class TLayerFiller {
 public:
  TLayerFiller(const IPtr<core::IAuxGeometry>& ALayer, const IPtr<dxf::IDXFPointList>& APoints, TUnitScale AScale)
      : FLayer(ALayer), FPoints(APoints), FScale(AScale) {}

  void Fill(const TLayerParts& Parts) {
    FLayer->SetName(Parts.Name);
    const auto points = FLayer->GetPoints();
    for (int32_t index : Parts.FreePoints) {
      double x, y;
      if (Place(index, x, y)) points->AddNew(x, y);
    }
    const auto lines = FLayer->GetLines();
    for (const auto& line : Parts.Lines) {
      const IPtr<common::IKVPoint> p1 = Point(line->GetPoint1Index()), p2 = Point(line->GetPoint2Index());
      if (p1 && p2) lines->AddNew(p1, p2, false);
    }
    const auto circles = FLayer->GetCircles();
    for (const auto& c : Parts.Circles) {
      const double x = FScale(c->GetX()), y = FScale(c->GetY()), r = FScale(c->GetR());
      if (isFinite(x) && isFinite(y) && isFinite(r)) circles->AddNew(x, y, r);
    }
    const auto texts = FLayer->GetTexts();
    for (const auto& t : Parts.Texts) {
      const double x = FScale(t->GetX1()), y = FScale(t->GetY1());
      if (!isFinite(x) || !isFinite(y)) continue;
      // The second point lies 1 m from the first along the baseline.
      double angle = std::atan2(t->GetY2() - t->GetY1(), t->GetX2() - t->GetX1());
      if (!isFinite(angle)) angle = 0;
      double height = FScale(t->GetTextHeight());
      if (!isFinite(height)) height = 0;
      texts->AddNew(x, y, x + std::cos(angle), y + std::sin(angle), height, t->GetText());
    }
    const auto polygons = FLayer->GetPolygons();
    for (const auto& p : Parts.Polygons) {
      const auto corners = p->GetPointList();
      std::vector<std::pair<double, double>> outline;
      bool isFiniteOutline = bool(corners);
      for (int32_t i = 0; isFiniteOutline && i < corners->GetCount(); ++i) {
        const auto v = corners->GetItem(i);
        isFiniteOutline = v && isFinite(FScale(v->GetX())) && isFinite(FScale(v->GetY()));
        if (isFiniteOutline) outline.emplace_back(FScale(v->GetX()), FScale(v->GetY()));
      }
      if (!isFiniteOutline || outline.empty()) continue;
      const auto polygon = polygons->AddNew();
      polygon->SetFillColor(p->GetFillColor());
      polygon->SetIsAllowSelfCrossing(true);
      const auto vertices = polygon->GetPoints();
      for (const auto& [x, y] : outline) vertices->AddNew(x, y);
    }
    FLayer->Refresh();
  }

 private:
  bool Place(int32_t Index, double& X, double& Y) {
    const auto p = FPoints->GetItem(Index);
    X = FScale(p->GetX());
    Y = FScale(p->GetY());
    return isFinite(X) && isFinite(Y);
  }
  // The layer's one point object for an Ext point: segments that share an index share the object.
  IPtr<common::IKVPoint> Point(int32_t Index) {
    const auto [it, isNew] = FMade.try_emplace(Index);
    if (isNew) {
      double x, y;
      if (Place(Index, x, y)) it->second = FLayer->GetPoints()->CreateNew(x, y);
    }
    return it->second;
  }

  IPtr<core::IAuxGeometry> FLayer;
  IPtr<dxf::IDXFPointList> FPoints;
  TUnitScale FScale;
  std::unordered_map<int32_t, IPtr<common::IKVPoint>> FMade;
};

// The ID the collection would give the group: one more than the greatest it holds.
int32_t nextGroupID(const IPtr<core::IAuxGeometryCollection>& Groups) {
  int32_t result = 0;
  for (int32_t i = 0; i < Groups->GetCount(); ++i) result = std::max(result, Groups->GetItem(i)->GetID());
  if (result == std::numeric_limits<int32_t>::max()) throw TImportError{"в списке подложек не осталось свободных ID"};
  return result + 1;
}

void importDxf(const IPtr<core::IRuvoltProject>& Project, const std::string& FileName) {
  if (!Project) throw TImportError{"нет проекта"};
  const IPtr<dxf::ICadrin> cadrin = createCadrin();
  // Only the Ext geometry, the layer table and the units outlive the reading: the reader's text, pairs and
  // element tree and the entities as read go before the import builds its own objects.
  IPtr<dxf::IExtGeometry> ext;
  IPtr<dxf::IDXFLayerList> layerTable;
  TUnitScale scale;
  {
    const IPtr<dxf::IDXFReader> reader = cadrin->CreateReader();
    if (!reader->Open(FileName)) throw TImportError{reader->GetLastErrorText()};
    const IPtr<dxf::IDXFData> data = reader->GetData();
    ext = data->GetExtGeometry();
    layerTable = data->GetLayerList();
    scale = unitScale(data->GetHeader());
  }
  ext->DeleteDuplicates();
  const bool isShowInvisible = Project->GetSettings()->GetDXF()->GetIsShowInvisible();
  const std::vector<TLayerParts> layers = sortIntoLayers(layerTable, ext, isShowInvisible);

  const IPtr<core::IAuxGeometryCollection> groups = Project->GetAuxData()->GetGeometryCollection();
  IPtr<core::IAuxGeometryGroup> group;
  {
    // Built as the user's objects would be, with the project's notifier, but heard by nobody.
    common::TNotifierLock lock(groups->GetNotifier());
    group = groups->CreateNew();
    if (const auto named = common::Supports<common::IModelObject>(group))
      named->SetName(std::filesystem::path(FileName).stem().string());
    for (const TLayerParts& parts : layers) {
      const IPtr<core::IAuxGeometry> layer = group->CreateNew();
      TLayerFiller(layer, ext->GetPointList(), scale).Fill(parts);
      const bool isEmpty = layer->GetPoints()->GetCount() == 0 && layer->GetLines()->GetCount() == 0 &&
                           layer->GetCircles()->GetCount() == 0 && layer->GetTexts()->GetCount() == 0 &&
                           layer->GetPolygons()->GetCount() == 0;
      if (!isEmpty) group->Add(layer);
    }
    if (group->GetCount() == 0) throw TImportError{DxfNothingToImportText};
    group->Refresh();
    group->SetID(nextGroupID(groups));
    lock.Unlock(false);
  }
  groups->Add(group);
}

}  // namespace

bool IsDxfFileName(const std::string& FileName) {
  static const std::string ext = ".dxf";
  if (FileName.size() < ext.size()) return false;
  return std::equal(ext.begin(), ext.end(), FileName.end() - static_cast<std::ptrdiff_t>(ext.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

void SetDxfReaderLibraryForTests(const std::string& Path) { readerLibrary() = Path; }

std::string ImportDxf(const IPtr<core::IRuvoltProject>& Project, const std::string& FileName) {
  std::string reason;
  try {
    importDxf(Project, FileName);
    return {};
  } catch (const TImportError& e) {
    if (e.Text == DxfNothingToImportText) return e.Text;
    reason = e.Text;
  } catch (const std::bad_alloc&) {
    reason = "не хватило памяти";
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "неизвестная ошибка";
  }
  return fmt::format("Не удалось импортировать чертёж «{}»: {}.", FileName, reason);
}

}  // namespace outside
