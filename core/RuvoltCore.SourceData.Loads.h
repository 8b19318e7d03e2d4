// Loads of the model: point, linear, area and plate loads, their notifying lists and the caption formats
// they share. Values are held in SI units (N, N·m, N/m, Pa); captions show kN, kN·m, kN/m and kPa.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

// The formats of the load captions: a literal with one decimal, a blank and the unit word.
struct TLoadCaptionFormats {
  std::string Force;          // "%.1f кН": a point load without moments
  std::string ForceZ;         // "F = %.1f кН"
  std::string MomentX;        // "Mx = %.1f кН·м"
  std::string MomentY;        // "My = %.1f кН·м"
  std::string Linear;         // "q1 = %.1f | q2 = %.1f кН/м"
  std::string UniformLinear;  // "%.1f кН/м"
  std::string Pressure;       // "%.1f кПа"
};

// Built on first use, released with the library.
const TLoadCaptionFormats& LoadCaptionFormats();

// The setter pattern of the loads: a NaN-aware comparison (two NaN are equal), then the change between a
// before-change and an after-change event of FieldID, wrapped in the caption events (4) when the value
// shows in the captions.
template <class Base>
class TLoadObject : public Base {
 public:
  using Base::Base;

 protected:
  bool SetLoadValue(double& Field, double Value, int32_t FieldID, bool IsCaption) {
    if (common::TFloatHelper::SameValue(Field, Value)) return false;
    if (IsCaption) this->DoBeforeChange(common::fidCaptions, &Value);
    this->DoBeforeChange(FieldID, &Value);
    Field = Value;
    this->DoAfterChange(FieldID, &Value);
    if (IsCaption) this->DoAfterChange(common::fidCaptions, &Value);
    return true;
  }

  // Adds Self (this object) to the notifier's subscribers when there is a notifier.
  void Subscribe(common::ISubscriber* Self) {
    FSubscription = this->FNotifier;
    if (FSubscription) FSubscription->GetSubscribers()->Add(IPtr<common::ISubscriber>(Self));
  }
  // Leaves the subscribers that Subscribe joined (also after the notifier was replaced); the destructor
  // calls it, so that a dead load is never called.
  void Unsubscribe(common::ISubscriber* Self) {
    if (FSubscription) FSubscription->GetSubscribers()->Remove(IPtr<common::ISubscriber>(Self));
    FSubscription.reset();
  }

 private:
  IPtr<common::INotifier> FSubscription;
};

// ---------------------------------------------------------------------------------------------------------
// Point loads

class TPointLoad : public TLoadObject<common::TGeometricObject>,
                   public virtual common::ISubscriber,
                   public virtual IInnerPointLoad {
 public:
  enum : int32_t { fidX = 101, fidY = 102, fidForceZ = 103, fidMomentX = 104, fidMomentY = 105 };

  TPointLoad(const IPtr<common::INotifier>& ANotifier, double AX, double AY, double AForceZ, double AMomentX,
             double AMomentY);
  // All five values NaN.
  explicit TPointLoad(const IPtr<common::INotifier>& ANotifier);
  ~TPointLoad() override;
  RV_INTERFACES(TLoadObject, common::ISubscriber, IPointLoad, IInnerPointLoad)

  // Relays the moves of the load's own point as 101 (X) and 102 (Y).
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
              int32_t FieldID, void* Param) override;

  std::string GetTypeName() override;
  std::string GetShortCaption() override { return GetValueCaption(); }
  std::string GetFullCaption() override;
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  double DistanceTo(double X, double Y) override;

  IPtr<common::IKVPoint> GetPoint() override { return FPoint; }
  double GetForceZ() override { return FForceZ; }
  void SetForceZ(double Value) override { SetLoadValue(FForceZ, Value, fidForceZ, true); }
  double GetMomentX() override { return FMomentX; }
  void SetMomentX(double Value) override { SetLoadValue(FMomentX, Value, fidMomentX, true); }
  double GetMomentY() override { return FMomentY; }
  void SetMomentY(double Value) override { SetLoadValue(FMomentY, Value, fidMomentY, true); }
  std::string AsText() override;
  IPtr<IPointLoad> Clone(const IPtr<common::INotifier>& Notifier) override;
  IPtr<IPointLoad> Clone() override { return Clone(FNotifier); }

  double GetZ() override { return FZ; }
  void SetZ(double Value) override { FZ = Value; }

  std::string GetValueCaption();

 private:
  IPtr<common::IKVPoint> FPoint;
  double FZ;
  double FForceZ;
  double FMomentX;
  double FMomentY;
};

