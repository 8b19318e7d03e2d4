// The small types every piece of the model editor shares: editor states, object kinds, property-panel sets,
// result kinds, the notification kinds of the editor's message bus, the point and selection records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common.SmallSet.h"

namespace editor {

// The editor states, one state object per member.
enum TMdlEditorStateType : int32_t {
  esUnknown,
  esEmpty,
  esSoils,
  esBoreHoles,
  esSoilSection,
  esPlate,
  esNavigator,
  esSoilSectionCreator,
  esResDiagramsPnt,
  esDragging,
  esBoxDragging,
  esObjectsTranslate,
  esObjectsScale,
  esObjectsRotate,
  esPntLoads,
  esPlgnLoads,
  esLineLoads,
  esJetFields,
  esIrregJetFieldPileEdit,
  esMeasureLine,
  esMeasurePolyLine,
  esMeasureArea
};
inline constexpr int32_t MdlEditorStateTypeCount = 22;

// Kinds of model object, numbered as the model scene numbers them.
enum TObjectType : int32_t { otUnknown, otBoreHole, otPlate, otPntLoad, otPlgnLoad, otLineLoad, otJetField, otSubstrate };
using TObjectTypeSet = common::TSmallSet<TObjectType>;

enum TObjectSubType : int32_t { ostUnknown, ostNone, ostJetFieldRegular, ostJetFieldIrregular };

enum TModelEdtrSettingsSwitchType : int32_t { estUnknown, estOrtoLines };
inline constexpr int32_t ModelEdtrSettingsSwitchTypeCount = 2;

// The property-panel sets.
enum TVisioSetType : int32_t {
  vsEmpty,
  vsSoils,
  vsBoreHole,
  vsPlate,
  vsNavigator,
  vsResReport,
  vsResDiagrams,
  vsTranslate,
  vsScale,
  vsRotate
};

// Plate result kinds as the main window's buttons name them (same order as the result views' kinds).
enum TFieldDataType : int32_t {
  dtUnknown,
  dtPressure,
  dtSigZ,
  dtSettlement,
  dtPlateSettlement,
  dtSef,
  dtSp,
  dtSc,
  dtHc,
  dtSzp,
  dtCoSR,
  dtQEps1,
  dtQEps2,
  dtQEps3,
  dtMx,
  dtMy,
  dtMxy,
  dtSigXt,
  dtSigXb,
  dtSigYt,
  dtSigYb,
  dtSigXYt,
  dtSigXYb,
  dtFiX,
  dtFiY,
  dtStressJetPile,
  dtStressJetSoil,
  dtDefMod0,
  dtDefModEff
};
inline constexpr int32_t FieldDataTypeCount = 29;

// Pile result kinds.
enum TPileFieldDataType : int32_t { pfdtUnknown, pfdtStiffness, pfdtSettlement, pfdtForce };

// What a communicator's subscribers are told.
enum TNotifType : int32_t {
  ntUnknown,
  ntQuit,
  ntGUIRefresh,
  ntSelectDataRefresh,
  ntRePaint,
  ntGetPointData,
  ntObjectGrabbed,
  ntGetDataFromGUI,
  ntRefreshModelTreeEnabling,
  ntRefreshModelTreeSelections,
  ntRenewSelections,
  ntGUIFixEditedData,
  ntFixObject,
  ntShowGUI,
  ntHideGUI,
  ntModelTreeBeginUpdate,
  ntModelTreeEndUpdate
};
inline constexpr int32_t NotifTypeCount = 17;

// The quiet NaN with the sign bit set: the value of every coordinate of a point that is not set.
inline constexpr double UnsetCoord() { return std::bit_cast<double>(uint64_t(0xFFF8000000000000ULL)); }

// A point of the editor; z is always 0 where the editor fills it.
struct TdPoint {
  double x = UnsetCoord();
  double y = UnsetCoord();
  double z = UnsetCoord();

  static TdPoint Unset() { return TdPoint{}; }
  static TdPoint Make(double x, double y, double z = 0) { return TdPoint{x, y, z}; }
};

// One selected model object.
struct TSelectionInfo {
  TObjectType ObjectType = otUnknown;
  int32_t ObjectID = -1;
};

// Selected objects in the order they were selected.
class TSelectionInfoList {
 public:
  void Add(const TSelectionInfo& Item) { FItems.push_back(Item); }
  void Add(TObjectType ObjectType, int32_t ObjectID) { FItems.push_back({ObjectType, ObjectID}); }
  void Clear() { FItems.clear(); }
  int32_t Count() const { return int32_t(FItems.size()); }
  const TSelectionInfo& operator[](int32_t Index) const { return FItems.at(std::size_t(Index)); }
  const std::vector<TSelectionInfo>& Items() const { return FItems; }
  // Whether any entry is of that kind.
  bool AreObjectsOfTypePresent(TObjectType ObjectType) const {
    for (const TSelectionInfo& item : FItems)
      if (item.ObjectType == ObjectType) return true;
    return false;
  }

 private:
  std::vector<TSelectionInfo> FItems;
};

}  // namespace editor
