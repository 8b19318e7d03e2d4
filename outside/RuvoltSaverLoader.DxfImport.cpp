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

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Cadrin.Interfaces.h"
#include "Common.DLL.Loader.h"
#include "Common.Notifier.h"
#include "Unit_CommonExceptions.h"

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

// $INSUNITS: 1 inches, 2 feet, 4 millimetres, 5 centimetres, 6 metres, 7 kilometres, 14 decimetres. None, unitless
// (0) and every other code name no unit the import knows: the asker, or millimetres, the unit of building
// drawings, decides.
struct TInsUnits {
  int32_t Code = 0;  // -1: a value that is no integer
  std::string Text;  // as written without the spaces around it; empty for none and for unitless
};

TInsUnits insUnits(const IPtr<dxf::IDXFHeader>& Header) {
  TInsUnits units;
  const auto var = Header ? Header->GetVarByName("$INSUNITS") : nullptr;
  const auto key = var ? var->GetKeyByGroupCode(70) : nullptr;
  if (!key) return units;
  std::string text = key->GetValue();
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.back())) text.pop_back();
  text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
  try {
    units.Code = key->AsInteger();
  } catch (...) {
    units.Code = -1;
  }
  if (units.Code != 0) units.Text = text;
  return units;
}

bool isKnownUnit(int32_t Code) { return Code == 1 || Code == 2 || (Code >= 4 && Code <= 7) || Code == 14; }

TUnitScale unitScale(int32_t Code) {
  switch (Code) {
    case 1: return {254, 10000};
    case 2: return {3048, 10000};
    case 5: return {1, 100};
    case 6: return {1, 1};
    case 7: return {1000, 1};
    case 14: return {1, 10};
    default: return {1, 1000};
  }
}

// The unit of a drawing that names none the import knows (Units as the asker takes it): the asker's choice, or
// millimetres without one; Note says which.
TUnitScale unknownUnitScale(const std::string& FileName, const std::string& Units,
                            const IPtr<core::IDrawingUnitAsker>& Asker, std::string& Note) {
  const std::string name = std::filesystem::path(FileName).filename().string();
  core::TDrawingUnit unit = core::duMillimetres;
  if (Asker) {
    unit = Asker->AskDrawingUnit(FileName, Units);
    if (unit == core::duNone) throw TImportError{DxfImportCancelledText};
  }
  const bool isMetres = unit == core::duMetres;
  Note = fmt::format("{}: {} в {}.", core::DrawingUnitText(name, Units),
                     Asker ? "по выбору пользователя он прочитан" : "он прочитан", isMetres ? "метрах" : "миллиметрах");
  return unitScale(isMetres ? core::duMetres : core::duMillimetres);
}

bool isFinite(double Value) { return std::isfinite(Value); }

// The elements of the Ext geometry as plain values in drawing units, so that the Ext geometry can go before the
// project's objects are made (a large drawing would otherwise hold both at once).
struct TCirclePart {
  double X, Y, R;
};
struct TTextPart {
  double X1, Y1, X2, Y2, Height;
  std::string Text;
};
struct TPolygonPart {
  uint32_t FillColor = 0;
  // False when the outline or one of its corners is unassigned.
  bool IsWhole = true;
  std::vector<std::pair<double, double>> Corners;
};

// What one drawing layer contributes, by the elements of the Ext geometry.
struct TLayerParts {
  std::string Name;
  std::vector<int32_t> FreePoints;  // indices in the Ext point list
  std::vector<std::pair<int32_t, int32_t>> Lines;  // the same, of the segment's ends
  std::vector<TCirclePart> Circles;
  std::vector<TTextPart> Texts;
  std::vector<TPolygonPart> Polygons;
  bool IsEmpty() const {
    return FreePoints.empty() && Lines.empty() && Circles.empty() && Texts.empty() && Polygons.empty();
  }
};

// The layers and the coordinates of the Ext point list.
struct TSortedDrawing {
  std::vector<TLayerParts> Layers;
  std::vector<std::pair<double, double>> Points;
};