class TPointLoadList : public common::TNotifiableList<IPointLoad>, public virtual IPointLoadList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IPointLoadList)

  IPtr<IPointLoad> CreateNew(double X, double Y, double ForceZ, double MomentX, double MomentY) override;
  IPtr<IPointLoad> AddNew(double X, double Y, double ForceZ, double MomentX, double MomentY) override;
  IPtr<IPointLoad> AddCopyOf(const IPtr<IPointLoad>& PointLoad) override;
  IPtr<IPointLoadList> Clone() override;
};

// ---------------------------------------------------------------------------------------------------------
// Linear loads

class TLinearLoad : public TLoadObject<common::TGeometricObject>,
                    public virtual common::ISubscriber,
                    public virtual ILinearLoad {
 public:
  // Node 1: 101 X, 102 Y, 103 ForceZ (q1), 104 MomentX, 105 MomentY; node 2 the same from 106.
  enum : int32_t { fidNone = 100, fidNode1 = 101, fidNode2 = 106 };

  TLinearLoad(const IPtr<common::INotifier>& ANotifier, double AX1, double AY1, double AForceZ1, double AMomentX1,
              double AMomentY1, double AX2, double AY2, double AForceZ2, double AMomentX2, double AMomentY2);
  // All ten values NaN.
  explicit TLinearLoad(const IPtr<common::INotifier>& ANotifier);
  ~TLinearLoad() override;
  RV_INTERFACES(TLoadObject, common::ISubscriber, ILinearLoad)

  // Relays the nodes' changes as the load's own, with the caption event 4 after each ForceZ event.
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
              int32_t FieldID, void* Param) override;

  std::string GetTypeName() override;
  std::string GetShortCaption() override { return GetValueCaption(); }
  std::string GetFullCaption() override;
  // Wholly: both nodes in the rectangle; partly: a node in it or the segment crossing one of its sides.
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  // Distance to the segment between the nodes; NaN when the nodes coincide.
  double DistanceTo(double X, double Y) override;

  IPtr<IPointLoad> GetLoadNode1() override { return FLoadNode1; }
  IPtr<IPointLoad> GetLoadNode2() override { return FLoadNode2; }
  double GetLength() override;
  std::string AsText() override;
  IPtr<ILinearLoad> Clone(const IPtr<common::INotifier>& Notifier) override;
  IPtr<ILinearLoad> Clone() override { return Clone(FNotifier); }

  std::string GetValueCaption();
  // The load's field ID for a node's event: 101-105 for node 1, 106-110 for node 2, fidNone otherwise.
  int32_t NodeFieldID(const IPtr<common::IInterface>& Sender, int32_t FieldID);

 private:
  bool IsSideCrossed(double X1, double Y1, double X2, double Y2);

  IPtr<IPointLoad> FLoadNode1;
  IPtr<IPointLoad> FLoadNode2;
};

class TLinearLoadList : public common::TNotifiableList<ILinearLoad>, public virtual ILinearLoadList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, ILinearLoadList)

  IPtr<ILinearLoad> CreateNew(double X1, double Y1, double ForceZ1, double MomentX1, double MomentY1, double X2,
                              double Y2, double ForceZ2, double MomentX2, double MomentY2) override;
  IPtr<ILinearLoad> AddNew(double X1, double Y1, double ForceZ1, double MomentX1, double MomentY1, double X2, double Y2,
                           double ForceZ2, double MomentX2, double MomentY2) override;
  IPtr<ILinearLoadList> Clone() override;
};

