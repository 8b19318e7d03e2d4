/*
 * Holds the ground model: soils, boreholes with soil and water layers, and the geology that keeps
 * the layer lists of its boreholes in step. A borehole answers questions about levels, depth
 * averages and weights from two caches, which events mark as outdated and the next read rebuilds.
 * Without a notifier it can keep its layers as plain records, and it turns them into list objects
 * when a caller asks for a list. Edits reach the geology as events; it repeats them in its other
 * boreholes under a flag that stops the echoes.
 */
#include "RuvoltCore.SourceData.Geology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry3d.Classes.h"
#include "Common.Helper.Float.h"
#include "Common.Lists.Classes.h"
#include "Common.Math.Types.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "RuvoltCore.SoilWeight.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double GammaW = cWaterUnitWeight;
// The share of a depth that is rounding: depths of one borehole closer than this are one depth.
constexpr double DepthRounding = 1e-12;

// Below 0 or above 1 at the default double resolution.
bool saturationOutOfRange(double Sr) { return compareValue(Sr, 0) == -1 || compareValue(Sr, 1) == 1; }
// A quotient whose divisor is zero has no value (NaN), rather than an infinite one.
double divide(double a, double b) { return isZero(b) ? NaN : a / b; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TSoil

TSoil::TSoil(const IPtr<INotifier>& ANotifier, const std::string& AIGE, const std::string& AName, double AG,
             double AGSat, double AE, double AN, double ASr, double AW, double AFi, double ADefMod, double ANu,
             double AComprConst, bool AIsAquiclude)
    : TCoreModelObject(ANotifier, -1), FAdditionalParams(TSoilAdditionalParams::CreateEmpty(ANotifier)), FIGE(AIGE) {
  SetName(AName);
  FG = AG;
  FGSat = AGSat;
  FE = AE;
  FN = AN;
  FSr = ASr;
  FW = AW;
  FFi = AFi;
  FDefMod = ADefMod;
  FNu = ANu;
  FComprConst = AComprConst;
  FIsAquiclude = AIsAquiclude;
}

// The NaN arguments do not last: SetDefaults overwrites each of them before the soil is returned,
// so a new soil starts with a full and consistent set of values.
IPtr<ISoil> TSoil::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  auto soil = Make<TSoil>(ANotifier, "", "", NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, 100.0, false);
  soil->SetDefaults();
  return soil;
}

// The order matters here, because the derived values read the fields set before them. FN comes
// from FE (0.8 / 1.8 = 0.444), and FSr needs FG, FE and FW in place. With a water unit weight of
// 10 000, for example, FSr would be 0.255 · 20000 · 1.8 / (0.8 · 10000 · 1.255) = 0.914. Fields
// are written directly, so no event is sent.
void TSoil::SetDefaults() {
  FG = 20000;
  FGSat = 20300;
  FFi = 15 * std::numbers::pi / 180;
  FDefMod = 10'000'000;
  FNu = 0.3;
  FE = 0.8;
  FN = CalcN();
  FW = 0.255;
  FSr = CalcSr();
  FComprConst = 100;
  FIsAquiclude = false;
}

void TSoil::SetID(int32_t Value) {
  TCoreModelObject::SetID(Value);
  FAdditionalParams->SetID(Value);
}

std::string TSoil::GetTypeName() { return "Грунт"; }

double TSoil::CalcN() { return divide(FE, 1 + FE); }

// The inverse of CalcN: a porosity of 0.444 gives 0.444 / 0.556 = 0.8 again. A porosity of 1 would
// leave no solid part, and divide turns that into NaN.
double TSoil::CalcE() { return divide(FN, 1 - FN); }

// The dry weight is FG / (1 + FW), and the result is the share of the pore volume that its water
// fills. Unknown input gives NaN. A void ratio of zero is answered before the division, since a
// soil without pores holds no water and the quotient would have no value.
double TSoil::CalcSr() {
  if (std::isnan(FG) || std::isnan(FE) || std::isnan(FW)) return NaN;
  if (isZero(FE)) return 0;
  return divide(FW * FG * (1 + FE), FE * GammaW * (1 + FW));
}

// CalcSr solved for the water content, so the two undo each other as long as FG and FE stay the
// same. A degree of saturation outside 0 to 1 gives NaN instead of a water content that no soil
// can have.
double TSoil::CalcW() {
  if (std::isnan(FG) || std::isnan(FE) || std::isnan(FSr)) return NaN;
  if (saturationOutOfRange(FSr)) return NaN;
  return divide(FSr * FE * GammaW, (1 + FE) * FG - FSr * FE * GammaW);
}

double TSoil::CalcGSat() { return SaturatedSoilWeight(FG, FE, FW, FSr); }

// The setters write the dependent field directly instead of calling its setter. SetW derives FSr
// and SetSr derives FW, so going through the setters would let each of the two start the other.
// Here the degree of saturation is kept and the water content follows the new weight.
void TSoil::SetG(double Value) {
  if (SetValue(FG, Value, fidG)) FW = CalcW();
}

// FN and FW are both derived from the new FE. Nothing is recalculated when SetValue reports no
// change, so a water content that was entered by hand survives setting the same void ratio again.
void TSoil::SetE(double Value) {
  if (!SetValue(FE, Value, fidE)) return;
  FN = CalcN();
  FW = CalcW();
}

void TSoil::SetN(double Value) {
  if (SetValue(FN, Value, fidN)) FE = CalcE();
}

void TSoil::SetSr(double Value) {
  if (SetValue(FSr, Value, fidSr)) FW = CalcW();
}

void TSoil::SetW(double Value) {
  if (SetValue(FW, Value, fidW)) FSr = CalcSr();
}

// Looks for the geology through the parents: a soil in a list has it as the list's parent, and a
// soil without a list may have it as its own parent. The result is null when neither holds, and
// callers have to check for that.
IPtr<ISettingsSoil> TSoil::GetSettingsSoil() {
  IPtr<IInterface> parent = GetParent();
  IPtr<IInnerGeology> geology;
  if (auto list = Supports<ISoilList>(parent))
    geology = Supports<IInnerGeology>(list->GetParent());
  else
    geology = Supports<IInnerGeology>(parent);
  return geology ? geology->GetSettingsSoil() : IPtr<ISettingsSoil>();
}

double TSoil::GetGSat() {
  auto settings = GetSettingsSoil();
  // A soil outside a geology has no rule for its saturated weight; guessing one could pass a wrong weight
  // into a calculation.
  if (!settings) throw ECEUnassignedInterface("ISettingsSoil");
  // In the automatic mode the stored FGSat is ignored and the weight is calculated at each call,
  // so it follows changes of the other properties at once. A mode other than these two ends in the
  // exception below instead of returning some default.
  switch (settings->GetWeightSatType()) {
    case wstAuto:
      return CalcGSat();
    case wstManual:
      return FGSat;
  }
  throw ECEInvalidValue("TSoil.GetGSat: GetSettingsSoil.WeightSatType");
}

std::string TSoil::GetTitleText() {
  return FormatFS("%5s %30s %8s %11s %8s %8s %8s", "IGE", "Name", "γ, кН/м³", "γsat, кН/м³", "φ, °", "E, МПа", "ν");
}

std::string TSoil::AsText() {
  // The fields are in N/m³, radians and Pa. They are converted here to the units that GetTitleText
  // prints, and the column widths have to match those of the title.
  return FormatFS("%5s %30s %8.2f %11.2f %8.2f %8.2f %8.2f", FIGE, FName.Get(), FG / 1000, FGSat / 1000,
                  FFi * 57.29577951308232, FDefMod / 1'000'000, FNu);
}

IPtr<ISoil> TSoil::Clone() {
  return Make<TSoil>(FNotifier, FIGE, FName, FG, FGSat, FE, FN, FSr, FW, FFi, FDefMod, FNu, FComprConst,
                     FIsAquiclude);
}

// ---------------------------------------------------------------------------------------------------------
// TSoilList

IPtr<ISoil> TSoilList::CreateNewEmpty() { return TSoil::CreateEmpty(FNotifier); }

IPtr<ISoil> TSoilList::CreateNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E,
                                 double N, double Sr, double W, double Fi, double DefMod, double Nu,
                                 double ComprConst, bool IsAquiclude) {
  return Make<TSoil>(FNotifier, IGE, Name, G, GSat, E, N, Sr, W, Fi, DefMod, Nu, ComprConst, IsAquiclude);
}

IPtr<ISoil> TSoilList::AddNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E,
                              double N, double Sr, double W, double Fi, double DefMod, double Nu, double ComprConst,
                              bool IsAquiclude) {
  auto soil = CreateNew(IGE, Name, G, GSat, E, N, Sr, W, Fi, DefMod, Nu, ComprConst, IsAquiclude);
  Add(soil);
  return soil;
}

// Hands the same soil objects to the new list and does not clone them, so the layers that refer to
// a soil still refer to one in the copied list.
IPtr<ISoilList> TSoilList::Clone() {
  auto result = Make<TSoilList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

}  // namespace core

// =========================================================================================================
// Boreholes and their layers

namespace core {

using namespace common;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// Equal bit for bit as values go: the same number, or both NaN.
bool sameStored(double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); }

// A ≤ B in extended precision, equal within the extended resolution.
bool lessOrSameExtended(double A, long double B) {
  // The sum of a top and a thickness is compared in the wider type, so that it is not rounded to
  // double before the comparison decides on which side of a boundary a depth lies.
  const long double a = A;
  return a < B || TFloatHelper::SameValue(a, B);
}

// The layer from depth Top with thickness L holds depth h: Top ≤ h (standard comparison) and h ≤ Top + L in
// extended precision. A depth on a boundary belongs to the upper layer.
bool layerHoldsDepth(double Top, double L, double h) {
  return compareValue(Top, h) <= 0 && lessOrSameExtended(h, static_cast<long double>(Top) + L);
}

// The object is an item of the list (by identity).
template <class TList>
bool holdsObject(const IPtr<TList>& List, IInterface* Object) {
  // An object with several interfaces has several pointer values, so the item is reduced to its
  // identity before comparing. Object is compared as it is passed, so the caller has to pass an
  // identity pointer.
  if (!List || !Object) return false;
  for (int32_t i = 0; i < List->GetCount(); ++i)
    if (Identity(List->GetItem(i)) == Object) return true;
  return false;
}

// Values of a soil that the depth averages take; the harmonic ones give the reciprocal, +∞ for zero.
double reciprocal(double Value) { return isZero(Value) ? Inf : 1 / Value; }
double soilG(ISoil& Soil) { return Soil.GetG(); }
double soilGSat(ISoil& Soil) { return Soil.GetGSat(); }
double soilFi(ISoil& Soil) { return Soil.GetFi(); }
double soilNu(ISoil& Soil) { return Soil.GetNu(); }
// The harmonic average divides the thickness by the sum of L / E, so these functions supply 1 / E.
// Take 2 m of 10 MPa over 2 m of 40 MPa: 4 / (0.2 + 0.05) = 16 MPa. A zero modulus gives +∞ in the
// sum and so an average of 0, which is the right limit for layers in series.
double soilInvDefMod(ISoil& Soil) { return reciprocal(Soil.GetDefMod()); }
double soilInvShearMod(ISoil& Soil) { return reciprocal(Soil.GetShearMod()); }
double soilInvComprConst(ISoil& Soil) { return reciprocal(Soil.GetComprConst()); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TSoilLayer

TSoilLayer::TSoilLayer(const IPtr<INotifier>& ANotifier, const IPtr<ISoil>& ASoil, double AL)
    : TCoreModelObject(ANotifier, -1), FSoil(ASoil), FL(AL) {}

// An empty layer has no soil and a thickness of NaN. Until a thickness is set, the levels of this
// layer and of those below it are NaN as well.
IPtr<ISoilLayer> TSoilLayer::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TSoilLayer>(ANotifier, nullptr, NaN);
}

