/*
 * Copies a live project into plain records and builds a project back from such records.
 * TakeProject walks the object lists and turns references between objects into indexes into the
 * record arrays: a layer's soil, a load's plate, a polygon's vertices. FillProject clears the
 * target and hands the records to TFiller, which turns those indexes back into objects through
 * FSoils, FPlates and the vertex slots of the current owner. Positions therefore carry meaning on
 * both ways, so record order must match list order, and soils and plates come before what refers
 * to them. IDs travel separately, with -1 for an object that has none.
 */
#include "RuvoltSaverLoader.Project.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "Common.Geometry.Classes.h"
#include "RuvoltSaverLoader.Format.h"
#include "RuvoltSaverLoader.Settings.h"

namespace outside {

using namespace core;
using common::IInterface;
using common::IKVPoint;
using common::IKVPointList;
using common::IKVPolygon;
using common::Identity;
using common::Supports;

namespace {

// ---------------------------------------------------------------------------------------------------------
// Taking

template <class Object>
void takeObject(TObjectRec& Rec, const IPtr<Object>& Source) {
  Rec.ID = Source->GetID();
  Rec.Name = Source->GetName();
}

// Collects the distinct point objects of one owner into its vertex table.
class TVertexPool {
 public:
  // Works on one owner's shape, whose tables should be empty at the start. Points are told apart
  // by object identity, not by coordinates, so two objects at the same place stay two vertices.
  // Example: polygons over the points p, q, r and r, q, s give the table p, q, r, s and the index
  // lists 0, 1, 2 and 2, 1, 3, which lets the filling share q and r again.
  explicit TVertexPool(TShapeRec& AShape) : FShape(AShape) {}

  // Returns the point's position in the vertex table, adding it on first sight. The map is keyed
  // by plain interface pointers, so the points have to stay alive while the pool is in use.
  int32_t IndexOf(const IPtr<IKVPoint>& Point) {
    // The size is read before the vertex is pushed, so it is the position the new vertex is about
    // to take. For a known point try_emplace leaves the old index in place.
    const auto [it, isNew] = FIndex.try_emplace(Identity(Point), static_cast<int32_t>(FShape.Vertices.size()));
    if (isNew) {
      FShape.Vertices.push_back({Point->GetID(), Point->GetX(), Point->GetY()});
      // A name is stored once, when its vertex is added, so VertexNames grows in ascending index
      // order. TFiller::Vertex searches it by halves and relies on that order.
      std::string name = Point->GetName();
      if (!name.empty()) FShape.VertexNames.push_back({it->second, std::move(name)});
    }
    return it->second;
  }

  // Appends the polygon with its outline as vertex indexes. A point object used twice in the
  // outline gives the same index twice, so the length and order of the outline survive. Callers
  // whose polygons have no colour pass 0.
  void AddPolygon(const IPtr<IKVPolygon>& Polygon, uint32_t FillColor) {
    TPolygonRec rec;
    takeObject(rec, Polygon);
    rec.IsAllowSelfCrossing = Polygon->GetIsAllowSelfCrossing();
    rec.FillColor = FillColor;
    const IPtr<IKVPointList> points = Polygon->GetPoints();
    const int32_t count = points->GetCount();
    rec.Vertices.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) rec.Vertices.push_back(IndexOf(points->GetItem(i)));
    FShape.Polygons.push_back(std::move(rec));
  }

  void AddList(const IPtr<IKVPointList>& Points) {
    for (int32_t i = 0; i < Points->GetCount(); ++i) IndexOf(Points->GetItem(i));
  }