// The Ext geometry sorted into layers: the drawing's layer table first, in its order, then the layers that only
// entities name, in the order they are met.
class TLayerSorter {
 public:
  TLayerSorter(const IPtr<dxf::IDXFLayerList>& Table, bool AIsShowInvisible) : FIsShowInvisible(AIsShowInvisible) {
    if (!Table) return;
    // Made at the table's size: grown by doubling, the layers of a drawing of many would take up to twice their
    // room, and three times it while they move.
    FLayers.reserve(size_t(Table->GetCount()));
    FIndex.reserve(size_t(Table->GetCount()));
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

// The circles and texts of the flat geometry, taken out of it before the Ext geometry is made, so that the Ext
// geometry does not copy them: texts first, then multiline texts, as the Ext geometry would list them.
struct TTakenEntities {
  std::vector<IPtr<dxf::IDXFCircle>> Circles;
  std::vector<IPtr<dxf::IDXFText>> Texts;
};

TTakenEntities takeCirclesAndTexts(const IPtr<dxf::IDXFGeometry>& Flat) {
  TTakenEntities result;
  if (const auto circles = Flat->GetCircleList()) {
    result.Circles = circles->ToArray();
    circles->Clear();
  }
  for (const auto& texts : {Flat->GetTextList(), Flat->GetMTextList()}) {
    if (!texts) continue;
    const auto items = texts->ToArray();
    result.Texts.insert(result.Texts.end(), items.begin(), items.end());
    texts->Clear();
  }
  return result;
}

TSortedDrawing sortIntoLayers(const IPtr<dxf::IDXFLayerList>& Table, const IPtr<dxf::IExtGeometry>& Ext,
                              TTakenEntities Taken, bool IsShowInvisible) {
  TLayerSorter sorter(Table, IsShowInvisible);
  TSortedDrawing result;
  const auto points = Ext->GetPointList();
  const auto lines = Ext->GetLineList();
  const int32_t pointCount = points->GetCount();
  // A point is free when no imported segment ends in it.
  std::vector<bool> isLineEnd(static_cast<size_t>(pointCount), false);
  for (int32_t i = 0; i < lines->GetCount(); ++i) {
    const auto line = lines->GetItem(i);
    if (TLayerParts* layer = sorter.Take(line)) {
      const int32_t a = line->GetPoint1Index(), b = line->GetPoint2Index();
      if (a < 0 || a >= pointCount || b < 0 || b >= pointCount) throw common::EArgumentOutOfRangeException();
      layer->Lines.emplace_back(a, b);
      isLineEnd[static_cast<size_t>(a)] = true;
      isLineEnd[static_cast<size_t>(b)] = true;
    }
  }
  result.Points.reserve(static_cast<size_t>(pointCount));
  for (int32_t i = 0; i < pointCount; ++i) {
    const auto point = points->GetItem(i);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    result.Points.emplace_back(point ? point->GetX() : nan, point ? point->GetY() : nan);
    if (!isLineEnd[static_cast<size_t>(i)])
      if (TLayerParts* layer = sorter.Take(point)) layer->FreePoints.push_back(i);
  }
  // Each circle and text lets go of its object once its values are taken.
  for (IPtr<dxf::IDXFCircle>& c : Taken.Circles) {
    if (TLayerParts* layer = c ? sorter.Take(c) : nullptr) layer->Circles.push_back({c->GetX(), c->GetY(), c->GetR()});
    c = nullptr;
  }
  for (IPtr<dxf::IDXFText>& t : Taken.Texts) {
    if (TLayerParts* layer = t ? sorter.Take(t) : nullptr)
      layer->Texts.push_back({t->GetX1(), t->GetY1(), t->GetX2(), t->GetY2(), t->GetTextHeight(), t->GetText()});
    t = nullptr;
  }
  const auto polygons = Ext->GetPolylineList();
  for (int32_t i = 0; i < polygons->GetCount(); ++i) {
    const auto p = polygons->GetItem(i);
    TLayerParts* layer = sorter.Take(p);
    if (!layer) continue;
    TPolygonPart polygon;
    polygon.FillColor = p->GetFillColor();
    const auto corners = p->GetPointList();
    polygon.IsWhole = bool(corners);
    for (int32_t k = 0; polygon.IsWhole && k < corners->GetCount(); ++k) {
      const auto v = corners->GetItem(k);
      polygon.IsWhole = bool(v);
      if (v) polygon.Corners.emplace_back(v->GetX(), v->GetY());
    }
    layer->Polygons.push_back(std::move(polygon));
  }
  result.Layers = std::move(sorter.Layers());
  std::erase_if(result.Layers, [](const TLayerParts& l) { return l.IsEmpty(); });
  return result;
}

// The import builds the underlay under a lock of the project's notifier, so that nobody hears it, and the lock
// ends without a replay. The locked notifier still queues every event, each holding its sender, until then: for a
// drawing of a million elements that queue was the largest thing the import held. A nested lock starts a new batch
// and drops the queued one, so every few thousand elements one is taken and let go.
class TDroppedEvents {
 public:
  explicit TDroppedEvents(const IPtr<common::INotifier>& ANotifier) : FNotifier(ANotifier) {}
  // After each element added.
  void Added() {
    if (++FCount < Batch) return;
    FCount = 0;
    common::TNotifierLock drop(FNotifier);
  }

 private:
  static constexpr int32_t Batch = 4096;
  IPtr<common::INotifier> FNotifier;
  int32_t FCount = 0;
};

// Fills one underlay layer. Elements with a coordinate that is not a finite number are left out: they cannot be
// drawn, and the project file could not hold them.
class TLayerFiller {
 public:
  TLayerFiller(const IPtr<core::IAuxGeometry>& ALayer, const std::vector<std::pair<double, double>>& APoints,
               TUnitScale AScale, TDroppedEvents& AEvents)
      : FLayer(ALayer), FPoints(APoints), FScale(AScale), FEvents(AEvents) {}

  // Each kind of the parts is let go of once its objects are made, and the layer's point objects by Ext index
  // before the layer collects its points: a layer of a million elements would otherwise hold them through it.
  void Fill(TLayerParts& Parts) {
    FLayer->SetName(Parts.Name);
    const auto points = FLayer->GetPoints();
    for (int32_t index : Parts.FreePoints) {
      double x, y;
      if (Place(index, x, y)) points->AddNew(x, y);
      FEvents.Added();
    }
    release(Parts.FreePoints);
    const auto lines = FLayer->GetLines();
    for (const auto& [index1, index2] : Parts.Lines) {
      const IPtr<common::IKVPoint> p1 = Point(index1), p2 = Point(index2);
      if (p1 && p2) lines->AddNew(p1, p2, false);
      FEvents.Added();
    }
    release(Parts.Lines);
    release(FMade);
    const auto circles = FLayer->GetCircles();
    for (const auto& c : Parts.Circles) {
      const double x = FScale(c.X), y = FScale(c.Y), r = FScale(c.R);
      if (isFinite(x) && isFinite(y) && isFinite(r)) circles->AddNew(x, y, r);
      FEvents.Added();
    }
    release(Parts.Circles);
    const auto texts = FLayer->GetTexts();
    for (const auto& t : Parts.Texts) {
      const double x = FScale(t.X1), y = FScale(t.Y1);
      if (!isFinite(x) || !isFinite(y)) continue;
      // The second point lies one drawing unit from the first along the baseline, converted as every length
      // is: 1 m from it in a drawing in metres, 1 mm in one in millimetres (the underlay's frame holds both).
      double angle = std::atan2(t.Y2 - t.Y1, t.X2 - t.X1);
      if (!isFinite(angle)) angle = 0;
      double height = FScale(t.Height);
      if (!isFinite(height)) height = 0;
      const double unit = FScale(1);
      texts->AddNew(x, y, x + unit * std::cos(angle), y + unit * std::sin(angle), height, t.Text);
      FEvents.Added();
    }
    release(Parts.Texts);
    const auto polygons = FLayer->GetPolygons();
    for (const auto& p : Parts.Polygons) {
      std::vector<std::pair<double, double>> outline;
      bool isFiniteOutline = p.IsWhole;
      for (size_t i = 0; isFiniteOutline && i < p.Corners.size(); ++i) {
        const auto [cx, cy] = p.Corners[i];
        isFiniteOutline = isFinite(FScale(cx)) && isFinite(FScale(cy));
        if (isFiniteOutline) outline.emplace_back(FScale(cx), FScale(cy));
      }
      if (!isFiniteOutline || outline.empty()) continue;
      const auto polygon = polygons->AddNew();
      polygon->SetFillColor(p.FillColor);
      polygon->SetIsAllowSelfCrossing(true);
      const auto vertices = polygon->GetPoints();
      for (const auto& [x, y] : outline) {
        vertices->AddNew(x, y);
        FEvents.Added();
      }
    }
    release(Parts.Polygons);
    FLayer->Refresh();
  }

 private:
  template <class Container>
  static void release(Container& C) {
    Container().swap(C);
  }
  bool Place(int32_t Index, double& X, double& Y) {
    const auto [x, y] = FPoints.at(static_cast<size_t>(Index));
    X = FScale(x);
    Y = FScale(y);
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
  const std::vector<std::pair<double, double>>& FPoints;
  TUnitScale FScale;
  TDroppedEvents& FEvents;
  std::unordered_map<int32_t, IPtr<common::IKVPoint>> FMade;
};

// The memory the import may take beyond the reader's drawing: the Ext geometry, the plain values sorted into layers
// and the underlay's objects. The reader is bounded by its own limits; a drawing that is small as a file can still
// hold millions of elements (blocks inserted many times), and each becomes several objects here.
constexpr int64_t ImportMemory = int64_t(2) << 30;
// What one element of the flat drawing takes through the import at most, from the peaks that bench_dxf_read
// measures (BM_ImportMemory: about 440 bytes a short LINE, 510 a one-letter TEXT, 340 a polyline vertex) and the
// objects' sizes, with a quarter or more to spare: a free point, a LINE (two ends and a segment), a polyline vertex
// (a point and a segment), a circle, a text (and each byte of its string), a solid (an outline of four corners), a
// layer the elements use. A layer that holds something is an underlay layer with lists of its own: BM_ImportManyLayers
// measures 3 230 bytes a line on a layer of its own against 490 on a shared one, so 2 740 a layer.
constexpr int64_t PointBytes = 400, LineBytes = 600, VertexBytes = 500, CircleBytes = 400, TextBytes = 650,
                  SolidBytes = 1400, LayerBytes = 3600;

// Refuses, before anything is built, a drawing whose underlay would take more than ImportMemory.
void checkImportMemory(const IPtr<dxf::IDXFGeometry>& Flat, const IPtr<dxf::IDXFLayerList>& Table) {
  int64_t bytes = 0;
  std::unordered_map<std::string, bool> layers;  // the names the elements use
  const auto count = [](const auto& List) { return List ? int64_t(List->GetCount()) : 0; };
  const auto use = [&](const auto& List) {
    for (int32_t i = 0; List && i < List->GetCount(); ++i)
      if (const auto e = List->GetItem(i)) layers.try_emplace(e->GetLayerName(), true);
  };
  bytes += count(Flat->GetPointList()) * PointBytes + count(Flat->GetLineList()) * LineBytes +
           count(Flat->GetCircleList()) * CircleBytes + count(Flat->GetSolidList()) * SolidBytes;
  for (const auto& polylines : {Flat->GetLWPolylineList(), Flat->GetPolylineList()})
    for (int32_t i = 0; polylines && i < polylines->GetCount(); ++i)
      if (const auto p = polylines->GetItem(i))
        if (const auto vertices = p->GetPointList()) bytes += int64_t(vertices->GetCount()) * VertexBytes;
  for (const auto& texts : {Flat->GetTextList(), Flat->GetMTextList()})
    for (int32_t i = 0; texts && i < texts->GetCount(); ++i)
      if (const auto t = texts->GetItem(i)) bytes += TextBytes + int64_t(t->GetText().size());
  if (bytes <= ImportMemory) {
    use(Flat->GetPointList()), use(Flat->GetLineList()), use(Flat->GetLWPolylineList());
    use(Flat->GetPolylineList()), use(Flat->GetCircleList()), use(Flat->GetTextList());
    use(Flat->GetMTextList()), use(Flat->GetSolidList());
    bytes += int64_t(layers.size()) * LayerBytes + count(Table) * int64_t(sizeof(TLayerParts));
  }
  if (bytes > ImportMemory)
    throw TImportError{fmt::format("чертёж слишком велик для подложки: его элементы заняли бы около {:.1f} ГБ "
                                   "памяти, а импорт берёт не больше {} ГБ",
                                   double(bytes) / (1 << 30), ImportMemory >> 30)};
}

// Gives the pages of the heap that a finished stage freed back to the system. The allocator keeps them otherwise,
// in the middle of its heap, while the next stage's objects (the underlay's points and lines come from pools of
// their own) take fresh memory: the freed stages stayed in the process's size to the end of the import. Called only
// where a stage of many small objects ends: pages given back are faulted in again by the next stage that takes them.
void releaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The ID the collection would give the group: one more than the greatest it holds.
int32_t nextGroupID(const IPtr<core::IAuxGeometryCollection>& Groups) {
  int32_t result = 0;
  for (int32_t i = 0; i < Groups->GetCount(); ++i) result = std::max(result, Groups->GetItem(i)->GetID());
  if (result == std::numeric_limits<int32_t>::max()) throw TImportError{"в списке подложек не осталось свободных ID"};
  return result + 1;
}

void importDxf(const IPtr<core::IRuvoltProject>& Project, const std::string& FileName,
               const IPtr<core::IDrawingUnitAsker>& Asker, std::string& UnitNote) {
  if (!Project) throw TImportError{"нет проекта"};
  const IPtr<dxf::ICadrin> cadrin = createCadrin();
  // Each stage lets go of what the next does not need, so that no two large stages are held at once: the
  // reader's text, pairs and element tree go before the Ext geometry is made, the entities as read after it,
  // and the Ext geometry before the import builds its own objects from plain values.
  TSortedDrawing drawing;
  TUnitScale scale;
  {
    IPtr<dxf::IDXFData> data;
    {
      const IPtr<dxf::IDXFReader> reader = cadrin->CreateReader();
      if (!reader->Open(FileName)) throw TImportError{reader->GetLastErrorText()};
      data = reader->GetData();
    }
    const IPtr<dxf::IDXFLayerList> layerTable = data->GetLayerList();
    checkImportMemory(data->GetGeometry(), layerTable);
    const TInsUnits units = insUnits(data->GetHeader());
    scale = isKnownUnit(units.Code) ? unitScale(units.Code) : unknownUnitScale(FileName, units.Text, Asker, UnitNote);
    TTakenEntities taken = takeCirclesAndTexts(data->GetGeometry());
    IPtr<dxf::IExtGeometry> ext = data->GetExtGeometry();
    data = nullptr;
    releaseFreedMemory();
    ext->DeleteDuplicates();
    const bool isShowInvisible = Project->GetSettings()->GetDXF()->GetIsShowInvisible();
    drawing = sortIntoLayers(layerTable, ext, std::move(taken), isShowInvisible);
  }
  releaseFreedMemory();

  const IPtr<core::IAuxGeometryCollection> groups = Project->GetAuxData()->GetGeometryCollection();
  IPtr<core::IAuxGeometryGroup> group;
  {
    // Built as the user's objects would be, with the project's notifier, but heard by nobody.
    common::TNotifierLock lock(groups->GetNotifier());
    TDroppedEvents events(groups->GetNotifier());
    group = groups->CreateNew();
    if (const auto named = common::Supports<common::IModelObject>(group))
      named->SetName(std::filesystem::path(FileName).stem().string());
    for (TLayerParts& parts : drawing.Layers) {
      const IPtr<core::IAuxGeometry> layer = group->CreateNew();
      TLayerFiller(layer, drawing.Points, scale, events).Fill(parts);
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

std::string ImportDxf(const IPtr<core::IRuvoltProject>& Project, const std::string& FileName,
                      const IPtr<core::IDrawingUnitAsker>& Asker, std::string* UnitNote) {
  if (UnitNote) UnitNote->clear();
  std::string reason;
  std::string note;
  try {
    importDxf(Project, FileName, Asker, note);
    if (UnitNote) *UnitNote = note;
    return {};
  } catch (const TImportError& e) {
    if (e.Text == DxfNothingToImportText || e.Text == DxfImportCancelledText) return e.Text;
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