std::string TSoilLayer::GetTypeName() { return "Слой грунта"; }

void TSoilLayer::SetSoil(const IPtr<ISoil>& Value) {
  if (SameObject(FSoil, Value)) return;
  // The geology reads the new soil itself from the event.
  void* param = static_cast<void*>(Value.get());
  // TGeology::Notify casts this pointer straight back to ISoil*, so it has to be made from exactly
  // that type. The geology acts on the event before the change: the other boreholes get the new
  // soil while this layer still has the old one. Null is passed when the layer loses its soil.
  DoBeforeChange(fidSoil, param);
  FSoil = Value;
  DoAfterChange(fidSoil, param);
}

// Goes from the layer to its list and on to the borehole, since a layer stores its thickness alone
// and its level depends on the layers above. Index is -1 whenever the result is null. The position
// is searched for at each call, so a loop over layers is cheaper through the borehole's indexed
// methods.
IPtr<IInnerBorehole> TSoilLayer::FindBorehole(int32_t& Index) {
  Index = -1;
  auto list = Supports<ISoilLayerList>(GetParent());
  if (!list) return {};
  auto borehole = Supports<IInnerBorehole>(list->GetParent());
  if (!borehole) return {};
  Index = list->IndexOf(IPtr<ISoilLayer>(static_cast<ISoilLayer*>(this)));
  return Index < 0 ? IPtr<IInnerBorehole>() : borehole;
}

double TSoilLayer::GetZ2() {
  int32_t index;
  auto borehole = FindBorehole(index);
  return borehole ? borehole->GetSoilLayerZ2(index) : NaN;
}

// Moving a bottom changes the thickness of this layer and of the next one, so the work is left to
// the borehole. For a layer outside a borehole the value is dropped, just as GetZ2 answers NaN
// there.
void TSoilLayer::SetZ2(double Value) {
  int32_t index;
  if (auto borehole = FindBorehole(index)) borehole->SetSoilLayerZ2(index, Value);
}

double TSoilLayer::GetH2() {
  int32_t index;
  auto borehole = FindBorehole(index);
  return borehole ? borehole->GetSoilLayerH2(index) : NaN;
}

void TSoilLayer::SetH2(double Value) {
  int32_t index;
  if (auto borehole = FindBorehole(index)) borehole->SetSoilLayerH2(index, Value);
}

std::string TSoilLayer::GetTitleText() {
  return FormatFS("%8s : ", "L, м") + (FSoil ? FSoil->GetTitleText() : std::string());
}

std::string TSoilLayer::AsText() { return FormatFS("%8.2f : ", FL) + (FSoil ? FSoil->AsText() : std::string()); }

IPtr<ISoilLayer> TSoilLayer::Clone() { return Make<TSoilLayer>(FNotifier, FSoil, FL); }

// ---------------------------------------------------------------------------------------------------------
// TSoilLayerList

namespace {

// The layer of depth h among Count layers whose thicknesses LAt(i) gives.
template <class LAt>
int32_t layerIndexByH(int32_t Count, LAt&& lAt, double h) {
  // An unknown depth, a depth above the top or an empty column has no layer. A depth below all
  // layers belongs to the last one. With layers of 2 m and 3 m, depth 2 gives index 0, because the
  // boundary belongs to the upper layer, and depth 9 gives index 1.
  if (std::isnan(h) || compareValue(h, 0) == -1 || Count == 0) return -1;
  double top = 0;
  for (int32_t i = 0; i < Count; ++i) {
    const double L = lAt(i);
    if (layerHoldsDepth(top, L, h)) return i;
    top += L;
  }
  return Count - 1;
}

}  // namespace

// Applies the same rule to bare thicknesses, so that records and layer lists cannot answer
// differently for one depth.
int32_t SoilLayerIndexByH(std::span<const double> Thicknesses, double H) {
  return layerIndexByH(int32_t(Thicknesses.size()), [&](int32_t I) { return Thicknesses[size_t(I)]; }, H);
}

int32_t TSoilLayerList::GetIndexByH(double h) {
  return layerIndexByH(GetCount(), [this](int32_t I) { return GetItem(I)->GetL(); }, h);
}

IPtr<ISoilLayer> TSoilLayerList::CreateNewEmpty() { return TSoilLayer::CreateEmpty(FNotifier); }

IPtr<ISoilLayer> TSoilLayerList::CreateNew(const IPtr<ISoil>& Soil, double L) {
  return Make<TSoilLayer>(FNotifier, Soil, L);
}

IPtr<ISoilLayer> TSoilLayerList::AddNew(const IPtr<ISoil>& Soil, double L) {
  auto layer = CreateNew(Soil, L);
  Add(layer);
  return layer;
}

std::string TSoilLayerList::AsText() {
  const int32_t count = GetCount();
  if (count == 0) return {};
  std::string text = GetItem(0)->GetTitleText();
  for (int32_t i = 0; i < count; ++i) text += "\r\n" + GetItem(i)->AsText();
  return text;
}

// The layer objects themselves are passed on, not clones of them. TBorehole::CopyFrom is the place
// where a borehole gets layers of its own.
IPtr<ISoilLayerList> TSoilLayerList::Clone(const IPtr<INotifier>& Notifier) {
  auto result = Make<TSoilLayerList>(Notifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

IPtr<ISoilLayerList> TSoilLayerList::Clone() { return Clone(FNotifier); }

// ---------------------------------------------------------------------------------------------------------
// TWaterLayer

TWaterLayer::TWaterLayer(const IPtr<INotifier>& ANotifier, double AZ1, double AZ2, double AHa)
    : TCoreModelObject(ANotifier, -1), FZ1(AZ1), FZ2(AZ2), FHa(AHa) {}

IPtr<IWaterLayer> TWaterLayer::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TWaterLayer>(ANotifier, 0, 0, 0);
}

std::string TWaterLayer::GetTypeName() { return "Слой воды"; }

// A water layer stores absolute levels, and its depths need the top of the borehole that owns its
// list. Z is left unset when false is returned, so callers must test the result before reading it.
bool TWaterLayer::FindTopZ(double& Z) {
  auto list = Supports<IWaterLayerList>(GetParent());
  if (!list) return false;
  auto borehole = Supports<IBorehole>(list->GetParent());
  if (!borehole || !borehole->GetPosition()) return false;
  Z = borehole->GetPosition()->GetZ();
  return true;
}

// Depth grows downwards while the level falls: with the top at 100, a water table at level 98 has
// the depth 2. Outside a borehole there is no top to measure from, and the depth is NaN.
double TWaterLayer::GetH1() {
  double top;
  return FindTopZ(top) ? top - FZ1 : NaN;
}

double TWaterLayer::GetH2() {
  double top;
  return FindTopZ(top) ? top - FZ2 : NaN;
}

void TWaterLayer::SetH1(double Value) {
  if (double top; FindTopZ(top)) FZ1 = top - Value;
}

void TWaterLayer::SetH2(double Value) {
  if (double top; FindTopZ(top)) FZ2 = top - Value;
}

IPtr<IWaterLayer> TWaterLayer::Clone() {
  // The parent is given before the notifier, so that making a copy fires nothing.
  auto copy = Make<TWaterLayer>(nullptr, FZ1, FZ2, FHa);
  copy->SetParent(GetParent());
  copy->SetNotifier(FNotifier);
  return copy;
}

// ---------------------------------------------------------------------------------------------------------
// TWaterLayerList

int32_t TWaterLayerList::GetIndexByH(double H) {
  // The first range that holds the depth wins and both of its ends count, so where two ranges
  // touch at depth 5 the one earlier in the list is returned. BuildWeightRecs repeats this rule on
  // values it has read once; a change here has to be made there too.
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto layer = GetItem(i);
    if (std::isnan(layer->GetZ1()) || std::isnan(layer->GetZ2())) continue;
    if (layer->GetH1() <= H && H <= layer->GetH2()) return i;
  }
  return -1;
}

IPtr<IWaterLayer> TWaterLayerList::CreateNewEmpty() { return TWaterLayer::CreateEmpty(FNotifier); }

IPtr<IWaterLayer> TWaterLayerList::CreateNew(double Z1, double Z2, double Ha) {
  return Make<TWaterLayer>(FNotifier, Z1, Z2, Ha);
}

IPtr<IWaterLayer> TWaterLayerList::AddNew(double Z1, double Z2, double Ha) {
  auto layer = CreateNew(Z1, Z2, Ha);
  Add(layer);
  return layer;
}

IPtr<IWaterLayer> TWaterLayerList::AddNewEmpty() {
  auto layer = CreateNewEmpty();
  Add(layer);
  return layer;
}