 private:
  // A reference to the caller's record: the pool must be done before that record is moved into the
  // project data.
  TShapeRec& FShape;
  std::unordered_map<IInterface*, int32_t> FIndex;
};

// The points of a list in order, each as a vertex of its own.
void takePoints(TShapeRec& Shape, const IPtr<IKVPointList>& Points) {
  // The list index i doubles as the vertex index in VertexNames, so Shape must come in without
  // vertices. Unlike TVertexPool, a point object listed twice becomes two vertices here, which
  // keeps vertex i equal to list item i.
  for (int32_t i = 0; i < Points->GetCount(); ++i) {
    const IPtr<IKVPoint> p = Points->GetItem(i);
    Shape.Vertices.push_back({p->GetID(), p->GetX(), p->GetY()});
    std::string name = p->GetName();
    if (!name.empty()) Shape.VertexNames.push_back({i, std::move(name)});
  }
}

// Flattens a load into coordinates and forces, without the ID and name of its point. It serves a
// point load and both ends of a linear load alike.
TLoadNodeRec takeNode(const IPtr<IPointLoad>& Load) {
  const IPtr<IKVPoint> p = Load->GetPoint();
  return {p->GetX(), p->GetY(), Load->GetForceZ(), Load->GetMomentX(), Load->GetMomentY()};
}

void takeSettings(TSettingsRec& Rec, const IPtr<ISettings>& Settings) {
  // Values are stored without a key, in the order of SettingsTable(). FillSettings walks the same
  // table, so value i has to belong to entry i on both ways.
  for (const auto& d : SettingsTable()) Rec.Values.push_back(d.Get(*Settings));
  const IPtr<ISettingsFields> fields = Settings->GetFields();
  for (int32_t i = 0; i < fields->GetFieldCount(); ++i) {
    const auto f = fields->GetField(i);
    Rec.Fields.push_back(
        {f->GetAddDigitCount(), f->GetIsUseMinimum(), f->GetIsUseMaximum(), f->GetUsedMinimum(), f->GetUsedMaximum()});
  }
}

// Fills Soils first and records each soil's position in SoilIndex, because the borehole layers
// below refer to soils by object and are stored by that position.
void takeGeology(TProjectData& Data, const IPtr<IGeology>& Geology, std::unordered_map<IInterface*, int32_t>& SoilIndex) {
  const IPtr<ISoilList> soils = Geology->GetSoils();
  for (int32_t i = 0; i < soils->GetCount(); ++i) {
    const IPtr<ISoil> s = soils->GetItem(i);
    SoilIndex.emplace(Identity(s), i);
    TSoilRec rec;
    takeObject(rec, s);
    rec.IGE = s->GetIGE();
    rec.G = s->GetG();
    rec.GSat = s->GetGSat();
    rec.E = s->GetE();
    rec.N = s->GetN();
    rec.Sr = s->GetSr();
    rec.W = s->GetW();
    rec.Fi = s->GetFi();
    rec.DefMod = s->GetDefMod();
    rec.Nu = s->GetNu();
    rec.ComprConst = s->GetComprConst();
    rec.IsAquiclude = s->GetIsAquiclude();
    rec.IsReinforced = s->GetIsReinforced();
    rec.ShadingIndex = s->GetAdditionalParams()->GetShadingIndex();
    Data.Soils.push_back(std::move(rec));
  }
  const IPtr<IBoreholeList> boreholes = Geology->GetBoreholes();
  for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
    const IPtr<IBorehole> b = boreholes->GetItem(i);
    TBoreholeRec rec;
    takeObject(rec, b);
    const auto position = b->GetPosition();
    rec.X = position->GetX();
    rec.Y = position->GetY();
    rec.Z = position->GetZ();
    const auto layers = b->GetSoilLayers();
    for (int32_t k = 0; k < layers->GetCount(); ++k) {
      const auto l = layers->GetItem(k);
      TSoilLayerFileRec lr;
      takeObject(lr, l);
      const auto found = SoilIndex.find(Identity(l->GetSoil()));
      // A layer whose soil is not in the soil list gets -1, and FillGeology turns that into a null
      // soil. With the soils A, B, C a layer of C stores 2.
      lr.Soil = found == SoilIndex.end() ? -1 : found->second;
      lr.L = l->GetL();
      rec.SoilLayers.push_back(std::move(lr));
    }
    const auto water = b->GetWaterLayers();
    for (int32_t k = 0; k < water->GetCount(); ++k) {
      const auto w = water->GetItem(k);
      TWaterLayerRec wr;
      takeObject(wr, w);
      wr.Z1 = w->GetZ1();
      wr.Z2 = w->GetZ2();
      wr.Ha = w->GetHa();
      rec.WaterLayers.push_back(std::move(wr));
    }
    Data.Boreholes.push_back(std::move(rec));
  }
}

// Stores the plates and then the boundary-condition lines. The order matters: BCLineFault is given
// Data and looks the line's plate up in the plates collected so far. PlateIndex is filled on the
// way for takeLoads.
void takePlates(TProjectData& Data, const IPtr<IModel>& Model, std::unordered_map<IInterface*, int32_t>& PlateIndex) {
  const IPtr<IPlateList> plates = Model->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> p = plates->GetItem(i);
    PlateIndex.emplace(Identity(p), i);
    TPlateRec rec;
    takeObject(rec, p);
    rec.Z = p->GetZ();
    rec.PlateType = p->GetPlateType();
    rec.DefMod = p->GetDefMod();
    rec.Nu = p->GetNu();
    rec.Thickness = p->GetThickness();
    // One pool per plate: polygons of the same plate can share vertices, while vertices are not
    // shared between plates.
    TVertexPool pool(rec.Shape);
    const auto polygons = p->GetPolygons();
    for (int32_t k = 0; k < polygons->GetCount(); ++k) pool.AddPolygon(polygons->GetItem(k), 0);
    Data.Plates.push_back(std::move(rec));
  }
  const auto lines = Model->GetBoundaryConditions()->GetLines();
  for (int32_t i = 0; i < lines->GetCount(); ++i) {
    const auto l = lines->GetItem(i);
    TBCLineRec rec;
    takeObject(rec, l);
    // These four are plain positions, not objects. They stay right after the opening because
    // plates, polygons and vertices are written and added back in list order.
    rec.PlateIndex = l->GetPlateIndex();
    rec.PolygonIndex = l->GetPolygonIndex();
    rec.Point1Index = l->GetPoint1Index();
    rec.Point2Index = l->GetPoint2Index();
    // The slots of Values are fixed as UZ, FiX, FiY; FillPlates reads them back in the same order.
    rec.Values[0] = l->GetValue(bctUZ);
    rec.Values[1] = l->GetValue(bctFiX);
    rec.Values[2] = l->GetValue(bctFiY);
    // A line whose side is gone (its polygon or vertex was deleted) is written on no plate, as the opening would
    // take it; its values stay. Written as it stands, the file would be refused.
    if (!BCLineFault(Data, rec).empty()) rec.PlateIndex = -1;
    Data.BCLines.push_back(std::move(rec));
  }
}

