/*
 * Builds the plate and pile data sets that the result scene colours, at the first selection of a
 * kind, and remembers where the data manager put them. Two constant tables describe the kinds:
 * title, unit, factor, source and digit-count function. Selecting a kind looks up its slot, builds
 * the set if the slot is -1, and makes the slot's index current in the manager. The kind being
 * shown is not stored; it is found by searching the slots for the manager's current index. A built
 * set stays as it was until Clear, so changed results, iteration or depth appear after Clear and a
 * new selection.
 */
#include "Unit_ResFieldSceneSettings.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Common.FormatSettings.h"
#include "Common.Helper.Float.h"
#include "Unit_ResReportLines.h"

namespace resultviews {

using common::Supports;
using common::TLPoint;

namespace {

// Marks a corner that has no value. The scene's search for extremes skips non-finite values,
// whereas a zero would count as a real minimum.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// 180 / pi, the factor of the two angle rows: a slope of 0.01 rad is shown as about 0.573 degrees.
constexpr double RadToDeg = 57.29577951308232;

// Below the threshold by more than the common comparison's default tolerance.
bool below(double Value, double Threshold) {
  // A value that misses the threshold by a rounding error counts as having reached it, so a
  // computed 999.9999999999999 gets the same digits as 1000. NaN compares false and is therefore
  // not below anything.
  return Value < Threshold && !common::TFloatHelper::SameValue(Value, Threshold);
}

// Indexed directly by TResFieldDataType, so the rows must keep the order of the enumeration; a
// shifted row would show one field under another's title. The factor turns the calculation's value
// into the unit shown: 25000 with 0.001 becomes 25 кПа, 0.012 with 100 becomes 1.2 см. Rows with
// -1 as field type do not read the field manager, and the titles of the rfsDepth rows are format
// strings that need the depth Z.
const TResFieldKindRec kKinds[ResFieldDataTypeCount] = {
    {"", "", 1, rfsNone, -1, nullptr},
    {"Давление на плиту", "кПа", 0.001, rfsFieldManager, core::rftPlateLoad, DigitCountD1},
    {"Напряжение на отметке Z = %.2f м", "кПа", 0.001, rfsDepth, -1, DigitCountD1},
    {"Осадка", "см", 100, rfsFieldManager, core::rftS, DigitCountS},
    {"Осадка плиты", "см", 100, rfsFieldManager, core::rftSPlate, DigitCountS},
    {"Осадка фундамента - метод послойного суммирования", "см", 100, rfsFieldManager, core::rftSef, DigitCountS},
    {"Осадка фундамента - продавливание свай", "см", 100, rfsFieldManager, core::rftSp, DigitCountS},
    {"Осадка фундамента - сжатие свай", "см", 100, rfsFieldManager, core::rftSc, DigitCountS},
    {"Глубина сжимаемой толщи", "м", 1, rfsHc, -1, nullptr},
    {"Давление на грунт", "кПа", 0.001, rfsFieldManager, core::rftSurfaceLoad, DigitCountD1},
    {"Коэффициент постели", "кН/м3", 0.001, rfsFieldManager, core::rftCoSR, DigitCountK},
    // The unit of the quasi-strains is written with a Latin c.
    {"Квази ksi 1", "м/c²", 1, rfsFlat, core::rftQEps1, DigitCountQ},
    {"Квази ksi 2", "м/c²", 1, rfsFlat, core::rftQEps2, DigitCountQ},
    {"Квази ksi 3", "м/c²", 1, rfsFlat, core::rftQEps3, DigitCountQ},
    {"Моменты X", "кН*м", 0.001, rfsFlat, core::rftMx, DigitCountD2},
    {"Моменты Y", "кН*м", 0.001, rfsFlat, core::rftMy, DigitCountD2},
    {"Моменты XY", "кН*м", 0.001, rfsFlat, core::rftMxy, DigitCountD2},
    {"Sigma-X-t", "кПа", 0.001, rfsFlat, core::rftSigXt, DigitCountD3},
    {"Sigma-X-b", "кПа", 0.001, rfsFlat, core::rftSigXb, DigitCountD3},
    {"Sigma-Y-t", "кПа", 0.001, rfsFlat, core::rftSigYt, DigitCountD3},
    {"Sigma-Y-b", "кПа", 0.001, rfsFlat, core::rftSigYb, DigitCountD3},
    {"Sigma-XY-t", "кПа", 0.001, rfsFlat, core::rftSigXYt, DigitCountD3},
    {"Sigma-XY-b", "кПа", 0.001, rfsFlat, core::rftSigXYb, DigitCountD3},
    {"Угол X", "°", RadToDeg, rfsFieldManager, core::rftFiX, DigitCountQ},
    {"Угол Y", "°", RadToDeg, rfsFieldManager, core::rftFiY, DigitCountQ},
    {"Напряжения в Jet - сваи", "кПа", 0.001, rfsFieldManager, core::rftStressJetPile, DigitCountD1},
    {"Напряжения в Jet - грунт", "кПа", 0.001, rfsFieldManager, core::rftStressJetSoil, DigitCountD1},
    {"Модуль деформации исходный на отметке Z = %.2f м", "МПа", 0.000001, rfsDepth, -1, DigitCountM},
    {"Модуль деформации эффективный на отметке Z = %.2f м", "МПа", 0.000001, rfsDepth, -1, DigitCountM}};

// Same layout for the pile kinds, indexed by TResPileFieldDataType and bound to its order. The
// field types here belong to the pile enumeration and go to GetPileSubFieldData, so a row cannot
// be moved between the two tables as it stands. A stiffness of 2.5e8 is shown as 250 кН/мм.
const TResFieldKindRec kPileKinds[ResPileFieldDataTypeCount] = {
    {"", "", 1, rfsNone, -1, nullptr},
    {"Жёсткость свай", "кН/мм", 0.000001, rfsFieldManager, core::rpftStiffness, DigitCountP1},
    {"Осадка свай", "см", 100, rfsFieldManager, core::rpftSettlement, DigitCountP2},
    {"Усилия в сваях", "кН", 0.001, rfsFieldManager, core::rpftForce, DigitCountP3}};

// What the builders read of the project; each step answers nil where the project has nothing.
IPtr<core::IRuvoltProject> projectOf(app::TProjectContainer* Container) {
  return Container ? Container->GetProject() : nullptr;
}

IPtr<core::ISettings> settingsOf(app::TProjectContainer* Container) {
  const IPtr<core::IRuvoltProject> project = projectOf(Container);
  return project ? project->GetSettings() : nullptr;
}

IPtr<core::ISettingsFields> fieldSettingsOf(app::TProjectContainer* Container) {
  const IPtr<core::ISettings> settings = settingsOf(Container);
  return settings ? settings->GetFields() : nullptr;
}

// Without a project, settings or debug settings the answer is -1, which the builders hand on to
// the field manager as it is.
int32_t currIterIndexOf(app::TProjectContainer* Container) {
  const IPtr<core::ISettings> settings = settingsOf(Container);
  const IPtr<core::ISettingsDebug> debug = settings ? settings->GetDebug() : nullptr;
  return debug ? debug->GetCurrIterIndex() : -1;
}

// Walks project, results, results manager and field manager, and stops at the first missing link.
// The builders treat a nil manager like a field that was not found and add an empty data set.
IPtr<core::IResultsFieldManager> fieldManagerOf(app::TProjectContainer* Container) {
  const IPtr<core::IRuvoltProject> project = projectOf(Container);
  const IPtr<core::IResults> results = project ? project->GetResults() : nullptr;
  const IPtr<core::IResultsManager> manager = results ? results->GetResultsManager() : nullptr;
  return manager ? manager->GetFieldManager() : nullptr;
}

// The project's per-kind item at Index, the list grown to hold it, with the digit-count function set.
IPtr<common::IOneField2DSettings> kindItem(app::TProjectContainer* Container, int32_t Index, TDigitCountProc Proc) {
  const IPtr<core::ISettingsFields> fields = fieldSettingsOf(Container);
  if (!fields) return nullptr;
  // Asking for an item can change the project: with 3 items and Index 7 the list is lengthened to
  // 8. It is not shortened here, so items of other kinds keep their places.
  if (fields->GetFieldCount() < Index + 1) fields->SetFieldCount(Index + 1);
  const IPtr<common::IOneField2DSettings> item = fields->GetField(Index);
  // A kind without a digit-count function, such as the compressible depth, leaves whatever
  // function the item already has. For the others the function and its parameter are set together,
  // because the functions in this unit ignore the parameter and a leftover one would have no
  // meaning.
  if (item && Proc) {
    item->SetDigitCountFunc(Proc);
    item->SetDigitCountParam(nullptr);
  }
  return item;
}

// Copies the project's drawing settings into the manager's own settings object. Without a project
// or field settings the target keeps what it had.
void applyProjectField2DSettings(app::TProjectContainer* Container, common::IField2DSettings* Target) {
  const IPtr<core::ISettingsFields> fields = fieldSettingsOf(Container);
  const IPtr<common::IField2DSettings> source = fields ? fields->GetField2DSettings() : nullptr;
  if (source) Target->Assign(source);
}

// Triangles of all result areas in area and element order, three corners each in node order, with a value
// per corner from Value(area, node).
template <class Value>
int32_t collectAreaTriangles(const IPtr<core::IResults>& Results, std::vector<TLPoint>& Points,
                             std::vector<double>& Values, Value value) {
  // Counts triangles, not corners: Points and Values both grow by three entries per triangle and
  // stay parallel, so two areas of 10 and 5 elements give 15 triangles and 45 entries in each
  // array. Results must not be nil. An area without a mesh adds nothing, but still uses up its
  // index, which the callback receives for look-ups by area.
  int32_t total = 0;
  const int32_t areaCount = Results->GetAreaCount();
  for (int32_t i = 0; i < areaCount; ++i) {
    const IPtr<core::IResultsArea> area = Results->GetArea(i);
    const IPtr<core::IResultsMesh> mesh = area ? area->GetMesh() : nullptr;
    if (!mesh) continue;
    const int32_t elemCount = mesh->GetElemCount();
    Points.reserve(Points.size() + 3 * size_t(elemCount));
    Values.reserve(Values.size() + 3 * size_t(elemCount));
    for (int32_t j = 0; j < elemCount; ++j) {
      const core::TMeshElem elem = mesh->GetElem(j);
      // Shared nodes are repeated on purpose: two triangles with a common edge contribute six
      // corners. The callback is therefore asked again for a node each time a triangle uses it.
      for (const int32_t node : {elem.Point1Index, elem.Point2Index, elem.Point3Index}) {
        Points.push_back(mesh->GetPoint(node));
        Values.push_back(value(i, area, node));
      }
    }
    total += elemCount;
  }
  return total;
}

// The pointer of an empty vector is unspecified and may be non-null; nil goes together with the
// count of 0 that the builders pass in that case.
const double* firstOrNil(const std::vector<double>& Values) { return Values.empty() ? nullptr : Values.data(); }
const TLPoint* firstOrNil(const std::vector<TLPoint>& Points) { return Points.empty() ? nullptr : Points.data(); }

}  // namespace

int32_t DigitCountS(double Value, void*) { return below(Value, 100) ? 1 : 0; }
int32_t DigitCountK(double, void*) { return -3; }
int32_t DigitCountQ(double, void*) { return 4; }
int32_t DigitCountD1(double Value, void*) { return below(Value, 1000) ? -1 : -2; }
int32_t DigitCountD2(double Value, void*) { return below(Value, 1000) ? -1 : -2; }
int32_t DigitCountD3(double Value, void*) { return below(Value, 1000) ? -1 : -2; }
int32_t DigitCountM(double Value, void*) { return below(Value, 10) ? 1 : 0; }
// The thresholds must be tested in ascending order, as the first match wins: 9 gives 1, 50 gives
// 0, 500 gives -1, 5000 gives -2 and 50000 gives -3. With the 10000 test first, 9 would already
// give -2. Negative values fall under the first threshold and give 1.
int32_t DigitCountP1(double Value, void*) {
  if (below(Value, 10)) return 1;
  if (below(Value, 100)) return 0;
  if (below(Value, 1000)) return -1;
  if (below(Value, 10000)) return -2;
  return -3;
}
int32_t DigitCountP2(double Value, void*) { return below(Value, 100) ? 1 : 0; }
int32_t DigitCountP3(double Value, void*) { return below(Value, 1000) ? -1 : -2; }

// A kind outside the table gets the fdtUnknown row, whose source is rfsNone, so BuildField does
// nothing for it and does not reach the builders, which index the slots without a range check. The
// reference points into a constant table and stays valid.
const TResFieldKindRec& ResFieldKind(TResFieldDataType Kind) {
  return kKinds[Kind >= 0 && Kind < ResFieldDataTypeCount ? Kind : fdtUnknown];
}

const TResFieldKindRec& ResPileFieldKind(TResPileFieldDataType Kind) {
  return kPileKinds[Kind >= 0 && Kind < ResPileFieldDataTypeCount ? Kind : rpfdtUnknown];
}

// ---------------------------------------------------------------------------------------------------------
// Plate kinds

TResFieldSceneSettings::TResFieldSceneSettings(app::TProjectContainer* ProjectContainer)
    : FField2DDataManager(common::Make<TField2DDataManager>()), FProjectContainer(ProjectContainer) {
  // -1 means that no data set has been built for the kind; other values are indexes returned by
  // AddSourceData.
  FFldDataSetsIndexes.fill(-1);
}

// Slots and source data must be dropped together. A slot left over after the manager was emptied
// would look built, and selecting its kind would point at a set that is gone or belongs to another
// kind.
void TResFieldSceneSettings::Clear() {
  FFldDataSetsIndexes.fill(-1);
  FField2DDataManager->ClearSourceData();
}

// With nothing selected the current index is -1, and the search stops at the first slot holding
// -1. That is slot 0, since the first table row has the source rfsNone and is not built, so
// unbuilt kinds further on are not reported as shown.
TResFieldDataType TResFieldSceneSettings::GetResFieldDataType() {
  const int32_t current = FField2DDataManager->GetCurrIndex();
  for (int32_t k = 0; k < ResFieldDataTypeCount; ++k)
    if (FFldDataSetsIndexes[size_t(k)] == current) return TResFieldDataType(k);
  return fdtUnknown;
}

void TResFieldSceneSettings::SetResFieldDataType(TResFieldDataType Value) {
  if (Value < 0 || Value >= ResFieldDataTypeCount) {
    FField2DDataManager->SetCurrIndex(-1);
    return;
  }
  // The build may leave the slot at -1, for instance without a project or, for a depth kind,
  // without valid results. Selecting then sets the current index to -1, nothing is shown, and the
  // next selection tries the build again. An empty data set does get an index, so it is not
  // retried before Clear.
  if (FFldDataSetsIndexes[size_t(Value)] == -1) BuildField(Value);
  FField2DDataManager->SetCurrIndex(FFldDataSetsIndexes[size_t(Value)]);
}

IPtr<common::IOneField2DSettings> TResFieldSceneSettings::GetCurrFieldSettings() {
  return GetFieldSettings(GetResFieldDataType());
}

IPtr<common::IField2DDataSummary> TResFieldSceneSettings::GetCurrDataSummary() {
  return FField2DDataManager ? FField2DDataManager->GetCurrDataSummary() : nullptr;
}

int32_t TResFieldSceneSettings::GetDataSetIndex(TResFieldDataType Kind) const {
  return Kind >= 0 && Kind < ResFieldDataTypeCount ? FFldDataSetsIndexes[size_t(Kind)] : -1;
}

// The kind's number is also its place in the project's list of field settings, so renumbering the
// kinds would attach existing settings to other fields.
IPtr<common::IOneField2DSettings> TResFieldSceneSettings::GetFieldSettings(TResFieldDataType Kind) {
  if (Kind < 0 || Kind >= ResFieldDataTypeCount) return nullptr;
  return kindItem(FProjectContainer, Kind, ResFieldKind(Kind).DigitCount);
}

void TResFieldSceneSettings::ApplyProjectField2DSettings() {
  applyProjectField2DSettings(FProjectContainer, FField2DDataManager->GetSettings().get());
}

bool TResFieldSceneSettings::IsFlatFields() {
  const IPtr<core::ISettingsFields> fields = fieldSettingsOf(FProjectContainer);
  return fields && fields->GetIsFlatFields();
}

// Checks for the project once on behalf of the builders: buildAtDepth and buildCompressibleDepth
// use it without a test of their own and must be entered through here.
void TResFieldSceneSettings::BuildField(TResFieldDataType Kind) {
  // Without a project there is nothing to build from: the kind stays unbuilt.
  if (!projectOf(FProjectContainer)) return;
  const TResFieldKindRec& rec = ResFieldKind(Kind);
  switch (rec.Source) {
    case rfsFieldManager:
    case rfsFlat:
      buildFromFieldManager(Kind, rec);
      break;
    case rfsDepth:
      buildAtDepth(Kind, rec);
      break;
    case rfsHc:
      buildCompressibleDepth(Kind, rec);
      break;
    case rfsNone:
      break;
  }
}

// Registers a data set with no triangles under the kind's title and unit. The slot receives a real
// index, so the kind can be selected and is recognised as the current one although it has nothing
// to colour.
void TResFieldSceneSettings::addEmpty(TResFieldDataType Kind, const TResFieldKindRec& Rec) {
  FFldDataSetsIndexes[size_t(Kind)] =
      FField2DDataManager->AddSourceData(Rec.Title, Rec.MeasureUnit, Rec.MUCoef, GetFieldSettings(Kind), nullptr,
                                         nullptr, 0);
}

void TResFieldSceneSettings::buildFromFieldManager(TResFieldDataType Kind, const TResFieldKindRec& Rec) {
  ApplyProjectField2DSettings();
  const int32_t iterIndex = currIterIndexOf(FProjectContainer);
  // The project's flat option reaches the rfsFlat rows alone; for an rfsFieldManager row it is
  // passed as false whatever the project says.
  const bool isFlat = Rec.Source == rfsFlat && IsFlatFields();
  const IPtr<core::IResultsFieldManager> manager = fieldManagerOf(FProjectContainer);
  TLPoint* points = nullptr;
  double* values = nullptr;
  int32_t count = 0;
  const bool found = manager && manager->GetSubFieldData(iterIndex, core::TResultsFieldType(Rec.FieldType), isFlat,
                                                         points, values, count);
  // A field the core cannot supply is shown as an empty field.
  if (!found || count <= 0 || !points || !values) return addEmpty(Kind, Rec);
  FFldDataSetsIndexes[size_t(Kind)] = FField2DDataManager->AddSourceData(
      Rec.Title, Rec.MeasureUnit, Rec.MUCoef, GetFieldSettings(Kind), points, values, count);
}

void TResFieldSceneSettings::buildAtDepth(TResFieldDataType Kind, const TResFieldKindRec& Rec) {
  ApplyProjectField2DSettings();
  const IPtr<core::IRuvoltProject> project = projectOf(FProjectContainer);
  const IPtr<core::IResults> results = project->GetResults();
  // Values at depth exist only for valid results: the kind stays unbuilt.
  if (!results || !results->GetIsValid()) return;
  const IPtr<core::ISettingsFields> fields = fieldSettingsOf(FProjectContainer);
  // Read once at build time: the same Z goes into the corner values and the title, so the two
  // agree even if the project's depth changes afterwards.
  const double Z = fields ? fields->GetViewZ() : NaN;
  const IPtr<core::ICalculatedData> calculated = project->GetCalculatedData();
  const IPtr<core::IFieldData> data = calculated ? calculated->GetFieldData() : nullptr;
  std::vector<TLPoint> points;
  std::vector<double> values;
  const int32_t total =
      collectAreaTriangles(results, points, values, [&](int32_t AreaIndex, const IPtr<core::IResultsArea>&, int32_t Node) {
        // Missing calculated data do not stop the build. The triangles are still collected, with
        // NaN at every corner.
        if (!data) return NaN;
        switch (Kind) {
          case fdtSigZ:
            return data->GetSzpAt(AreaIndex, Node, Z);
          case fdtDefMod0:
            return data->GetDefMod0At(AreaIndex, Node, Z);
          // Stands for the effective modulus. A further rfsDepth row in the table would also land
          // here and show that modulus under its own title until it gets a case.
          default:
            return data->GetDefModEffAt(AreaIndex, Node, Z);
        }
      });
  const std::string title = common::FormatFS(Rec.Title, Z);
  // Both vectors end with this function, so the manager must be finished with their memory when
  // the call returns.
  FFldDataSetsIndexes[size_t(Kind)] = FField2DDataManager->AddSourceData(
      title, Rec.MeasureUnit, Rec.MUCoef, GetFieldSettings(Kind), firstOrNil(points), firstOrNil(values), total);
}

void TResFieldSceneSettings::buildCompressibleDepth(TResFieldDataType Kind, const TResFieldKindRec& Rec) {
  ApplyProjectField2DSettings();
  const IPtr<core::ISettings> settings = settingsOf(FProjectContainer);
  const IPtr<core::ISettingsModel> model = settings ? settings->GetModel() : nullptr;
  // Columns standing on rock carry the load: the soil has no compressible depth to show.
  if (model && model->GetJetCalcMethod() == core::jcmRigidStanding) return addEmpty(Kind, Rec);
  const IPtr<core::IRuvoltProject> project = projectOf(FProjectContainer);
  const IPtr<core::IResults> results = project->GetResults();
  std::vector<TLPoint> points;
  std::vector<double> values;
  // An unloaded plate has no compressible depth: its areas are left uncoloured (asked once per plate).
  std::vector<int8_t> unloaded;
  // Remembers the answer per plate, because it is needed for every corner: -1 is not asked yet, 0
  // loaded, 1 unloaded. If plate 4 comes first, the vector grows to five entries, entries 0 to 3
  // stay at -1 and entry 4 takes the answer. An area without geometry or with a negative plate
  // index counts as loaded, so its depth is still looked up.
  const auto isUnloaded = [&](const IPtr<core::IResultsArea>& Area) {
    const IPtr<core::IResultsGeometry> geometry = Area ? Area->GetGeometry() : nullptr;
    const int32_t plate = geometry ? geometry->GetPlateIndex() : -1;
    if (plate < 0) return false;
    if (size_t(plate) >= unloaded.size()) unloaded.resize(size_t(plate) + 1, -1);
    if (unloaded[size_t(plate)] < 0) unloaded[size_t(plate)] = IsUnloadedPlate(project, plate) ? 1 : 0;
    return unloaded[size_t(plate)] == 1;
  };
  // Missing results give a total of 0 and still add a data set, so this kind counts as built where
  // buildAtDepth would leave it unbuilt.
  const int32_t total = results ? collectAreaTriangles(results, points, values,
                                                       [&](int32_t, const IPtr<core::IResultsArea>& Area, int32_t Node) {
                                                         // Comes before the soil look-up, so that a depth
                                                         // stored for an unloaded plate does not get into the
                                                         // field.
                                                         if (isUnloaded(Area)) return NaN;
                                                         // A node without a summation table has no depth: its
                                                         // triangles are left uncoloured.
                                                         const IPtr<core::IResultsSoil> soil = Area->GetSoil();
                                                         // The soil may hold fewer nodes than the mesh. With
                                                         // 100 soil nodes, mesh node 100 is not asked for and
                                                         // ends as NaN.
                                                         const bool has = soil && Node < soil->GetSoilNodeCount();
                                                         const auto node =
                                                             Supports<core::IResultsSoilNodeLayerwiseSummation>(
                                                                 has ? soil->GetSoilNode(Node) : nullptr);
                                                         const IPtr<core::IHcData> hc =
                                                             node ? node->GetHcData() : nullptr;
                                                         return hc ? hc->GetHc() : NaN;
                                                       })
                                : 0;
  FFldDataSetsIndexes[size_t(Kind)] = FField2DDataManager->AddSourceData(
      Rec.Title, Rec.MeasureUnit, Rec.MUCoef, GetFieldSettings(Kind), firstOrNil(points), firstOrNil(values), total);
}

// ---------------------------------------------------------------------------------------------------------
// Pile kinds

TResPileFieldSceneSettings::TResPileFieldSceneSettings(app::TProjectContainer* ProjectContainer)
    : FField2DDataManager(common::Make<TPileField2DDataManager>()), FProjectContainer(ProjectContainer) {
  FFldDataSetsIndexes.fill(-1);
}

void TResPileFieldSceneSettings::Clear() {
  FFldDataSetsIndexes.fill(-1);
  FField2DDataManager->ClearSourceData();
}

TResPileFieldDataType TResPileFieldSceneSettings::GetResFieldDataType() {
  const int32_t current = FField2DDataManager->GetCurrIndex();
  for (int32_t k = 0; k < ResPileFieldDataTypeCount; ++k)
    if (FFldDataSetsIndexes[size_t(k)] == current) return TResPileFieldDataType(k);
  return rpfdtUnknown;
}

// Works like the plate selection, but on its own slots and its own manager, so a pile kind and a
// plate kind can be shown together.
void TResPileFieldSceneSettings::SetResFieldDataType(TResPileFieldDataType Value) {
  if (Value < 0 || Value >= ResPileFieldDataTypeCount) {
    FField2DDataManager->SetCurrIndex(-1);
    return;
  }
  if (FFldDataSetsIndexes[size_t(Value)] == -1) BuildField(Value);
  FField2DDataManager->SetCurrIndex(FFldDataSetsIndexes[size_t(Value)]);
}

IPtr<common::IOneField2DSettings> TResPileFieldSceneSettings::GetCurrFieldSettings() {
  return GetFieldSettings(GetResFieldDataType());
}

IPtr<common::IField2DDataSummary> TResPileFieldSceneSettings::GetCurrDataSummary() {
  return FField2DDataManager ? FField2DDataManager->GetCurrDataSummary() : nullptr;
}

int32_t TResPileFieldSceneSettings::GetDataSetIndex(TResPileFieldDataType Kind) const {
  return Kind >= 0 && Kind < ResPileFieldDataTypeCount ? FFldDataSetsIndexes[size_t(Kind)] : -1;
}

IPtr<common::IOneField2DSettings> TResPileFieldSceneSettings::GetFieldSettings(TResPileFieldDataType Kind) {
  if (Kind < 0 || Kind >= ResPileFieldDataTypeCount) return nullptr;
  // Pile kinds live in the same project list as the plate kinds, shifted by
  // PileFieldSettingsOffset. Reaching one may lengthen the list across the whole gap before it.
  return kindItem(FProjectContainer, PileFieldSettingsOffset + Kind, ResPileFieldKind(Kind).DigitCount);
}

void TResPileFieldSceneSettings::ApplyProjectField2DSettings() {
  applyProjectField2DSettings(FProjectContainer, FField2DDataManager->GetSettings().get());
}

void TResPileFieldSceneSettings::BuildField(TResPileFieldDataType Kind) {
  const TResFieldKindRec& rec = ResPileFieldKind(Kind);
  // The range of Kind is covered by the table look-up: an unknown kind gets the rfsNone row and
  // leaves here, before its number is used as a slot index.
  if (!projectOf(FProjectContainer) || rec.Source == rfsNone) return;
  ApplyProjectField2DSettings();
  const int32_t iterIndex = currIterIndexOf(FProjectContainer);
  const IPtr<core::IResultsFieldManager> manager = fieldManagerOf(FProjectContainer);
  TLPoint* points = nullptr;
  double* diameters = nullptr;
  double* values = nullptr;
  int32_t count = 0;
  const bool found = manager && manager->GetPileSubFieldData(iterIndex, core::TResultsPileFieldType(rec.FieldType),
                                                             points, diameters, values, count);
  // A project without piles gives an empty field: selectable, with no circles and no legend.
  if (!found || count <= 0 || !points || !diameters || !values) {
    // Pointers and count are reset together, so a partly filled answer, such as points without
    // diameters, is not passed on. The set is still added, which gives the kind an index.
    points = nullptr;
    diameters = values = nullptr;
    count = 0;
  }
  FFldDataSetsIndexes[size_t(Kind)] = FField2DDataManager->AddSourceData(
      rec.Title, rec.MeasureUnit, rec.MUCoef, GetFieldSettings(Kind), points, diameters, values, count);
}

}  // namespace resultviews