IPtr<IWaterLayerList> TWaterLayerList::Clone() {
  auto result = Make<TWaterLayerList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TBorehole

TBorehole::TBorehole(const IPtr<INotifier>& ANotifier, double AX, double AY, bool AIsOfRecords)
    : TGeometricObject(ANotifier, -1) {
  // Records are used when they are asked for and there is no notifier. With a notifier each layer
  // has to be an object that can send events, so the request for records is overruled.
  if (!AIsOfRecords || ANotifier) {
    const IPtr<IInterface> self(static_cast<IInterface*>(this));
    // The lists get their parent before their notifier: a constructor writes without events.
    auto soilLayers = Make<TSoilLayerList>();
    soilLayers->SetParent(self);
    soilLayers->SetNotifier(ANotifier);
    FSoilLayerList = soilLayers;
    auto waterLayers = Make<TWaterLayerList>();
    waterLayers->SetParent(self);
    waterLayers->SetNotifier(ANotifier);
    FWaterLayerList = waterLayers;
    FHasLists.store(true, std::memory_order_relaxed);
  }
  if (FHasLists.load(std::memory_order_relaxed))
    FPosition = Make<TKVPoint3d>(ANotifier, AX, AY, 100.0);
  else
    FPositionValues = {AX, AY, 100.0};
  if (ANotifier)
    if (auto subscribers = ANotifier->GetSubscribers()) {
      // FSubscription is set when the borehole has really subscribed. It is kept apart from the
      // current notifier, which CopyFrom takes away and gives back, so that the destructor
      // unsubscribes at the place where the subscription was made.
      subscribers->Add(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
      FSubscription = ANotifier;
    }
}

TBorehole::~TBorehole() {
  if (!FSubscription) return;
  try {
    if (auto subscribers = FSubscription->GetSubscribers())
      subscribers->Remove(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
  } catch (...) {
    // A veto of the subscriber list cannot keep a dying borehole; the list forgets dead subscribers anyway.
  }
}

std::string TBorehole::GetTypeName() { return "Скв."; }

// Layers as records -----------------------------------------------------------------------------------------

void TBorehole::MakeLists() {
  // What the constructor would have made on no notifier, with the layers added as the calculation adds them.
  const IPtr<IInterface> self(static_cast<IInterface*>(this));
  // Runs once for a borehole, when records give way to objects. Lists and layers are made without
  // a notifier, so nothing is reported while they are filled. This method must read the records
  // directly: asking GetSoilLayers here would take a mutex that the caller may already hold.
  auto soilLayers = Make<TSoilLayerList>();
  soilLayers->SetParent(self);
  soilLayers->SetCapacity(int32_t(FSoilItems.size()));
  for (const TSoilLayerItem& item : FSoilItems) soilLayers->Add(Make<TSoilLayer>(nullptr, item.Soil, item.L));
  auto waterLayers = Make<TWaterLayerList>();
  waterLayers->SetParent(self);
  waterLayers->SetCapacity(int32_t(FWaterItems.size()));
  for (const TWaterLayerValues& item : FWaterItems)
    waterLayers->Add(Make<TWaterLayer>(nullptr, item.Z1, item.Z2, item.Ha));
  FWaterLayerList = waterLayers;
  FSoilLayerList = soilLayers;
  // The flag is stored after both list pointers and with release order, so a thread that reads it
  // with acquire order and finds it set also sees the finished lists. Setting it earlier could
  // show another thread a null list.
  FHasLists.store(true, std::memory_order_release);
  // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity for
  // the rest of the borehole's life.
  std::vector<TSoilLayerItem>().swap(FSoilItems);
  std::vector<TWaterLayerValues>().swap(FWaterItems);
  // The caches were checked against the records alone; from now on against the layer objects.
  FIsSoilLayersChanged = true;
  FIsWaterChanged = true;
}

namespace {

// Boreholes whose layers are records are read from many threads; the lists of one are made once.
std::mutex& listMaking() {
  // One mutex serves all boreholes, which spares each of them a mutex of its own. It is taken
  // while a borehole still has records and left alone afterwards. It is not recursive.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// The position of a borehole kept as records: reads and writes the borehole's values as a point without a
// notifier would hold them. It holds its borehole.
class TBoreholePositionOfRecord : public TKVPoint3d {
 public:
  // The zeros given to the base class are not used: the overridden getters and setters work on the
  // borehole's own values. Holding the borehole keeps those values alive for as long as somebody
  // holds the position.
  explicit TBoreholePositionOfRecord(const IPtr<TBorehole>& AOwner) : TKVPoint3d(0, 0, 0), FOwner(AOwner) {}

  double GetX() override { return Values().X; }
  void SetX(double Value) override { Store(Values().X, Value); }
  double GetY() override { return Values().Y; }
  void SetY(double Value) override { Store(Values().Y, Value); }
  double GetZ() override { return Values().Z; }
  void SetZ(double Value) override { Store(Values().Z, Value); }
  bool IsValid() override {
    const TBorehole::TPositionValues& v = Values();
    return !std::isnan(v.X) && !std::isnan(v.Y) && !std::isnan(v.Z);
  }
  std::string AsText(int32_t Precision) override {
    const TBorehole::TPositionValues& v = Values();
    return FormatFS(common::detail::coordinatesFormat(Precision, 3), v.X, v.Y, v.Z);
  }
  // The clone is an ordinary point with values of its own, so moving it does not move the
  // borehole. CopyFrom relies on this when it copies a position.
  IPtr<IKVPoint3d> Clone() override { return Make<TKVPoint3d>(Values().X, Values().Y, Values().Z); }

 private:
  TBorehole::TPositionValues& Values() { return FOwner->FPositionValues; }
  static void Store(double& Field, double Value) {
    // The empty callback means that moving such a position reports nothing. The caches still
    // notice a new top level, because they compare it with the level they were built from.
    common::detail::changeDouble(Field, Value, [](common::TNotifyType, double*) {});
  }

  IPtr<TBorehole> FOwner;
};

IPtr<IKVPoint3d> TBorehole::GetPosition() {
  // A borehole made with records gets a new position object at each call, and all of them write to
  // the same values. Two results must therefore not be compared by identity. Making the layer
  // lists does not change this, as MakeLists leaves FPosition alone.
  if (FPosition) return FPosition;
  return Make<TBoreholePositionOfRecord>(IPtr<TBorehole>(this));
}

double TopZOf(IBorehole& Borehole) {
  // Reads the level directly where it can, which spares making a position object for a borehole
  // kept as records.
  if (const auto* own = dynamic_cast<const TBorehole*>(&Borehole)) return own->GetTopZ();
  return Borehole.GetPosition()->GetZ();
}

IPtr<ISoilLayerList> TBorehole::GetSoilLayers() {
  // The flag is tested once without the mutex, so that later calls cost nothing, and again under
  // it, because another thread may have made the lists meanwhile. The switch cannot be undone:
  // code that passes over many boreholes should use the indexed methods, which leave the records
  // as they are.
  if (IsOfRecords()) {
    std::lock_guard lock(listMaking());
    if (IsOfRecords()) MakeLists();
  }
  return FSoilLayerList;
}

IPtr<IWaterLayerList> TBorehole::GetWaterLayers() {
  if (IsOfRecords()) {
    std::lock_guard lock(listMaking());
    if (IsOfRecords()) MakeLists();
  }
  return FWaterLayerList;
}

namespace {

template <class TItems>
auto& recordAt(TItems& Items, int32_t Index) {
  // The sign is tested before the cast, since a negative index would otherwise become a huge
  // unsigned number.
  if (Index < 0 || size_t(Index) >= Items.size()) throw EArgumentOutOfRangeException();
  return Items[size_t(Index)];
}

}  // namespace

int32_t TBorehole::GetSoilLayerCount() const {
  return IsOfRecords() ? int32_t(FSoilItems.size()) : FSoilLayerList->GetCount();
}

double TBorehole::GetSoilLayerL(int32_t Index) const {
  if (IsOfRecords()) return recordAt(FSoilItems, Index).L;
  return FSoilLayerList->GetItem(Index)->GetL();
}

// The raw pointer carries no reference of its own. The layer has to keep the soil for as long as
// the caller uses it, and the result is null for a layer without a soil.
ISoil* TBorehole::GetSoilLayerSoil(int32_t Index) const {
  if (IsOfRecords()) return recordAt(FSoilItems, Index).Soil.get();
  return FSoilLayerList->GetItem(Index)->GetSoil().get();
}

void TBorehole::SetSoilLayerL(int32_t Index, double Value) {
  if (!IsOfRecords()) return FSoilLayerList->GetItem(Index)->SetL(Value);
  // Records send no events, so the marks that Notify would set are set here by hand. The weights
  // depend on thicknesses as well as the levels do. For records AreWeightRecsCurrent looks at the
  // top level alone, so without the second mark the old weights would be returned.
  recordAt(FSoilItems, Index).L = Value;
  FIsSoilLayersChanged = true;
  FIsWaterChanged = true;
}

void TBorehole::AddSoilLayer(const IPtr<ISoil>& Soil, double L) {
  if (!IsOfRecords()) {
    FSoilLayerList->AddNew(Soil, L);
    return;
  }
  FSoilItems.push_back({Soil, L});
  FIsSoilLayersChanged = true;
  FIsWaterChanged = true;
}

int32_t TBorehole::GetWaterLayerCount() const {
  return IsOfRecords() ? int32_t(FWaterItems.size()) : FWaterLayerList->GetCount();
}

TWaterLayerValues TBorehole::GetWaterLayer(int32_t Index) const {
  if (IsOfRecords()) return recordAt(FWaterItems, Index);
  const IPtr<IWaterLayer> layer = FWaterLayerList->GetItem(Index);
  return {layer->GetZ1(), layer->GetZ2(), layer->GetHa()};
}

void TBorehole::SetWaterLayer(int32_t Index, const TWaterLayerValues& Value) {
  if (!IsOfRecords()) {
    const IPtr<IWaterLayer> layer = FWaterLayerList->GetItem(Index);
    layer->SetZ1(Value.Z1);
    layer->SetZ2(Value.Z2);
    layer->SetHa(Value.Ha);
    return;
  }
  recordAt(FWaterItems, Index) = Value;
  // The levels of the soil layers do not depend on water, so the weights alone are marked.
  FIsWaterChanged = true;
}

void TBorehole::AddWaterLayer(const TWaterLayerValues& Value) {
  if (!IsOfRecords()) {
    FWaterLayerList->AddNew(Value.Z1, Value.Z2, Value.Ha);
    return;
  }
  FWaterItems.push_back(Value);
  FIsWaterChanged = true;
}

void TBorehole::ReserveLayers(size_t SoilCount, size_t WaterCount) {
  if (!IsOfRecords()) {
    FSoilLayerList->SetCapacity(int32_t(SoilCount));
    FWaterLayerList->SetCapacity(int32_t(WaterCount));
    return;
  }
  FSoilItems.reserve(SoilCount);
  FWaterItems.reserve(WaterCount);
}

void TBorehole::FitLayers() {
  if (IsOfRecords()) FSoilItems.shrink_to_fit();
}

bool TBorehole::IsContainedIn(double X1, double Y1, double X2, double Y2, bool) {
  return TFloatHelper::SmartInRange(PositionX(), X1, X2, true) &&
         TFloatHelper::SmartInRange(PositionY(), Y1, Y2, true);
}

double TBorehole::DistanceTo(double X, double Y) { return std::hypot(X - PositionX(), Y - PositionY()); }

std::string TBorehole::AsText() {
  std::string text = FormatFS("Borehole <%s> (%.3f; %.3f; %.3f):", FName.Get(), PositionX(), PositionY(),
                              PositionZ());
  // Printing needs the list, so a borehole that has layers as records is switched to layer objects
  // by this call.
  if (GetSoilLayerCount() > 0) text += "\r\n" + GetSoilLayers()->AsText();
  return text;
}

void TBorehole::Assign(const IPtr<IBorehole>& Borehole) {
  // Assigning a borehole to itself would clear its layers before copying them.
  if (!Borehole || SameObject(Borehole, static_cast<IBorehole*>(this))) return;
  CopyFrom(Borehole, nullptr, false);
}

// Serves two uses. With IsOwnNotifier every copied part gets the given notifier, even if that is
// null, as Clone needs. Without it, each part takes the notifier of its original, as Assign needs.
// The borehole has no notifier while it is being filled and gets the final one as the last step.
void TBorehole::CopyFrom(const IPtr<IBorehole>& Source, const IPtr<INotifier>& Notifier, bool IsOwnNotifier) {
  auto notifierOf = [&](const IPtr<INotifiableObject>& Object) {
    return IsOwnNotifier ? Notifier : Object->GetNotifier();
  };
  const IPtr<INotifier> finalNotifier = notifierOf(Source);
  // The layers copied below are objects with notifiers and numbers of their own, which records
  // cannot hold, so the target changes to lists first.
  if (IsOfRecords()) MakeLists();
  SetNotifier(nullptr);
  // The copied position keeps reporting its moves on the borehole's notifier.
  auto position = Source->GetPosition()->Clone();
  position->SetNotifier(finalNotifier);
  FPosition = position;

  // Copies of the source's layers, numbered by their index; they take the source layers' notifiers.
  auto copyLayers = [&](const auto& Target, const auto& SourceList) {
    // The list is silent while it is cleared and filled; otherwise the geology would take each
    // step as an edit and repeat it in the other boreholes.
    Target->SetNotifier(nullptr);
    Target->Clear();
    for (int32_t i = 0; i < SourceList->GetCount(); ++i) {
      auto original = SourceList->GetItem(i);
      auto copy = original->Clone();
      // The clone comes with the notifier of its original. It is taken off before the layer is
      // added and numbered, and the right one is given when both are done.
      copy->SetNotifier(nullptr);
      Target->Add(copy);
      Target->Last()->SetID(i);
      copy->SetNotifier(notifierOf(original));
    }
    Target->SetNotifier(notifierOf(SourceList));
  };
  copyLayers(FSoilLayerList, Source->GetSoilLayers());
  FIsSoilLayersChanged = true;
  copyLayers(FWaterLayerList, Source->GetWaterLayers());
  FIsWaterChanged = true;

  SetNotifier(finalNotifier);
}

IPtr<IBorehole> TBorehole::Clone(const IPtr<INotifier>& Notifier) {
  // The constructor sets the top level to 100, but CopyFrom then replaces the whole position, so
  // the clone ends up with the level of this borehole.
  auto result = Make<TBorehole>(Notifier, PositionX(), PositionY());
  result->CopyFrom(IPtr<IBorehole>(static_cast<IBorehole*>(this)), Notifier, true);
  return result;
}

IPtr<IBorehole> TBorehole::Clone() { return Clone(FNotifier); }

// Layer records ------------------------------------------------------------------------------------------

bool TBorehole::AreSoilLayerRecsCurrent() {
  // A second check beside the change mark: it catches thicknesses and a top level changed without
  // an event. Values are compared exactly, with NaN equal to NaN, since an ordinary comparison
  // would find a column with an unknown thickness outdated at every read.
  const int32_t count = GetSoilLayerCount();
  if (FSoilLayerRecs.size() != size_t(count) || !sameStored(FSoilLayerRecsTopZ, PositionZ())) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!sameStored(FSoilLayerRecs[size_t(i)].L, GetSoilLayerL(i))) return false;
  return true;
}

void TBorehole::BuildSoilLayerRecs() {
  // Levels are the top minus the running sum of thicknesses. A top of 100 with layers of 2 and 3
  // gives the levels 98 and 95 and the depths 2 and 5. A NaN thickness makes the sum NaN, so
  // everything from that layer down has no level.
  const double top = PositionZ();
  const int32_t count = GetSoilLayerCount();
  FSoilLayerRecs.clear();
  FSoilLayerRecs.reserve(size_t(count));
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double L = GetSoilLayerL(i);
    sum += L;
    FSoilLayerRecs.push_back(TSoilLayerRec::Make(L, top - sum, sum));
  }
  FSoilLayerRecsTopZ = top;
  FIsSoilLayersChanged = false;
}

void TBorehole::EnsureSoilLayerRecs() {
  if (FIsSoilLayersChanged || !AreSoilLayerRecsCurrent()) BuildSoilLayerRecs();
}

// The reference points into the cache and holds until the next rebuild, so copy the value before
// changing a layer.
const TSoilLayerRec& TBorehole::SoilLayerRec(int32_t Index) {
  EnsureSoilLayerRecs();
  if (Index < 0 || size_t(Index) >= FSoilLayerRecs.size()) throw EArgumentOutOfRangeException();
  return FSoilLayerRecs[size_t(Index)];
}

double TBorehole::GetSoilLayerZ2(int32_t Index) { return SoilLayerRec(Index).Z2; }

double TBorehole::GetSoilLayerH2(int32_t Index) { return SoilLayerRec(Index).H2; }

// The new bottom is kept between the top of this layer and the bottom of the next, so neither
// thickness goes below zero. With a top of 100 and layers of 2 and 3, asking level 90 for the
// first layer gives 95 and a thickness of 5. The last layer has no lower limit. The cached records
// are read as they are, so they must be current.
double TBorehole::CalcNewLByZ2(int32_t Index, double NewZ2) {
  const size_t i = size_t(Index);
  const double top = i == 0 ? PositionZ() : FSoilLayerRecs[i - 1].Z2;
  const double below = i + 1 < FSoilLayerRecs.size() ? FSoilLayerRecs[i + 1].Z2 : NaN;
  if (std::isnan(top)) return NaN;
  double v = NewZ2;
  if (!std::isnan(below) && compareValue(v, below) == -1) v = below;
  if (compareValue(v, top) == 1) v = top;
  return top - v;
}

// The same limits measured as depths, where the comparisons turn round because depth grows
// downwards. The first layer starts at 0, so this works even when the top level is unknown.
double TBorehole::CalcNewLByH2(int32_t Index, double NewH2) {
  const size_t i = size_t(Index);
  const double top = i == 0 ? 0 : FSoilLayerRecs[i - 1].H2;
  const double below = i + 1 < FSoilLayerRecs.size() ? FSoilLayerRecs[i + 1].H2 : NaN;
  if (std::isnan(top)) return NaN;
  double v = NewH2;
  if (compareValue(v, top) == -1) v = top;
  if (!std::isnan(below) && compareValue(v, below) == 1) v = below;
  return v - top;
}

// The old thickness has to be read before it is overwritten. The next layer gives up what this one
// gains: when 2 and 3 become 5 and 0, the sum is still 5 and all deeper levels stay in place.
void TBorehole::ApplyNewL(int32_t Index, double NewL) {
  const double old = GetSoilLayerL(Index);
  SetSoilLayerL(Index, NewL);
  // The bottom of the next layer stays where it was.
  if (Index + 1 < GetSoilLayerCount()) SetSoilLayerL(Index + 1, GetSoilLayerL(Index + 1) - (NewL - old));
  // Layer objects without a notifier send no event that could mark the change, so it is marked
  // here for both ways of storing.
  FIsSoilLayersChanged = true;
}

void TBorehole::SetSoilLayerZ2(int32_t Index, double Value) {
  // Called for its effects, and the result is not used: it raises an error for a bad index and
  // brings the records up to date, which CalcNewLByZ2 reads without checking.
  SoilLayerRec(Index);
  ApplyNewL(Index, CalcNewLByZ2(Index, Value));
}

void TBorehole::SetSoilLayerH2(int32_t Index, double Value) {
  SoilLayerRec(Index);
  ApplyNewL(Index, CalcNewLByH2(Index, Value));
}

int32_t TBorehole::IndexByID(int32_t SLID) {
  // Layers kept as records carry ID -1, as layers on no notifier do.
  const int32_t index = !IsOfRecords()       ? FSoilLayerList->GetIndexByID(SLID)
                        : SLID == -1 && !FSoilItems.empty() ? 0
                                                           : -1;
  if (index < 0) throw EArgumentOutOfRangeException();
  return index;
}

double TBorehole::GetSoilLayerZ2ByID(int32_t SLID) { return GetSoilLayerZ2(IndexByID(SLID)); }

void TBorehole::SetSoilLayerZ2ByID(int32_t SLID, double Value) { SetSoilLayerZ2(IndexByID(SLID), Value); }

double TBorehole::GetSoilLayerH2ByID(int32_t SLID) { return GetSoilLayerH2(IndexByID(SLID)); }

void TBorehole::SetSoilLayerH2ByID(int32_t SLID, double Value) { SetSoilLayerH2(IndexByID(SLID), Value); }

// The layers stay, with their thicknesses, and merely lose the soil, so the levels remain valid
// and the weights alone are marked. From then on such a layer gives NaN in averages and weights.
void TBorehole::DetachSoil(const IPtr<ISoil>& Soil) {
  if (!Soil) return;
  if (IsOfRecords()) {
    for (TSoilLayerItem& item : FSoilItems)
      if (SameObject(item.Soil, Soil)) item.Soil = nullptr;
  } else {
    common::TNotifierLock scope(FNotifier);
    for (int32_t i = FSoilLayerList->GetCount() - 1; i >= 0; --i) {
      auto layer = FSoilLayerList->GetItem(i);
      if (SameObject(layer->GetSoil(), Soil)) layer->SetSoil(nullptr);
    }
  }
  FIsWaterChanged = true;
}

// Change tracking ----------------------------------------------------------------------------------------

void TBorehole::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t, int32_t FieldID,
                       void*) {
  // Nothing is calculated here; the marks are set and the next read rebuilds, so a series of edits
  // costs one rebuild. A mark that is already set skips the search through the lists. The sender
  // is compared with identity pointers.
  IInterface* sender = Sender.get();
  if (!sender) return;
  if (!FIsWaterChanged) {
    // Soil settings decide the saturated unit weight of every soil.
    if (Supports<ISoil>(Sender) || Supports<ISettingsSoil>(Sender) || holdsObject(FSoilLayerList, sender) ||
        holdsObject(FWaterLayerList, sender))
      FIsWaterChanged = true;
  }
  if (!FIsSoilLayersChanged && (FieldID == TSoilLayer::fidL || NotifyType == ntAdd || NotifyType == ntDelete) &&
      holdsObject(FSoilLayerList, sender))
    FIsSoilLayersChanged = true;
  // The top level moves the levels of the layers and the depths of the water.
  if (sender == Identity(FPosition) && FieldID == 3) {
    FIsSoilLayersChanged = true;
    FIsWaterChanged = true;
  }
}

// Depth averages -----------------------------------------------------------------------------------------

namespace {

// The averages over a column of layers, read through Layers: Count(), L(Index) and Value(Index), NaN for a
// layer without a soil. The live list and a column read once give the same bits through these.

// A depth on a boundary belongs to the lower layer; a depth below all layers to the last one.
template <class TLayers>
int32_t layerIndexAtH(TLayers& Layers, double h) {
  // Here a boundary belongs to the lower layer, unlike in SoilLayerIndexByH: with layers of 2 and
  // 3, depth 2 gives index 1. A range that starts on a boundary thus begins with the layer below
  // it. The two rules must not be swapped.
  const int32_t count = Layers.Count();
  if (count == 0 || h < 0) return -1;
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    sum += Layers.L(i);
    if (sum > h) return i;
  }
  return count - 1;
}

// The bottom of the layer that holds depth h; below all layers the bottom of the last one.
template <class TLayers>
double layerBottomAtH(TLayers& Layers, double h) {
  // Uses the same half-open intervals as layerIndexAtH, so both agree on the layer in which a
  // range starts.
  double top = 0;
  for (int32_t i = 0; i < Layers.Count(); ++i) {
    const double L = Layers.L(i);
    if (top <= h && h < top + L) return top + L;
    top += L;
  }
  return top;
}

template <class TLayers>
double avgValueByH(TLayers& Layers, double h1, double h2, bool IsHarmonic) {
  // A depth that is not given has no average (rather than the last layer's value).
  if (std::isnan(h1) || std::isnan(h2)) return NaN;
  // For a harmonic average the values are already reciprocals, so the thickness is divided by the
  // sum instead of the sum by the thickness.
  auto finish = [&](double Sum, double Thickness) { return IsHarmonic ? Thickness / Sum : Sum / Thickness; };
  // A range without thickness would divide zero by zero, so the value at that one depth is
  // returned. Passing a thickness of 1 makes the harmonic case turn 1 / E back into E. Without
  // layers, or above the top, the answer is 0.
  if (TFloatHelper::SameValue(h1, h2)) {
    const int32_t i = layerIndexAtH(Layers, h1);
    return i < 0 ? 0 : finish(Layers.Value(i), 1);
  }
  const double top = std::min(h1, h2), bottom = std::max(h1, h2);
  const int32_t first = layerIndexAtH(Layers, top);
  if (first < 0) return 0;
  double b = layerBottomAtH(Layers, top);
  double v = Layers.Value(first);
  // Example: 2 m of 18000 over 3 m of 20000, range 1 to 4. The first part is (2 − 1) · 18000, the
  // next layer adds 60000, and the 1 m beyond the range takes 20000 away: 58000 / 3 = 19333. For a
  // range below all layers this product is negative, and the extension below makes up for it,
  // which leaves the last layer's value.
  double sum = (b - top) * v;
  for (int32_t i = first + 1; i < Layers.Count() && b < bottom; ++i) {
    v = Layers.Value(i);
    const double L = Layers.L(i);
    b += L;
    sum += L * v;
  }
  // Correcting an infinite sum by an infinite amount would give NaN. Skipping the correction keeps
  // the sum infinite, and the harmonic average then becomes 0.
  if (!std::isinf(v) && !std::isinf(b)) {
    if (b > bottom)
      sum -= (b - bottom) * v;  // the last layer counted is cut at the bottom
    else if (b < bottom)
      sum += (bottom - b) * v;  // the last layer is extended down to the bottom
  }
  return finish(sum, bottom - top);
}

// The layers of a list as they stand.
struct TLiveLayers {
  const TBorehole& Borehole;
  double (*ValueOf)(ISoil&);
  int32_t Count() { return Borehole.GetSoilLayerCount(); }
  double L(int32_t Index) { return Borehole.GetSoilLayerL(Index); }
  double Value(int32_t Index) {
    ISoil* soil = Borehole.GetSoilLayerSoil(Index);
    return soil ? ValueOf(*soil) : NaN;
  }
};

// One value of each layer of a column read once.
struct TColumnLayers {
  // Both adapters hold references or pointers and copy nothing, so they must not outlive the call
  // that creates them.
  const std::vector<double>& Ls;
  const std::vector<double>& Values;
  int32_t Count() const { return int32_t(Ls.size()); }
  double L(int32_t Index) const { return Ls[size_t(Index)]; }
  double Value(int32_t Index) const { return Values[size_t(Index)]; }
};

}  // namespace

double TBorehole::GetAvgValueByH(double h1, double h2, double (*Value)(ISoil&), bool IsHarmonic) {
  TLiveLayers layers{*this, Value};
  return avgValueByH(layers, h1, h2, IsHarmonic);
}

// Takes a snapshot, so that many averages can be formed without visiting the soils again; later
// changes of the borehole are not seen until the next Read. The modulus is stored as its
// reciprocal, ready for the harmonic average. Clearing the vectors keeps their capacity when one
// column is reused for many boreholes.
void TSoilColumn::Read(const TBorehole& Borehole) {
  FLs.clear();
  FGs.clear();
  FInvEs.clear();
  for (int32_t i = 0; i < Borehole.GetSoilLayerCount(); ++i) {
    ISoil* soil = Borehole.GetSoilLayerSoil(i);
    FLs.push_back(Borehole.GetSoilLayerL(i));
    FGs.push_back(soil ? soilG(*soil) : NaN);
    FInvEs.push_back(soil ? soilInvDefMod(*soil) : NaN);
  }
}

void TSoilColumn::Read(ISoilLayerList& Layers) {
  FLs.clear();
  FGs.clear();
  FInvEs.clear();
  for (int32_t i = 0; i < Layers.GetCount(); ++i) {
    const IPtr<ISoilLayer> layer = Layers.GetItem(i);
    const IPtr<ISoil> soil = layer->GetSoil();
    FLs.push_back(layer->GetL());
    FGs.push_back(soil ? soilG(*soil) : NaN);
    FInvEs.push_back(soil ? soilInvDefMod(*soil) : NaN);
  }
}

double TSoilColumn::AvgGNatByH(double h1, double h2) const {
  TColumnLayers layers{FLs, FGs};
  return avgValueByH(layers, h1, h2, false);
}

double TSoilColumn::AvgEByH(double h1, double h2) const {
  TColumnLayers layers{FLs, FInvEs};
  return avgValueByH(layers, h1, h2, true);
}

double TBorehole::GetAvgGNatByH(double h1, double h2) { return GetAvgValueByH(h1, h2, soilG, false); }
// This average asks each soil it reads for its saturated weight, so it raises an error when such a
// soil belongs to no geology. The other averages here have no such condition.
double TBorehole::GetAvgGSatByH(double h1, double h2) { return GetAvgValueByH(h1, h2, soilGSat, false); }
double TBorehole::GetAvgFiByH(double h1, double h2) { return GetAvgValueByH(h1, h2, soilFi, false); }
double TBorehole::GetAvgEByH(double h1, double h2) { return GetAvgValueByH(h1, h2, soilInvDefMod, true); }
double TBorehole::GetAvgNuByH(double h1, double h2) { return GetAvgValueByH(h1, h2, soilNu, false); }
double TBorehole::GetAvgShearMod(double h1, double h2) { return GetAvgValueByH(h1, h2, soilInvShearMod, true); }
double TBorehole::GetAvgComprConstByH(double h1, double h2) {
  return GetAvgValueByH(h1, h2, soilInvComprConst, true);
}

// Weights ------------------------------------------------------------------------------------------------

bool TBorehole::AreWeightRecsCurrent() {
  // Layers kept as records change only through the borehole, which marks the weights changed.
  if (IsOfRecords()) return !FWeightSource && sameStored(FWeightTopZ, PositionZ());
  // Without the stored source the records are missing or were built while the layers were still
  // records, and in both cases they have to be built again.
  if (!FWeightSource) return false;
  const TWeightSource& source = *FWeightSource;
  const int32_t soilCount = FSoilLayerList->GetCount();
  const int32_t waterCount = FWaterLayerList->GetCount();
  if (source.Ls.size() != size_t(soilCount) || source.WaterZs.size() != 2 * size_t(waterCount) ||
      !sameStored(FWeightTopZ, PositionZ()))
    return false;
  // Soils are compared by identity, which notices an exchanged soil but not a changed property of
  // the same soil. That second case depends on the event that the soil sends to Notify.
  for (int32_t i = 0; i < soilCount; ++i) {
    auto layer = FSoilLayerList->GetItem(i);
    if (!sameStored(source.Ls[size_t(i)], layer->GetL()) || source.Soils[size_t(i)] != Identity(layer->GetSoil()))
      return false;
  }
  for (int32_t i = 0; i < waterCount; ++i) {
    auto layer = FWaterLayerList->GetItem(i);
    if (!sameStored(source.WaterZs[2 * size_t(i)], layer->GetZ1()) ||
        !sameStored(source.WaterZs[2 * size_t(i) + 1], layer->GetZ2()) ||
        !sameStored(FWeightWater[size_t(i)].Ha, layer->GetHa()))
      return false;
  }
  return true;
}

// Cuts the column at each layer bottom and water level and sums the weight from the top. Take 2 m
// of 18000 over 3 m of 20000, saturated 21000, with water from depth 3 to 5. The bounds are 0, 2,
// 3 and 5, and the sums are 0, 36000, 56000 and 56000 + 2 · 21000 = 98000.
void TBorehole::BuildWeightRecs() {
  // What the records are built from, so that a change whose event never came is still seen.
  FWeightTopZ = PositionZ();
  FWeightWater.clear();
  // Held by every node's borehole through the calculation: sized to what they hold, not grown by doubling. Layers
  // kept as records need no copy of what the records were built from.
  const bool isOfRecords = IsOfRecords();
  const int32_t soilCount = GetSoilLayerCount(), waterCount = GetWaterLayerCount();
  std::vector<double> Ls;
  Ls.reserve(size_t(soilCount));
  for (int32_t i = 0; i < soilCount; ++i) Ls.push_back(GetSoilLayerL(i));
  FWeightSource.reset();
  if (!isOfRecords) {
    FWeightSource = std::make_unique<TWeightSource>();
    FWeightSource->Ls = Ls;
    FWeightSource->Soils.reserve(size_t(soilCount));
    for (int32_t i = 0; i < soilCount; ++i) FWeightSource->Soils.push_back(Identity(GetSoilLayerSoil(i)));
  }
  FWeightWater.reserve(size_t(waterCount));
  // The water ranges with their depths below the top, as the water layers give them.
  std::vector<TWaterLayerValues> waterValues;
  std::vector<double> waterH2s;
  for (int32_t i = 0; i < waterCount; ++i) {
    const TWaterLayerValues w = GetWaterLayer(i);
    waterValues.push_back(w);
    const double top = PositionZ();
    if (!isOfRecords) {
      FWeightSource->WaterZs.push_back(w.Z1);
      FWeightSource->WaterZs.push_back(w.Z2);
    }
    // Depth and extra head of the water are kept as they are at this moment. GetWeightByHAsBuilt
    // uses these copies, while the other weight methods read the water layers as they stand.
    FWeightWater.push_back({top - w.Z1, w.Ha});
    waterH2s.push_back(top - w.Z2);
  }

  // Depths: the top, every layer bottom down to the first layer of unknown thickness, the water depths.
  std::vector<double> depths{0};
  // Thicknesses of 2, NaN and 3 give a known depth of 2: below it no boundary can be placed, and
  // weights asked for there are NaN. When all thicknesses are known there is no limit, and the
  // last layer goes on downwards.
  FWeightKnownDepth = Inf;
  double sum = 0;
  for (double L : Ls) {
    if (std::isnan(L)) {
      FWeightKnownDepth = sum;
      break;
    }
    sum += L;
    depths.push_back(sum);
  }
  for (int32_t i = 0; i < waterCount; ++i) {
    if (std::isnan(waterValues[size_t(i)].Z1) || std::isnan(waterValues[size_t(i)].Z2)) continue;
    depths.push_back(FWeightWater[size_t(i)].H1);
    depths.push_back(waterH2s[size_t(i)]);
  }
  // Water above the top or below the known column adds no interval.
  std::erase_if(depths, [&](double h) { return std::isnan(h) || h < 0 || h > FWeightKnownDepth; });
  depths = TFloatHelper::Sort(TFloatHelper::DeleteDuplicates(depths), true);
  // A depth reached two ways (a water table's bottom from its level, a log's bottom as the sum of its layers)
  // differs by rounding alone; kept apart, it makes a record a few ulps long, and the last record's slope, carried
  // on below the logs, would then be the rounding of the weights over that length instead of the soil's weight.
  depths.erase(std::unique(depths.begin(), depths.end(),
                           [](double Kept, double h) { return h - Kept <= DepthRounding * std::fmax(1, std::fabs(h)); }),
               depths.end());
  // One depth makes no interval. This happens when there are no layers, when they have no
  // thickness or when the first thickness is unknown. An interval of 1 m is put in its place, so
  // that the soil still supplies a slope to carry on with.
  if (depths.size() == 1 && isZero(depths[0])) depths = {0, 1};
  FWeightBounds.clear();
  if (depths.size() < 2) {
    FWeightBounds.shrink_to_fit();
    return;
  }
  FWeightBounds.reserve(depths.size());

  std::vector<double> mids;
  // Each interval is judged at its middle. The cuts lie on all boundaries in use, so a middle lies
  // clearly within one layer and one water state, and the rules for depths on a boundary do not
  // come into play.
  for (size_t k = 0; k + 1 < depths.size(); ++k) mids.push_back((depths[k] + depths[k + 1]) / 2);
  const std::vector<int32_t> slids = SoilLayerIndicesByH(Ls, mids);
  // The water ranges as IWaterLayerList::GetIndexByH reads them, read once.
  struct TWaterRange {
    bool IsGiven;
    double H1, H2;
  };
  std::vector<TWaterRange> water;
  for (int32_t i = 0; i < waterCount; ++i)
    water.push_back({!std::isnan(waterValues[size_t(i)].Z1) && !std::isnan(waterValues[size_t(i)].Z2),
                     FWeightWater[size_t(i)].H1, waterH2s[size_t(i)]});
  auto waterIndexAt = [&](double H) {
    for (size_t i = 0; i < water.size(); ++i)
      if (water[i].IsGiven && water[i].H1 <= H && H <= water[i].H2) return int32_t(i);
    return -1;
  };

  double sat = 0;
  for (size_t k = 0; k + 1 < depths.size(); ++k) {
    const double h1 = depths[k], h2 = depths[k + 1];
    const int32_t slid = slids[k];
    const int32_t wlid = waterIndexAt(mids[k]);
    // A borehole without layers has no soil layer -1: the list raises its out-of-range error.
    ISoil* soil = GetSoilLayerSoil(slid);
    const double dNat = (soil ? soil->GetG() : NaN) * (h2 - h1);
    // The saturated weight is asked for under water alone. A borehole without water can therefore
    // be calculated even when its soils have no settings that would tell how to find that weight.
    const double dSat = wlid == -1 ? dNat : (soil ? soil->GetGSat() : NaN) * (h2 - h1);
    // A bound holds the sum at its own depth and the water index of the interval below it. The
    // closing bound added after the loop has no interval below, hence its -1.
    FWeightBounds.push_back({h1, sat, wlid});
    sat += dSat;
  }
  FWeightBounds.push_back({depths.back(), sat, -1});
  // Cleared as the last step: if a soil raises an error above, the mark stays set and the next
  // read builds again instead of using half-filled records.
  FIsWaterChanged = false;
}

void TBorehole::EnsureWeightRecs() {
  if (FIsWaterChanged || !AreWeightRecsCurrent()) BuildWeightRecs();
}

std::vector<int32_t> TBorehole::SoilLayerIndicesByH(const IPtr<ISoilLayerList>& Layers,
                                                    const std::vector<double>& AscendingDepths) {
  std::vector<double> Ls;
  for (int32_t i = 0; i < Layers->GetCount(); ++i) Ls.push_back(Layers->GetItem(i)->GetL());
  return SoilLayerIndicesByH(Ls, AscendingDepths);
}

std::vector<int32_t> TBorehole::SoilLayerIndicesByH(const std::vector<double>& Ls,
                                                    const std::vector<double>& AscendingDepths) {
  const int32_t count = int32_t(Ls.size());
  // The test is written as a negation so that it catches NaN as well as negative thicknesses. With
  // either of them the tops need not go down steadily, and each depth is then searched from the
  // top.
  bool isOrdered = true;
  for (double L : Ls)
    if (!(L >= 0)) isOrdered = false;
  std::vector<int32_t> result;
  result.reserve(AscendingDepths.size());
  if (!isOrdered) {
    for (double h : AscendingDepths) result.push_back(SoilLayerIndexByH(Ls, h));
    return result;
  }
  // With layer tops that never go up, a layer that ends above one depth ends above every deeper one, so
  // the search for the next depth starts at the layer found for this one.
  int32_t i = 0;
  // The position is carried from one depth to the next, so the whole list costs one pass over the
  // layers. The depths have to be ascending. Layers of 2 and 3 with depths 1, 2.5 and 4 give 0, 1
  // and 1.
  double top = 0;
  for (double h : AscendingDepths) {
    if (std::isnan(h) || compareValue(h, 0) == -1 || count == 0) {
      result.push_back(-1);
      continue;
    }
    while (i < count && !layerHoldsDepth(top, Ls[size_t(i)], h)) top += Ls[size_t(i++)];
    // Below the last layer the index has run to count and stays there, so it is brought back to
    // the last layer, as SoilLayerIndexByH does.
    result.push_back(std::min(i, count - 1));
  }
  return result;
}

// Finds the interval between two bounds, -1 above the first bound or without records. A depth on a
// shared bound belongs to the upper interval: with bounds 0, 2, 3 and 5, depth 3 gives interval 1,
// and depth 9 gives the last one, 2.
int32_t TBorehole::GetRecIndexByH(double h) {
  if (FWeightBounds.size() < 2 || compareValue(h, FWeightBounds.front().h) == -1) return -1;
  const int32_t last = int32_t(FWeightBounds.size()) - 2;
  if (compareValue(h, FWeightBounds.back().h) == 1) return last;
  for (int32_t k = 0; k <= last; ++k)
    if (compareValue(FWeightBounds[size_t(k)].h, h) <= 0 && compareValue(h, FWeightBounds[size_t(k) + 1].h) <= 0)
      return k;
  throw ECEInvalidValue("TBorehole.GetRecIndexByH: FWeightRecs, h");
}

// The saturated overburden weight from the top down to depth h; the last interval's slope goes on below.
double TBorehole::SzgSatAtH(double h) {
  // The records end at the known depth, but interpolation would carry on below it, so the unknown
  // part is refused here. With the bounds of the BuildWeightRecs example and no limit, depth 4
  // gives 77000 and depth 7 gives 98000 + 2 · 21000 = 140000.
  if (compareValue(h, FWeightKnownDepth) == 1) return NaN;
  const int32_t i = GetRecIndexByH(h);
  if (i < 0) return NaN;
  const TWeightBound &top = FWeightBounds[size_t(i)], &bottom = FWeightBounds[size_t(i) + 1];
  return LinearInterpolate(top.h, bottom.h, top.SzgSat, bottom.SzgSat, h);
}

double TBorehole::WeightSat(double Top, double Bottom) { return SzgSatAtH(Bottom) - SzgSatAtH(Top); }

// The result is negative or zero, as it is added to the saturated weight to take the water's share
// away. The water is chosen at Bottom: when that depth lies in no water range, the result is 0
// even if the range passes through water higher up. With IsAsBuilt the values stored by
// BuildWeightRecs are used in place of the current ones.
double TBorehole::WeightHydrostatic(double Top, double Bottom, bool IsAsBuilt) {
  if (compareValue(Bottom, FWeightKnownDepth) == 1) return NaN;
  const int32_t i = GetRecIndexByH(Bottom);
  if (i < 0 || FWeightBounds[size_t(i)].WLID < 0) return 0;
  const int32_t wlid = FWeightBounds[size_t(i)].WLID;
  double H1, Ha;
  if (IsAsBuilt) {
    H1 = FWeightWater[size_t(wlid)].H1;
    Ha = FWeightWater[size_t(wlid)].Ha;
  } else {
    const TWaterLayerValues water = GetWaterLayer(wlid);
    H1 = PositionZ() - water.Z1;
    Ha = water.Ha;
  }
  // The extra head belongs to the water column from the water table down; a range that starts below the
  // table carries only its own water.
  if (compareValue(Top, H1) <= 0) return -GammaW * (Ha + Bottom - H1);
  // Between depths 4 and 5 with the table at 3 this is the water weight of 1 m, without Ha. Had
  // the range started at or above the table, the length would count from the table and Ha would be
  // added.
  return -GammaW * (Bottom - Top);
}

double TBorehole::GetWeightSatByH(double h1, double h2) {
  // The depths may come in either order; they are sorted first, so exchanging them does not change
  // the sign of the result.
  TFloatHelper::ForceMinMax(h1, h2);
  EnsureWeightRecs();
  return WeightSat(h1, h2);
}

double TBorehole::GetWeightHydrostaticByH(double h1, double h2) {
  TFloatHelper::ForceMinMax(h1, h2);
  EnsureWeightRecs();
  return WeightHydrostatic(h1, h2, false);
}

// Saturated weight less the water's share. In the BuildWeightRecs example, from 0 to 5 with no
// extra head and a water weight of 10 000, this is 98000 − 2 · 10000 = 78000. The records are
// brought up to date once, before both parts read them.
double TBorehole::GetWeightByH(double h1, double h2) {
  TFloatHelper::ForceMinMax(h1, h2);
  EnsureWeightRecs();
  return WeightSat(h1, h2) + WeightHydrostatic(h1, h2, false);
}

double TBorehole::GetWeightByH(double H) { return GetWeightByH(0, H); }

// Unlike the other weight methods this one does not bring the records up to date: it answers for
// the state at the last build, even if layers have changed since. One of the other weight methods
// has to be called first, as without any records the result is NaN.
double TBorehole::GetWeightByHAsBuilt(double H) {
  double h1 = 0, h2 = H;
  TFloatHelper::ForceMinMax(h1, h2);
  return WeightSat(h1, h2) + WeightHydrostatic(h1, h2, true);
}

// ---------------------------------------------------------------------------------------------------------
// TBoreholeLayerReader

TBoreholeLayerReader::TBoreholeLayerReader(const IPtr<IBorehole>& Borehole)
    : FBorehole(Borehole), FOwn(dynamic_cast<TBorehole*>(Borehole.get())) {}

// For boreholes of the class defined here the reader uses the indexed methods, which leave records
// as records. Other implementations of the interface are read through their lists. The methods
// below all choose in the same way.
int32_t TBoreholeLayerReader::SoilCount() const {
  return FOwn ? FOwn->GetSoilLayerCount() : FBorehole->GetSoilLayers()->GetCount();
}

double TBoreholeLayerReader::L(int32_t Index) const {
  return FOwn ? FOwn->GetSoilLayerL(Index) : FBorehole->GetSoilLayers()->GetItem(Index)->GetL();
}

IPtr<ISoil> TBoreholeLayerReader::Soil(int32_t Index) const {
  // The raw pointer is wrapped, so the caller gets a reference of its own and the soil stays alive
  // even if the layer drops it.
  return FOwn ? IPtr<ISoil>(FOwn->GetSoilLayerSoil(Index)) : FBorehole->GetSoilLayers()->GetItem(Index)->GetSoil();
}

int32_t TBoreholeLayerReader::IndexByH(double H) const {
  if (!FOwn) return FBorehole->GetSoilLayers()->GetIndexByH(H);
  return layerIndexByH(FOwn->GetSoilLayerCount(), [this](int32_t I) { return FOwn->GetSoilLayerL(I); }, H);
}

double TBoreholeLayerReader::H2(int32_t Index) const {
  return FOwn ? FOwn->GetSoilLayerH2(Index) : FBorehole->GetSoilLayers()->GetItem(Index)->GetH2();
}

int32_t TBoreholeLayerReader::WaterCount() const {
  return FOwn ? FOwn->GetWaterLayerCount() : FBorehole->GetWaterLayers()->GetCount();
}

TWaterLayerValues TBoreholeLayerReader::Water(int32_t Index) const {
  if (FOwn) return FOwn->GetWaterLayer(Index);
  const IPtr<IWaterLayer> layer = FBorehole->GetWaterLayers()->GetItem(Index);
  return {layer->GetZ1(), layer->GetZ2(), layer->GetHa()};
}

// ---------------------------------------------------------------------------------------------------------
// Jet layers and the jet borehole

TBoreholeJetLayer::TBoreholeJetLayer(double AH1, double AH2, int32_t ASoilID, const std::vector<int32_t>& AJFIDs,
                                     const std::vector<double>& ACoefs)
    : TBoreholeJetLayer(AH1, AH2, ASoilID, std::make_shared<const std::vector<int32_t>>(AJFIDs), ACoefs) {}

TBoreholeJetLayer::TBoreholeJetLayer(double AH1, double AH2, int32_t ASoilID, TJFIDs AJFIDs,
                                     std::vector<double> ACoefs)
    : FH1(AH1), FH2(AH2), FSoilID(ASoilID), FJFIDs(std::move(AJFIDs)), FCoefs(std::move(ACoefs)) {
  // A missing set of numbers becomes an empty one, so that the getters can use the pointer without
  // a test.
  if (!FJFIDs) FJFIDs = std::make_shared<const std::vector<int32_t>>();
}

// The numbers live in one place at a time: in the shared vector at first, and in the list object
// once GetJFIDList has made it. The list is asked first because the vector pointer is empty from
// then on.
int32_t TBoreholeJetLayer::GetJFID(int32_t Index) {
  if (FJFIDList) return FJFIDList->GetItem(Index);
  if (Index < 0 || size_t(Index) >= FJFIDs->size()) throw EArgumentOutOfRangeException();
  return (*FJFIDs)[size_t(Index)];
}

int32_t TBoreholeJetLayer::GetJFIDCount() { return FJFIDList ? FJFIDList->GetCount() : int32_t(FJFIDs->size()); }

double TBoreholeJetLayer::GetCoef(int32_t Index) {
  if (FCoefList) return FCoefList->GetItem(Index);
  if (Index < 0 || size_t(Index) >= FCoefs.size()) throw EArgumentOutOfRangeException();
  return FCoefs[size_t(Index)];
}

int32_t TBoreholeJetLayer::GetCoefCount() { return FCoefList ? FCoefList->GetCount() : int32_t(FCoefs.size()); }

IPtr<IIntegerList> TBoreholeJetLayer::GetJFIDList() {
  // The numbers move into a list that the caller may edit. The vector may be shared with other
  // layers, so it is copied and this layer's hold on it is released; the other layers keep their
  // numbers.
  if (!FJFIDList) {
    FJFIDList = Make<TIntegerList>();
    FJFIDList->AddRange(*FJFIDs);
    FJFIDs.reset();
  }
  return FJFIDList;
}

IPtr<IDoubleList> TBoreholeJetLayer::GetCoefList() {
  if (!FCoefList) {
    FCoefList = Make<TDoubleList>();
    FCoefList->AddRange(FCoefs);
    std::vector<double>().swap(FCoefs);
  }
  return FCoefList;
}

double TBoreholeJetLayer::GetL() { return std::fabs(FH2 - FH1); }

// A layer of a jet borehole that keeps its layers as records: reads and writes the record, or the layer of the
// list once the borehole made it. It holds its borehole.
class TBoreholeJetLayerOfRecord : public TInterfacedObject, public virtual IBoreholeJetLayerEditable {
 public:
  // The view holds an index and no values, so it remains usable when the borehole changes from
  // records to a list: each access looks up where the layer is now. It stands for a position, so
  // it does not follow a layer that moves to another place in the list.
  TBoreholeJetLayerOfRecord(const IPtr<TBoreholeJet>& AOwner, int32_t AIndex) : FOwner(AOwner), FIndex(AIndex) {}
  RV_INTERFACES(TInterfacedObject, IBoreholeJetLayerEditable, IBoreholeJetLayer)

  double GetH1() override { return FOwner->FJetLayers ? Listed()->GetH1() : Rec().H1; }
  double GetH2() override { return FOwner->FJetLayers ? Listed()->GetH2() : Rec().H2; }
  double GetL() override { return FOwner->FJetLayers ? Listed()->GetL() : std::fabs(Rec().H2 - Rec().H1); }
  int32_t GetSoilID() override { return FOwner->FJetLayers ? Listed()->GetSoilID() : Rec().SoilID; }
  int32_t GetJFID(int32_t Index) override {
    if (FOwner->FJetLayers) return Listed()->GetJFID(Index);
    // While layers are records, the borehole keeps one set of numbers for all of them. AddJetLayer
    // leaves the records as soon as a layer with a different set arrives.
    const auto& ids = *FOwner->FJetFieldIDs;
    if (Index < 0 || size_t(Index) >= ids.size()) throw EArgumentOutOfRangeException();
    return ids[size_t(Index)];
  }
  int32_t GetJFIDCount() override {
    return FOwner->FJetLayers ? Listed()->GetJFIDCount() : int32_t(FOwner->FJetFieldIDs->size());
  }
  double GetCoef(int32_t Index) override {
    if (FOwner->FJetLayers) return Listed()->GetCoef(Index);
    if (Index < 0 || uint32_t(Index) >= Rec().CoefCount) throw EArgumentOutOfRangeException();
    // The coefficients of all layers lie one after another in a single vector. With three for each
    // layer, coefficient 1 of the second layer is at 3 + 1 = 4. The count is tested first, because
    // an index too large would read the next layer's values.
    return FOwner->FJetCoefs[Rec().CoefStart + uint32_t(Index)];
  }
  int32_t GetCoefCount() override { return FOwner->FJetLayers ? Listed()->GetCoefCount() : int32_t(Rec().CoefCount); }
  // Both branches of the conditional have to be void, hence the cast around the assignment.
  void SetH1(double Value) override { FOwner->FJetLayers ? Listed()->SetH1(Value) : void(Rec().H1 = Value); }
  void SetH2(double Value) override { FOwner->FJetLayers ? Listed()->SetH2(Value) : void(Rec().H2 = Value); }
  void SetSoilID(int32_t Value) override {
    FOwner->FJetLayers ? Listed()->SetSoilID(Value) : void(Rec().SoilID = Value);
  }
  // The lists are the layer object's: the borehole makes its list of layers first.
  IPtr<IIntegerList> GetJFIDList() override { return Made()->GetJFIDList(); }
  IPtr<IDoubleList> GetCoefList() override { return Made()->GetCoefList(); }

 private:
  TBoreholeJet::TJetLayerRec& Rec() { return FOwner->FJetRecs[size_t(FIndex)]; }
  IPtr<IBoreholeJetLayerEditable> Listed() {
    return Supports<IBoreholeJetLayerEditable>(FOwner->FJetLayers->GetItem(FIndex));
  }
  IPtr<IBoreholeJetLayerEditable> Made() {
    // Makes the list if it does not exist yet; Listed would otherwise go through a null pointer.
    FOwner->GetJetLayerList();
    return Listed();
  }

  IPtr<TBoreholeJet> FOwner;
  int32_t FIndex;
};

TBoreholeJet::TBoreholeJet(const IPtr<INotifier>& ANotifier, double AX, double AY, bool AIsOfRecords)
    : TBorehole(ANotifier, AX, AY, AIsOfRecords) {}

IPtr<IBoreholeJetLayer> TBoreholeJet::GetJetLayer(int32_t Index) {
  if (FJetLayers) return FJetLayers->GetItem(Index);
  if (Index < 0 || size_t(Index) >= FJetRecs.size()) throw EArgumentOutOfRangeException();
  // While the layers are records each call returns a new view, so results must not be compared by
  // identity. Writing to a view changes the borehole.
  return Make<TBoreholeJetLayerOfRecord>(IPtr<TBoreholeJet>(this), Index);
}

IPtr<IBoreholeJetLayerList> TBoreholeJet::GetJetLayerList() {
  // The way from records to a list goes in one direction. The layers made here share the
  // borehole's set of numbers instead of copying it. FJetLayers is set before the records are
  // emptied, since the views use it to decide where to read.
  if (!FJetLayers) {
    auto list = Make<TBoreholeJetLayerList>();
    list->SetCapacity(int32_t(FJetRecs.size()));
    for (const TJetLayerRec& rec : FJetRecs)
      list->Add(Make<TBoreholeJetLayer>(
          rec.H1, rec.H2, rec.SoilID, FJetFieldIDs,
          std::vector<double>(FJetCoefs.begin() + rec.CoefStart, FJetCoefs.begin() + rec.CoefStart + rec.CoefCount)));
    FJetLayers = list;
    std::vector<TJetLayerRec>().swap(FJetRecs);
    std::vector<double>().swap(FJetCoefs);
    FJetFieldIDs.reset();
  }
  return FJetLayers;
}

void TBoreholeJet::AddJetLayer(double H1, double H2, int32_t SoilID, const TBoreholeJetLayer::TJFIDs& JFIDs,
                               const std::vector<double>& Coefs) {
  static const std::vector<int32_t> noFields;
  const std::vector<int32_t>& fields = JFIDs ? *JFIDs : noFields;
  if (!FJetLayers) {
    // The first layer decides the shared set of numbers. For later layers the pointers are
    // compared first, which is cheap when the caller passes the same set again, and the contents
    // after that. A different set cannot be kept in the records, so the borehole changes to the
    // list, and the layer is added there.
    if (FJetRecs.empty())
      FJetFieldIDs = JFIDs ? JFIDs : std::make_shared<const std::vector<int32_t>>();
    else if (FJetFieldIDs != JFIDs && *FJetFieldIDs != fields)
      GetJetLayerList();
  }
  if (FJetLayers) {
    FJetLayers->Add(Make<TBoreholeJetLayer>(H1, H2, SoilID, JFIDs, Coefs));
    return;
  }
  // The start of the coefficients is the size of the vector before they are appended, so this line
  // must stay ahead of the insertion.
  FJetRecs.push_back({H1, H2, SoilID, uint32_t(FJetCoefs.size()), uint32_t(Coefs.size())});
  FJetCoefs.insert(FJetCoefs.end(), Coefs.begin(), Coefs.end());
}

void TBoreholeJet::ReserveJetLayers(size_t Count, size_t CoefCount) {
  if (FJetLayers) return;
  FJetRecs.reserve(Count);
  // CoefCount is the number for one layer, so the common vector needs room for the product.
  FJetCoefs.reserve(Count * CoefCount);
}

void TBoreholeJet::FitJetLayers() {
  FJetRecs.shrink_to_fit();
  FJetCoefs.shrink_to_fit();
}

double TBoreholeJet::GetJetLength() {
  double length = 0;
  // Sums thicknesses in either form without making the list, so asking for the length leaves the
  // records in place.
  if (FJetLayers)
    for (int32_t i = 0; i < FJetLayers->GetCount(); ++i) length += FJetLayers->GetItem(i)->GetL();
  else
    for (const TJetLayerRec& rec : FJetRecs) length += std::fabs(rec.H2 - rec.H1);
  return length;
}

// ---------------------------------------------------------------------------------------------------------
// TBoreholeList

IPtr<IBorehole> TBoreholeList::CreateNew(double X, double Y) { return Make<TBorehole>(FNotifier, X, Y); }

IPtr<IBorehole> TBoreholeList::AddNew(double X, double Y) {
  auto borehole = CreateNew(X, Y);
  // In a geology with a notifier this call may already fill the new borehole: the geology hears of
  // the addition and copies in layers made for its position. The caller should not expect an empty
  // borehole.
  Add(borehole);
  return borehole;
}

IPtr<IBorehole> TBoreholeList::CreateNewJet(double X, double Y) { return Make<TBoreholeJet>(FNotifier, X, Y); }

IPtr<IBorehole> TBoreholeList::AddNewJet(double X, double Y) {
  auto borehole = CreateNewJet(X, Y);
  Add(borehole);
  return borehole;
}

IPtr<IBoreholeList> TBoreholeList::Clone() {
  auto result = Make<TBoreholeList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

}  // namespace core

// ---------------------------------------------------------------------------------------------------------
// TGeology

namespace core {

using namespace common;

namespace {

// Sets a flag for the lifetime of the scope and clears it on the way out, also on an error.
class TFlagScope {
 public:
  // The flag is cleared at the end, not set back to its earlier value, so scopes on one flag must
  // not be nested: the inner one would end the protection of the outer one. TGeology::Notify
  // returns early while the flag is set and so opens no second scope.
  explicit TFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TGeology::TGeology(const IPtr<INotifier>& ANotifier, const IPtr<IJetFieldList>& AJetFields,
                   const IPtr<ISettingsSoil>& ASettingsSoil, const IPtr<ISettings>& ASettings)
    : FSettings(ASettings), FNotifier(ANotifier), FSettingsSoil(ASettingsSoil), FJetFields(AJetFields) {
  FSoilList = Make<TSoilList>(ANotifier);
  // This link is how TSoil::GetSettingsSoil finds the geology, and with it the rule for the
  // saturated weight. The class reaches IInterface along several bases, so the cast names the one
  // to take.
  FSoilList->SetParent(IPtr<IInterface>(static_cast<IInterface*>(static_cast<IInnerGeology*>(this))));
  FBoreholeList = Make<TBoreholeList>(ANotifier);
  // The borehole data subscribes first, so that it hears of a new borehole before the geology fills it.
  FBoreholeHelper = Make<TBoreholeData>(ANotifier, IPtr<IGeology>(static_cast<IGeology*>(this)), AJetFields,
                                        IPtr<IResultsJetFieldList>(), ASettings);
  if (FNotifier)
    if (auto subscribers = FNotifier->GetSubscribers())
      subscribers->Add(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
}

TGeology::~TGeology() {
  if (!FNotifier) return;
  try {
    if (auto subscribers = FNotifier->GetSubscribers())
      subscribers->Remove(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
  } catch (...) {
    // A veto of the subscriber list cannot keep a dying geology; the list forgets dead subscribers anyway.
  }
}

void TGeology::DetachSoil(const IPtr<ISoil>& Soil) {
  for (int32_t i = 0; i < FBoreholeList->GetCount(); ++i)
    if (auto borehole = Supports<IInnerBorehole>(FBoreholeList->GetItem(i))) borehole->DetachSoil(Soil);
}

void TGeology::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t ElemIndex,
                      int32_t FieldID, void* Param) {
  if (!Sender) return;
  // A deleted soil is taken out of the layers before the flag is looked at, so that no borehole
  // keeps it even when the deletion comes during a mirrored change.
  if (NotifyType == ntDelete)
    if (auto soil = Supports<ISoil>(Sender)) DetachSoil(soil);
  // Changes that the geology repeats in other boreholes send events too. Without this return each
  // of them would be repeated again in all the others.
  if (FIsInBoreholeSoilLayerListChanged) return;

  // The list of a list event is its parameter.
  IInterface* list = NotifyType == ntAdd || NotifyType == ntDelete ? static_cast<IInterface*>(Param) : nullptr;
  if (auto layer = Supports<ISoilLayer>(Sender)) {
    if (NotifyType == ntBeforeChange && FieldID == TSoilLayer::fidSoil) {
      TFlagScope flag(FIsInBoreholeSoilLayerListChanged);
      // The event carries the new soil in Param, because the layer itself still has the old one at
      // this time.
      SoilChanging(layer, IPtr<ISoil>(static_cast<ISoil*>(Param)));
    } else if (list && (NotifyType == ntAdd || NotifyType == ntDelete)) {
      const int32_t source = BoreholeIndexOfList(list, true);
      if (source < 0) return;
      TFlagScope flag(FIsInBoreholeSoilLayerListChanged);
      if (NotifyType == ntAdd)
        SoilLayerAdded(layer, source, ElemIndex);
      else
        SoilLayerDeleted(source, ElemIndex);
    }
  } else if (auto water = Supports<IWaterLayer>(Sender)) {
    if (!list || (NotifyType != ntAdd && NotifyType != ntDelete)) return;
    const int32_t source = BoreholeIndexOfList(list, false);
    if (source < 0) return;
    TFlagScope flag(FIsInBoreholeSoilLayerListChanged);
    if (NotifyType == ntAdd)
      WaterLayerAdded(water, source, ElemIndex);
    else
      WaterLayerDeleted(source, ElemIndex);
  } else if (auto borehole = Supports<IBorehole>(Sender)) {
    // The first borehole has no others from which layers could be derived, so it stays as it was
    // added.
    if (NotifyType == ntAdd && list && SameObject(list, FBoreholeList) && FBoreholeList->GetCount() > 1)
      BoreholeAdded(borehole);
  }
}

// Tells which borehole a changed list belongs to. The result is -1 for the lists of boreholes
// outside this geology, such as clones on the same notifier, and their edits are then not repeated
// here.
int32_t TGeology::BoreholeIndexOfList(IInterface* List, bool IsSoil) {
  for (int32_t i = 0; i < FBoreholeList->GetCount(); ++i) {
    auto borehole = FBoreholeList->GetItem(i);
    if (!borehole) continue;
    if (IsSoil ? SameObject(borehole->GetSoilLayers(), List) : SameObject(borehole->GetWaterLayers(), List))
      return i;
  }
  return -1;
}

// The notifier is locked for each borehole in turn while Change works on it. A SkipIndex of -1
// would leave no borehole out.
void TGeology::ForOtherBoreholes(int32_t SkipIndex, const std::function<void(const IPtr<IBorehole>&)>& Change) {
  for (int32_t i = 0; i < FBoreholeList->GetCount(); ++i) {
    if (i == SkipIndex) continue;
    auto borehole = FBoreholeList->GetItem(i);
    if (!borehole) continue;
    common::TNotifierLock scope(borehole->GetNotifier());
    Change(borehole);
  }
}

void TGeology::SoilChanging(const IPtr<ISoilLayer>& Layer, const IPtr<ISoil>& NewSoil) {
  int32_t source = -1, index = -1;
  for (int32_t i = 0; i < FBoreholeList->GetCount() && index < 0; ++i) {
    auto borehole = FBoreholeList->GetItem(i);
    if (!borehole) continue;
    index = borehole->GetSoilLayers()->IndexOf(Layer);
    source = i;
  }
  if (index < 0) return;
  // The same index is used in the other boreholes. This rests on the rule that the methods here
  // keep: all boreholes have the same layers in the same order and differ in thickness. A list
  // that is filled without events breaks the rule, and the index may then be out of range.
  ForOtherBoreholes(source, [&](const IPtr<IBorehole>& Borehole) {
    auto layer = Borehole->GetSoilLayers()->GetItem(index);
    if (!SameObject(layer->GetSoil(), NewSoil)) layer->SetSoil(NewSoil);
  });
}

void TGeology::SoilLayerAdded(const IPtr<ISoilLayer>& Layer, int32_t SourceIndex, int32_t Index) {
  const IPtr<ISoil> soil = Layer->GetSoil();
  ForOtherBoreholes(SourceIndex, [&](const IPtr<IBorehole>& Borehole) {
    auto layers = Borehole->GetSoilLayers();
    // The new layer has zero thickness in the other boreholes, so all their existing levels and
    // depths stay as they were until somebody gives it a thickness.
    layers->Insert(Index, layers->CreateNew(soil, 0));
  });
}

void TGeology::SoilLayerDeleted(int32_t SourceIndex, int32_t Index) {
  ForOtherBoreholes(SourceIndex, [&](const IPtr<IBorehole>& Borehole) { Borehole->GetSoilLayers()->Delete(Index); });
}

void TGeology::WaterLayerAdded(const IPtr<IWaterLayer>& Layer, int32_t SourceIndex, int32_t Index) {
  // Water is given by absolute levels, which can hold for the whole site, so the other boreholes
  // take over the values themselves and not a zero thickness as for soils.
  const double z1 = Layer->GetZ1(), z2 = Layer->GetZ2(), ha = Layer->GetHa();
  ForOtherBoreholes(SourceIndex, [&](const IPtr<IBorehole>& Borehole) {
    auto layers = Borehole->GetWaterLayers();
    layers->Insert(Index, layers->CreateNew(z1, z2, ha));
  });
}

void TGeology::WaterLayerDeleted(int32_t SourceIndex, int32_t Index) {
  ForOtherBoreholes(SourceIndex, [&](const IPtr<IBorehole>& Borehole) { Borehole->GetWaterLayers()->Delete(Index); });
}

void TGeology::BoreholeAdded(const IPtr<IBorehole>& Borehole) {
  auto position = Borehole->GetPosition();
  // The helper makes a borehole for the same place in plan, and its top level and layers are
  // copied into the new one. If it makes none, the new borehole stays as it is.
  auto virtualBorehole = FBoreholeHelper->CreateVirtualBorehole(position->GetX(), position->GetY(), false);
  if (!virtualBorehole) return;
  // The other boreholes already have these layers. Without the flag each layer added below would
  // be inserted into them a second time.
  TFlagScope flag(FIsInBoreholeSoilLayerListChanged);
  common::TNotifierLock scope(Borehole->GetNotifier());
  position->SetZ(virtualBorehole->GetPosition()->GetZ());
  auto soilLayers = virtualBorehole->GetSoilLayers();
  for (int32_t i = 0; i < soilLayers->GetCount(); ++i) {
    auto layer = soilLayers->GetItem(i);
    Borehole->GetSoilLayers()->AddNew(layer->GetSoil(), layer->GetL());
  }
  auto waterLayers = virtualBorehole->GetWaterLayers();
  for (int32_t i = 0; i < waterLayers->GetCount(); ++i) {
    auto layer = waterLayers->GetItem(i);
    Borehole->GetWaterLayers()->AddNew(layer->GetZ1(), layer->GetZ2(), layer->GetHa());
  }
}

}  // namespace core