// Needs the PlateIndex that takePlates filled, since a plate load is stored with its plate's
// position.
void takeLoads(TProjectData& Data, const IPtr<ILoadCollection>& Loads,
               const std::unordered_map<IInterface*, int32_t>& PlateIndex) {
  const auto points = Loads->GetPointLoads();
  for (int32_t i = 0; i < points->GetCount(); ++i) {
    const auto l = points->GetItem(i);
    TPointLoadRec rec;
    takeObject(rec, l);
    rec.Node = takeNode(l);
    Data.PointLoads.push_back(std::move(rec));
  }
  const auto linears = Loads->GetLinearLoads();
  for (int32_t i = 0; i < linears->GetCount(); ++i) {
    const auto l = linears->GetItem(i);
    TLinearLoadRec rec;
    takeObject(rec, l);
    rec.Node1 = takeNode(l->GetLoadNode1());
    rec.Node2 = takeNode(l->GetLoadNode2());
    Data.LinearLoads.push_back(std::move(rec));
  }
  const auto areas = Loads->GetAreaLoads();
  for (int32_t i = 0; i < areas->GetCount(); ++i) {
    const auto l = areas->GetItem(i);
    TAreaLoadRec rec;
    takeObject(rec, l);
    rec.Z = l->GetZ();
    rec.Value = l->GetValue();
    // An area load has one outline, so a temporary pool is enough and the outline lands in
    // Polygons[0], where FillLoads looks for it.
    TVertexPool(rec.Shape).AddPolygon(l->GetPolygon(), 0);
    Data.AreaLoads.push_back(std::move(rec));
  }
  const auto plates = Loads->GetPlateLoads();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const auto l = plates->GetItem(i);
    TPlateLoadRec rec;
    takeObject(rec, l);
    // A load on no plate of the list acts on nothing and the opening drops it: it is not written.
    const IPtr<IPlate> plate = l->GetPlate();
    // The null test comes first so that a load without a plate goes the same way as one whose
    // plate is not in the list: both end at the skip below.
    const auto found = plate ? PlateIndex.find(Identity(plate)) : PlateIndex.end();
    if (found == PlateIndex.end()) continue;
    rec.Plate = found->second;
    rec.Pressure = l->GetPressure();
    Data.PlateLoads.push_back(std::move(rec));
  }
}

// A jet soil is stored without a reference to a soil. Its position in the list is the link:
// FillJetFields pairs jet soil i with soil i of the project.
void takeJetFields(TProjectData& Data, const IPtr<IJetFieldList>& Fields) {
  for (int32_t i = 0; i < Fields->GetCount(); ++i) {
    const auto f = Fields->GetItem(i);
    TJetFieldRec rec;
    takeObject(rec, f);
    rec.ZTop = f->GetZTop();
    rec.Length = f->GetLength();
    const auto soils = f->GetJetSoilList();
    for (int32_t k = 0; k < soils->GetCount(); ++k) {
      const auto s = soils->GetItem(k);
      TJetSoilRec sr;
      takeObject(sr, s);
      sr.Diameter = s->GetDiameter();
      sr.DefMod = s->GetDefMod();
      sr.Weight = s->GetWeight();
      rec.JetSoils.push_back(std::move(sr));
    }
    // The kind of field decides what its shape holds: a regular one has its outline as
    // Polygons[0], an irregular one has its piles as bare vertices and no polygon. IsRegular tells
    // FillJetFields which of the two to read.
    if (const auto regular = Supports<IJetFieldRegular>(f)) {
      rec.IsRegular = true;
      rec.ConfigurationType = regular->GetConfigurationType();
      rec.Step = regular->GetStep();
      TVertexPool(rec.Shape).AddPolygon(regular->GetField(), 0);
    } else if (const auto irregular = Supports<IJetFieldIrregular>(f)) {
      rec.IsRegular = false;
      takePoints(rec.Shape, irregular->GetPilePointList());
    }
    Data.JetFields.push_back(std::move(rec));
  }
}