// ---------------------------------------------------------------------------------------------------------
// Area and plate loads

class TAreaLoad : public TLoadObject<common::TGeometricObject>, public virtual IAreaLoad {
 public:
  enum : int32_t { fidZ = 101, fidValue = 102 };

  // The outline holds copies of Source's vertices (with the load's notifier) and takes over its
  // self-crossing switch; without Source it is empty.
  TAreaLoad(const IPtr<common::INotifier>& ANotifier, const IPtr<common::IKVPolygon>& Source, double AZ, double AValue);
  RV_INTERFACES(TLoadObject, IAreaLoad)

  // No outline, Z and Value NaN.
  static IPtr<IAreaLoad> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  std::string GetTypeName() override;
  std::string GetShortCaption() override { return GetValueCaption(); }
  std::string GetFullCaption() override;
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  double DistanceTo(double X, double Y) override;

  IPtr<common::IKVPolygon> GetPolygon() override { return FPolygon; }
  double GetZ() override { return FZ; }
  void SetZ(double Value) override { SetLoadValue(FZ, Value, fidZ, false); }
  double GetValue() override { return FValue; }
  void SetValue(double Value) override { SetLoadValue(FValue, Value, fidValue, true); }
  IPtr<IAreaLoad> Clone() override;

  std::string GetValueCaption();

 private:
  IPtr<common::IKVPolygon> FPolygon;
  double FZ;
  double FValue;
};

class TAreaLoadList : public common::TNotifiableList<IAreaLoad>, public virtual IAreaLoadList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IAreaLoadList)

  IPtr<IAreaLoad> CreateNewEmpty() override;
  IPtr<IAreaLoad> CreateNew(const IPtr<common::IKVPolygon>& Source, double Z, double Value) override;
  IPtr<IAreaLoad> AddNew(const IPtr<common::IKVPolygon>& Source, double Z, double Value) override;
  IPtr<IAreaLoadList> Clone() override;
};

// Pressure on a whole plate; it holds a counted reference to the model's plate. Its type name is empty, so
// its captions are those of a plain model object.
class TPlateLoad : public TLoadObject<common::TModelObject>, public virtual IPlateLoad {
 public:
  enum : int32_t { fidPlate = 101, fidPressure = 102 };

  TPlateLoad(const IPtr<common::INotifier>& ANotifier, const IPtr<IPlate>& APlate, double APressure);
  RV_INTERFACES(TLoadObject, IPlateLoad)

  // No plate, pressure NaN.
  static IPtr<IPlateLoad> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  IPtr<IPlate> GetPlate() override { return FPlate; }
  void SetPlate(const IPtr<IPlate>& Value) override;
  double GetPressure() override { return FPressure; }
  void SetPressure(double Value) override { SetLoadValue(FPressure, Value, fidPressure, false); }
  IPtr<IPlateLoad> Clone() override;

 private:
  IPtr<IPlate> FPlate;
  double FPressure;
};

class TPlateLoadList : public common::TNotifiableList<IPlateLoad>, public virtual IPlateLoadList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IPlateLoadList)

  int32_t IndexByPlate(const IPtr<IPlate>& Plate) override;
  IPtr<IPlateLoad> ItemByPlate(const IPtr<IPlate>& Plate) override;
  IPtr<IPlateLoad> CreateNewEmpty() override;
  IPtr<IPlateLoad> CreateNew(const IPtr<IPlate>& Plate, double Pressure) override;
  IPtr<IPlateLoad> AddNew(const IPtr<IPlate>& Plate, double Pressure) override;
  IPtr<IPlateLoadList> Clone() override;
};

}  // namespace core