void takeAuxData(TProjectData& Data, const IPtr<IAuxData>& Aux) {
  const auto sections = Aux->GetSectionData();
  for (int32_t i = 0; i < sections->GetSectionCount(); ++i) {
    TShapeRec section;
    // A section without points is still pushed, as an empty shape. Skipping it would shift the
    // later ones, and ActiveSection, which is a position, would then point at another section.
    if (const auto points = sections->GetSection(i)) takePoints(section, points);
    Data.Sections.push_back(std::move(section));
  }
  Data.ActiveSection = sections->GetActiveIndex();
  const auto groups = Aux->GetGeometryCollection();
  for (int32_t i = 0; i < groups->GetCount(); ++i) {
    const auto g = groups->GetItem(i);
    TUnderlayRec rec;
    rec.ID = g->GetID();
    // The name is reached through IModelObject, which a group may not support; such a group keeps
    // the record's empty name, and the filling then sets none.
    if (const auto named = Supports<common::IModelObject>(g)) rec.Name = named->GetName();
    for (int32_t k = 0; k < g->GetCount(); ++k) {
      const auto l = g->GetItem(k);
      TAuxLayerRec layer;
      takeObject(layer, l);
      // One pool serves the points, line ends and polygons of the layer, so a point object shared
      // among them is stored once and shared again after the opening. A line end that is not in
      // the layer's point list still gets a vertex, but no entry in layer.Points.
      TVertexPool pool(layer.Shape);
      const auto points = l->GetPoints();
      for (int32_t j = 0; j < points->GetCount(); ++j) layer.Points.push_back(pool.IndexOf(points->GetItem(j)));
      const auto lines = l->GetLines();
      for (int32_t j = 0; j < lines->GetCount(); ++j) {
        const auto line = lines->GetItem(j);
        layer.Lines.push_back({line->GetID(), pool.IndexOf(line->GetPoint1()), pool.IndexOf(line->GetPoint2())});
        std::string name = line->GetName();
        // Names are kept apart with the index of their line and pushed in ascending order.
        // FillAuxData depends on this, as it goes through them with a single cursor; the circle
        // names below work the same way.
        if (!name.empty()) layer.LineNames.push_back({j, std::move(name)});
      }
      const auto circles = l->GetCircles();
      for (int32_t j = 0; j < circles->GetCount(); ++j) {
        const auto c = circles->GetItem(j);
        layer.Circles.push_back({c->GetID(), c->GetX(), c->GetY(), c->GetR()});
        std::string name = c->GetName();
        if (!name.empty()) layer.CircleNames.push_back({j, std::move(name)});
      }
      const auto texts = l->GetTexts();
      for (int32_t j = 0; j < texts->GetCount(); ++j) {
        const auto t = texts->GetItem(j);
        TTextRec tr;
        takeObject(tr, t);
        tr.X1 = t->GetX1();
        tr.Y1 = t->GetY1();
        tr.X2 = t->GetX2();
        tr.Y2 = t->GetY2();
        tr.TextHeight = t->GetTextHeight();
        tr.Text = t->GetText();
        layer.Texts.push_back(std::move(tr));
      }
      const auto polygons = l->GetPolygons();
      for (int32_t j = 0; j < polygons->GetCount(); ++j) {
        const auto p = polygons->GetItem(j);
        pool.AddPolygon(p, p->GetFillColor());
      }
      rec.Layers.push_back(std::move(layer));
    }
    Data.Underlays.push_back(std::move(rec));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Filling

// Adds new objects to the lists of a project with the IDs of the file. A list gives an object without an ID the
// greatest ID it holds plus 1, searching them all: such an object gets that ID counted here instead, and an
// object stored without an ID loses it again once it is in the list.
class TIDs {
 public:
  // Use one TIDs per list, from the list's first object on, since the greatest ID is counted from
  // what passes through here. Example: the IDs 5, -1, 3 go in as 5, 6, 3; the second object is set
  // back to -1 after its Add, and the next one without an ID would get 7.
  template <class List, class Item>
  void Add(const IPtr<List>& AList, const Item& AItem, int32_t ID) {
    if (ID != -1) AItem->SetID(ID);
    // The object is asked, not the parameter: with ID -1 an object that already carries an ID
    // keeps it and is counted with it.
    const bool isKeptWithout = AItem->GetID() == -1;
    // The temporary ID is given just for a list with a notifier; without one the object is added
    // with -1 as it is.
    if (isKeptWithout && AList->GetNotifier()) {
      // Checked before adding 1, because going past the greatest int32_t would be signed overflow.
      if (FMaxID == std::numeric_limits<int32_t>::max()) throw EProjectFile("в списке не осталось свободных ID");
      AItem->SetID(std::max<int32_t>(FMaxID, 0) + 1);
    }
    FMaxID = std::max(FMaxID, AItem->GetID());
    AList->Add(AItem);
    if (isKeptWithout) AItem->SetID(-1);
  }

 private:
  int32_t FMaxID = 0;
};

// Builds the project's objects from the records in one pass. The Fill methods share FSoils and
// FPlates, which hold the new objects in file order, so that an index of the file can be used on
// them directly. An instance is meant for a single Run, as these vectors are appended to and not
// cleared.
class TFiller {
 public:
  TFiller(const TProjectData& AData, const IPtr<IRuvoltProject>& AProject)
      : FData(AData),
        FModel(AProject->GetModel()),
        FSettings(AProject->GetSettings()),
        FAux(AProject->GetAuxData()),
        FNotifier(FModel->GetPlates()->GetNotifier()) {}

  void Run();

 private:
  // The queue of a locked notifier keeps every dropped event until the lock ends; a new Lock empties it.
  void Tick() {
    // Acts on ticks 65536, 131072 and so on, which bounds how many events pile up while Run holds
    // its lock. A loop that creates many objects should call Tick for each of them.
    if (++FTicks % 65536 == 0 && FNotifier) common::TNotifierLock flush(FNotifier);
  }
  template <class Item>
  static void Name(const Item& AItem, const std::string& Name) {
    // An empty name in the file leaves the object with whatever name its creation gave it.
    if (!Name.empty()) AItem->SetName(Name);
  }
  // The vertex objects of one owner, made on first use through the point list that first needs them.
  struct TVertexObjects {
    const TShapeRec& Shape;
    // One slot per vertex of the shape, null until Vertex makes the object. Shape is a reference,
    // so the record must outlive this.
    std::vector<IPtr<IKVPoint>> Points;
    size_t NextName = 0;
    explicit TVertexObjects(const TShapeRec& AShape) : Shape(AShape), Points(AShape.Vertices.size()) {}
  };
  IPtr<IKVPoint> Vertex(TVertexObjects& Objects, int32_t Index, const IPtr<IKVPointList>& Maker);
  void FillPolygon(const IPtr<IKVPolygon>& Polygon, const TPolygonRec& Rec, TVertexObjects& Objects);
  void FillPoints(const IPtr<IKVPointList>& Points, const TShapeRec& Shape);

  void ClearProject();
  void FillSettings();
  void FillGeology();
  void FillPlates();
  void FillLoads();
  void FillJetFields();
  void FillAuxData();

  // Held by reference: the data must live until Run returns.
  const TProjectData& FData;
  // Must stay declared above FNotifier: members are initialised in the order of declaration, and
  // the notifier is fetched through FModel.
  IPtr<IModel> FModel;
  IPtr<ISettings> FSettings;
  IPtr<IAuxData> FAux;
  IPtr<common::INotifier> FNotifier;
  std::vector<IPtr<ISoil>> FSoils;
  std::vector<IPtr<IPlate>> FPlates;
  size_t FTicks = 0;
};

// Returns the one object that stands for a vertex of the owner, creating it with its ID and name
// when first asked. Maker just creates it; adding it to a list is left to the caller. Later calls
// with the same index return the same object whatever Maker they pass, which is how polygons and
// lines get shared corners. Index must lie within the shape's vertices; it is not checked here.
IPtr<IKVPoint> TFiller::Vertex(TVertexObjects& Objects, int32_t Index, const IPtr<IKVPointList>& Maker) {
  // A reference to the slot, so the assignment below also stores the object for later calls.
  IPtr<IKVPoint>& point = Objects.Points[static_cast<size_t>(Index)];
  if (!point) {
    const TVertexRec& v = Objects.Shape.Vertices[static_cast<size_t>(Index)];
    point = Maker->CreateNew(v.X, v.Y);
    if (v.ID != -1) point->SetID(v.ID);
    // Names come sorted by index; a binary search finds this vertex's.
    const auto& names = Objects.Shape.VertexNames;
    const auto found = std::lower_bound(names.begin(), names.end(), Index,
                                        [](const TNameRec& n, int32_t i) { return n.Index < i; });
    // lower_bound gives the first name with an index not below the one wanted, so equality has to
    // be tested. With names for 2 and 5, vertex 3 lands on 5 and stays unnamed.
    if (found != names.end() && found->Index == Index) point->SetName(found->Name);
    Tick();
  }
  return point;
}

void TFiller::FillPolygon(const IPtr<IKVPolygon>& Polygon, const TPolygonRec& Rec, TVertexObjects& Objects) {
  Name(Polygon, Rec.Name);
  if (Rec.ID != -1) Polygon->SetID(Rec.ID);
  // The vertex list refuses a self-crossing outline while the polygon forbids it, at a cost for every vertex;
  // the file's outline is taken as it was stored.
  Polygon->SetIsAllowSelfCrossing(true);
  const IPtr<IKVPointList> points = Polygon->GetPoints();
  TIDs ids;
  for (int32_t index : Rec.Vertices) {
    const IPtr<IKVPoint> p = Vertex(Objects, index, points);
    // The vertex's own ID is passed on. A vertex without an ID gets a temporary one for this list
    // and is back at -1 afterwards, so the next polygon that shares it starts from the same state.
    ids.Add(points, p, p->GetID());
  }
  // Set after the last vertex: restoring a forbidding flag earlier would bring back the check that
  // the lines above avoid.
  Polygon->SetIsAllowSelfCrossing(Rec.IsAllowSelfCrossing);
}

void TFiller::FillPoints(const IPtr<IKVPointList>& Points, const TShapeRec& Shape) {
  TVertexObjects objects(Shape);
  TIDs ids;
  for (size_t i = 0; i < Shape.Vertices.size(); ++i) {
    const IPtr<IKVPoint> p = Vertex(objects, static_cast<int32_t>(i), Points);
    ids.Add(Points, p, p->GetID());
  }
}

// Empties the lists the Fill methods append to. Objects that refer to others go first: plate loads
// before plates, boreholes with their soil layers before soils.
void TFiller::ClearProject() {
  const auto loads = FModel->GetLoads();
  loads->GetPlateLoads()->Clear();
  loads->GetAreaLoads()->Clear();
  loads->GetLinearLoads()->Clear();
  loads->GetPointLoads()->Clear();
  FModel->GetBoundaryConditions()->GetLines()->Clear();
  FModel->GetJetFields()->Clear();
  FModel->GetPlates()->Clear();
  FModel->GetGeology()->GetBoreholes()->Clear();
  FModel->GetGeology()->GetSoils()->Clear();
  FAux->GetSectionData()->Clear();
  FAux->GetGeometryCollection()->Clear();
}

void TFiller::FillSettings() {
  const auto& table = SettingsTable();
  // at() throws if the file has fewer values than the table has entries, instead of reading past
  // the end.
  for (size_t i = 0; i < table.size(); ++i) table[i].Set(*FSettings, FData.Settings.Values.at(i));
  const auto fields = FSettings->GetFields();
  // The count is set first so that GetField has a field for each index of the loop.
  fields->SetFieldCount(static_cast<int32_t>(FData.Settings.Fields.size()));
  for (size_t i = 0; i < FData.Settings.Fields.size(); ++i) {
    const TFieldSettingsRec& rec = FData.Settings.Fields[i];
    const auto f = fields->GetField(static_cast<int32_t>(i));
    f->SetAddDigitCount(rec.AddDigitCount);
    f->SetIsUseMinimum(rec.IsUseMinimum);
    f->SetIsUseMaximum(rec.IsUseMaximum);
    f->SetUsedMinimum(rec.UsedMinimum);
    f->SetUsedMaximum(rec.UsedMaximum);
  }
}

// Makes the soils first, since the borehole layers take their soil from FSoils. A borehole enters
// its list last, once its position and layers are complete.
void TFiller::FillGeology() {
  const auto geology = FModel->GetGeology();
  const auto soils = geology->GetSoils();
  TIDs soilIDs;
  for (const auto& s : FData.Soils) {
    const IPtr<ISoil> soil = soils->CreateNew(s.IGE, s.Name, s.G, s.GSat, s.E, s.N, s.Sr, s.W, s.Fi, s.DefMod, s.Nu,
                                              s.ComprConst, s.IsAquiclude);
    soil->SetIsReinforced(s.IsReinforced);
    soil->GetAdditionalParams()->SetShadingIndex(s.ShadingIndex);
    soilIDs.Add(soils, soil, s.ID);
    FSoils.push_back(soil);
    Tick();
  }
  const auto boreholes = geology->GetBoreholes();
  TIDs boreholeIDs;
  for (const auto& b : FData.Boreholes) {
    const IPtr<IBorehole> borehole = boreholes->CreateNew(b.X, b.Y);
    borehole->GetPosition()->SetZ(b.Z);
    Name(borehole, b.Name);
    const auto layers = borehole->GetSoilLayers();
    // Removes any layers the new borehole came with, so that it ends up with those of the file;
    // the water layers are treated likewise.
    layers->Clear();
    TIDs layerIDs;
    for (const auto& l : b.SoilLayers) {
      const auto layer = layers->CreateNew(l.Soil < 0 ? IPtr<ISoil>() : FSoils[static_cast<size_t>(l.Soil)], l.L);
      Name(layer, l.Name);
      layerIDs.Add(layers, layer, l.ID);
      Tick();
    }
    const auto water = borehole->GetWaterLayers();
    water->Clear();
    TIDs waterIDs;
    for (const auto& w : b.WaterLayers) {
      const auto layer = water->CreateNew(w.Z1, w.Z2, w.Ha);
      Name(layer, w.Name);
      waterIDs.Add(water, layer, w.ID);
      Tick();
    }
    boreholeIDs.Add(boreholes, borehole, b.ID);
  }
}

void TFiller::FillPlates() {
  const auto plates = FModel->GetPlates();
  TIDs plateIDs;
  for (const auto& p : FData.Plates) {
    const IPtr<IPlate> plate = plates->CreateNew();
    plate->SetZ(p.Z);
    plate->SetPlateType(static_cast<TPlateType>(p.PlateType));
    plate->SetDefMod(p.DefMod);
    plate->SetNu(p.Nu);
    plate->SetThickness(p.Thickness);
    Name(plate, p.Name);
    const auto polygons = plate->GetPolygons();
    polygons->Clear();
    // Shared by the polygons of this plate, so that equal vertex indexes give the same point
    // object in each of them.
    TVertexObjects objects(p.Shape);
    std::vector<IPtr<IKVPolygon>> made;
    for (const auto& rec : p.Shape.Polygons) {
      // A list gives the polygons it makes the next free ID, searching all it holds: each one leaves the list
      // at once and all come back with their own IDs at the end.
      const IPtr<IKVPolygon> polygon = polygons->AddNew();
      polygons->Extract(polygon);
      FillPolygon(polygon, rec, objects);
      made.push_back(polygon);
      Tick();
    }
    TIDs polygonIDs;
    // made[i] was built from Polygons[i], so the ID is taken by the same index. Adding in this
    // order also restores the polygon positions that the boundary-condition lines refer to.
    for (size_t i = 0; i < made.size(); ++i) polygonIDs.Add(polygons, made[i], p.Shape.Polygons[i].ID);
    plateIDs.Add(plates, plate, p.ID);
    FPlates.push_back(plate);
  }
  const auto lines = FModel->GetBoundaryConditions()->GetLines();
  TIDs lineIDs;
  for (const auto& l : FData.BCLines) {
    // Runs after the plates are in their list. The indexes are passed as stored, -1 included for a
    // line on no plate.
    const auto line = lines->CreateNew(l.PlateIndex, l.PolygonIndex, l.Point1Index, l.Point2Index);
    line->SetValue(bctUZ, l.Values[0]);
    line->SetValue(bctFiX, l.Values[1]);
    line->SetValue(bctFiY, l.Values[2]);
    Name(line, l.Name);
    lineIDs.Add(lines, line, l.ID);
    Tick();
  }
}

// Must follow FillPlates, because a plate load finds its plate in FPlates.
void TFiller::FillLoads() {
  const auto loads = FModel->GetLoads();
  const auto points = loads->GetPointLoads();
  TIDs pointIDs;
  for (const auto& l : FData.PointLoads) {
    const auto load = points->CreateNew(l.Node.X, l.Node.Y, l.Node.ForceZ, l.Node.MomentX, l.Node.MomentY);
    Name(load, l.Name);
    pointIDs.Add(points, load, l.ID);
    Tick();
  }
  const auto linears = loads->GetLinearLoads();
  TIDs linearIDs;
  for (const auto& l : FData.LinearLoads) {
    const auto load = linears->CreateNew(l.Node1.X, l.Node1.Y, l.Node1.ForceZ, l.Node1.MomentX, l.Node1.MomentY,
                                         l.Node2.X, l.Node2.Y, l.Node2.ForceZ, l.Node2.MomentX, l.Node2.MomentY);
    Name(load, l.Name);
    linearIDs.Add(linears, load, l.ID);
    Tick();
  }
  const auto areas = loads->GetAreaLoads();
  TIDs areaIDs;
  for (const auto& l : FData.AreaLoads) {
    const auto load = areas->CreateNewEmpty();
    load->SetZ(l.Z);
    load->SetValue(l.Value);
    Name(load, l.Name);
    const auto polygon = load->GetPolygon();
    // Drops any points the new load's polygon came with; FillPolygon appends and does not clear.
    polygon->GetPoints()->Clear();
    TVertexObjects objects(l.Shape);
    // An area load needs exactly its first polygon; at() throws if the record has none.
    FillPolygon(polygon, l.Shape.Polygons.at(0), objects);
    areaIDs.Add(areas, load, l.ID);
    Tick();
  }
  const auto plates = loads->GetPlateLoads();
  TIDs plateIDs;
  for (const auto& l : FData.PlateLoads) {
    const auto load =
        plates->CreateNew(l.Plate < 0 ? IPtr<IPlate>() : FPlates[static_cast<size_t>(l.Plate)], l.Pressure);
    Name(load, l.Name);
    plateIDs.Add(plates, load, l.ID);
    Tick();
  }
}

// Must follow FillGeology, because jet soils are tied to FSoils by position.
void TFiller::FillJetFields() {
  const auto fields = FModel->GetJetFields();
  TIDs fieldIDs;
  for (const auto& f : FData.JetFields) {
    IPtr<IJetField> field;
    if (f.IsRegular) {
      const auto regular = fields->CreateNewRegular();
      regular->SetConfigurationType(static_cast<TConfigurationType>(f.ConfigurationType));
      regular->SetStep(f.Step);
      const auto outline = regular->GetField();
      outline->GetPoints()->Clear();
      TVertexObjects objects(f.Shape);
      FillPolygon(outline, f.Shape.Polygons.at(0), objects);
      field = regular;
    } else {
      const auto irregular = fields->CreateNewIrregular();
      const auto piles = irregular->GetPilePointList();
      piles->Clear();
      FillPoints(piles, f.Shape);
      field = irregular;
    }
    field->SetZTop(f.ZTop);
    field->SetLength(f.Length);
    Name(field, f.Name);
    const auto soils = field->GetJetSoilList();
    soils->Clear();
    TIDs soilIDs;
    for (size_t i = 0; i < f.JetSoils.size(); ++i) {
      const TJetSoilRec& s = f.JetSoils[i];
      // Jet soil i belongs to soil i of the file. A field may have fewer jet soils than there are
      // soils, but at() throws if it has more.
      const auto soil = soils->CreateNew(FSoils.at(i), s.Diameter, s.DefMod, s.Weight);
      Name(soil, s.Name);
      soilIDs.Add(soils, soil, s.ID);
      Tick();
    }
    fieldIDs.Add(fields, field, f.ID);
  }
}

void TFiller::FillAuxData() {
  const auto sections = FAux->GetSectionData();
  for (const auto& s : FData.Sections) {
    // The section data keeps a copy of the list it is given.
    const IPtr<IKVPointList> points = common::Make<common::TKVPointList>(nullptr);
    FillPoints(points, s);
    sections->AddNewSection(points);
    // The copy it keeps has points of its own: they take the file's IDs and names.
    const auto kept = sections->GetSection(sections->GetSectionCount() - 1);
    for (int32_t i = 0; i < kept->GetCount(); ++i) {
      const auto p = kept->GetItem(i);
      // The ID is set directly, -1 included, and the name comes from the point FillPoints made.
      // Both go by position, so the copy must have the points in the same order.
      p->SetID(s.Vertices[static_cast<size_t>(i)].ID);
      p->SetName(points->GetItem(i)->GetName());
    }
  }
  // Set after the sections are in, because it is an index into them.
  sections->SetActiveIndex(FData.ActiveSection);

  const auto groups = FAux->GetGeometryCollection();
  TIDs groupIDs;
  for (const auto& u : FData.Underlays) {
    const auto group = groups->CreateNew();
    if (const auto named = Supports<common::IModelObject>(group)) Name(named, u.Name);
    TIDs layerIDs;
    for (const auto& l : u.Layers) {
      const auto layer = group->CreateNew();
      Name(layer, l.Name);
      // Lives for the whole layer: points, line ends and polygons below draw on the same vertex
      // objects, just as one pool collected them.
      TVertexObjects objects(l.Shape);
      const auto points = layer->GetPoints();
      TIDs pointIDs;
      for (int32_t index : l.Points) {
        const auto p = Vertex(objects, index, points);
        pointIDs.Add(points, p, p->GetID());
      }
      const auto lines = layer->GetLines();
      std::vector<IPtr<common::IKVLine>> madeLines;
      madeLines.reserve(l.Lines.size());
      size_t nextName = 0;
      for (size_t i = 0; i < l.Lines.size(); ++i) {
        const TLineFileRec& rec = l.Lines[i];
        // The ends are made through the layer's point list but not added to it; that list holds
        // just the vertices named in l.Points. As with polygons, the line is taken out at once and
        // comes back below with its own ID.
        const auto line = lines->AddNew(Vertex(objects, rec.Point1, points), Vertex(objects, rec.Point2, points), false);
        lines->Extract(line);
        if (nextName < l.LineNames.size() && l.LineNames[nextName].Index == static_cast<int32_t>(i))
          line->SetName(l.LineNames[nextName++].Name);
        madeLines.push_back(line);
        Tick();
      }
      TIDs lineIDs;
      for (size_t i = 0; i < madeLines.size(); ++i) lineIDs.Add(lines, madeLines[i], l.Lines[i].ID);
      const auto circles = layer->GetCircles();
      TIDs circleIDs;
      // Back to the start, as the circles have a name list of their own.
      nextName = 0;
      for (size_t i = 0; i < l.Circles.size(); ++i) {
        const TCircleRec& rec = l.Circles[i];
        const auto circle = circles->CreateNew(rec.X, rec.Y, rec.R);
        if (nextName < l.CircleNames.size() && l.CircleNames[nextName].Index == static_cast<int32_t>(i))
          circle->SetName(l.CircleNames[nextName++].Name);
        circleIDs.Add(circles, circle, rec.ID);
        Tick();
      }
      const auto texts = layer->GetTexts();
      TIDs textIDs;
      for (const auto& t : l.Texts) {
        const auto text = texts->CreateNew(t.X1, t.Y1, t.X2, t.Y2, t.TextHeight, t.Text);
        Name(text, t.Name);
        textIDs.Add(texts, text, t.ID);
        Tick();
      }
      const auto polygons = layer->GetPolygons();
      std::vector<IPtr<IAuxPolygon>> madePolygons;
      for (const auto& rec : l.Shape.Polygons) {
        const auto polygon = polygons->AddNew();
        polygons->Extract(polygon);
        polygon->SetFillColor(rec.FillColor);
        FillPolygon(polygon, rec, objects);
        madePolygons.push_back(polygon);
        Tick();
      }
      TIDs polygonIDs;
      // By index again: madePolygons[i] was made from Polygons[i], and the ID is given just before
      // the polygon returns to the list.
      for (size_t i = 0; i < madePolygons.size(); ++i) polygonIDs.Add(polygons, madePolygons[i], l.Shape.Polygons[i].ID);
      layer->Refresh();
      layerIDs.Add(group, layer, l.ID);
    }
    group->Refresh();
    groupIDs.Add(groups, group, u.ID);
  }
}

// The old content goes before anything is added, so TIDs counts from empty lists and the last
// section is the newly added one. Geology precedes loads of jet soils, and plates precede plate
// loads, because those steps index FSoils and FPlates.
void TFiller::Run() {
  ClearProject();
  common::TNotifierLock lock(FNotifier);
  FillSettings();
  FillGeology();
  FillPlates();
  FillLoads();
  FillJetFields();
  FillAuxData();
  lock.Unlock(false);
}

}  // namespace

// Reads the project into records and leaves it unchanged. Settings are taken first: BCLineFault,
// called from takePlates, receives this same data, and the point merging it allows for depends on
// a tolerance kept in the settings. The two index maps live just for this call and link soils to
// layers and plates to loads.
TProjectData TakeProject(const IPtr<IRuvoltProject>& Project) {
  TProjectData data;
  takeSettings(data.Settings, Project->GetSettings());
  const auto model = Project->GetModel();
  std::unordered_map<IInterface*, int32_t> soilIndex, plateIndex;
  takeGeology(data, model->GetGeology(), soilIndex);
  takePlates(data, model, plateIndex);
  takeLoads(data, model->GetLoads(), plateIndex);
  takeJetFields(data, model->GetJetFields());
  takeAuxData(data, Project->GetAuxData());
  return data;
}

// Replaces the project's content with Data. The indexes in Data are used mostly unchecked, so it
// should be data that TakeProject made or ReadProjectXml has checked.
void FillProject(const TProjectData& Data, const IPtr<IRuvoltProject>& Project) { TFiller(Data, Project).Run(); }

}  // namespace outside
