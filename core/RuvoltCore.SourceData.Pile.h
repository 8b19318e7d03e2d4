// Piles of the calculation: a pile with its head, its layers (stretches of the column in the soil layers of
// its borehole) and the borehole at it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TPileLayer : public TCoreModelObject, public virtual IPileLayer {
 public:
  enum : int32_t { fidDiameter = 101, fidDefMod = 102, fidLength = 103 };

  TPileLayer(const IPtr<common::INotifier>& ANotifier, int32_t AID, double ADiameter, double ADefMod, double ALength)
      : TCoreModelObject(ANotifier, AID), FDiameter(ADiameter), FDefMod(ADefMod), FLength(ALength) {}
  // The three values NaN.
  TPileLayer(const IPtr<common::INotifier>& ANotifier, int32_t AID);
  RV_INTERFACES(TCoreModelObject, IPileLayer)

  double GetDiameter() override { return FDiameter; }
  void SetDiameter(double Value) override { SetValue(FDiameter, Value, fidDiameter); }
  double GetDefMod() override { return FDefMod; }
  void SetDefMod(double Value) override { SetValue(FDefMod, Value, fidDefMod); }
  double GetLength() override { return FLength; }
  void SetLength(double Value) override { SetValue(FLength, Value, fidLength); }

 private:
  double FDiameter;
  double FDefMod;
  double FLength;
};

class TPileLayerList : public common::TNotifiableList<IPileLayer>, public virtual IPileLayerList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IPileLayerList)

  IPtr<IPileLayer> CreateNewEmpty() override;
  IPtr<IPileLayer> CreateNew(double Diameter, double DefMod, double Length) override;
  IPtr<IPileLayer> AddNewEmpty() override;
  IPtr<IPileLayer> AddNew(double Diameter, double DefMod, double Length) override;
  IPtr<IPileLayerList> Clone() override;
};

// The values of one pile layer.
struct TPileLayerValues {
  double Diameter, DefMod, Length;
};

// The head of a pile: X, Y of the axis and Z of the head.
struct TPileHead {
  double X, Y, Z;
};

// A pile. A pile of the results (made with AIsOfRecords, without a notifier) stands at every column of a jet
// field, so it keeps its head and layers as plain records: the position object, the layer list and its layer
// objects are made only when a caller asks for them, and from then on they hold the values. The calculation reads
// the head (GetHead, PileHeadOf) and reads and writes the layers (GetLayerValues .. AddLayer) through the pile,
// which works on either. Many threads may read the records at once, and may make the list and the position at
// once; a thread that makes the list while another still reads the layer records is not allowed.
class TPile : public TCoreModelObject, public virtual IPile {
 public:
  // Head at (AX, AY, AZ); position and layer list with the pile's notifier; no borehole.
  TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID, double AX, double AY, double AZ,
        bool AIsOfRecords = false);
  // X, Y and Z NaN.
  TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID);
  RV_INTERFACES(TCoreModelObject, IPile)

  IPtr<common::IKVPoint3d> GetPosition() override;
  IPtr<IPileLayerList> GetLayerList() override;
  IPtr<IPileLayer> GetLayer(int32_t Index) override { return GetLayerList()->GetItem(Index); }
  int32_t GetLayerCount() override;
  IPtr<IBorehole> GetBorehole() override { return FBorehole; }
  // Without events.
  void SetBorehole(const IPtr<IBorehole>& Value) override { FBorehole = Value; }
  double GetLength() override;
  double GetMinDiameter() override;
  double GetMaxDiameter() override;

  // The head as the position gives it, without making the position object of a pile kept as records.
  TPileHead GetHead();

  // The layers without their objects, as the list would give them; an index out of range raises
  // EArgumentOutOfRangeException. On a pile with a list these go through the list and its layer objects.
  TPileLayerValues GetLayerValues(int32_t Index);
  void AddLayer(const TPileLayerValues& Value);
  void ClearLayers();
  // Room for this many layers.
  void ReserveLayers(size_t Count);

 private:
  // The extreme of the layer diameters that are numbers (IsMax: the largest); NaN when there is none.
  double ExtremeDiameter(bool IsMax);
  bool IsOfRecords() const { return !FHasList.load(std::memory_order_acquire); }
  void MakeList();

  // The head while the position object is not made; left as it was once the object is made, so that a
  // thread that still reads it reads what it read before.
  TPileHead FHead;
  IPtr<common::IKVPoint3d> FPosition;  // made when FHasPosition tells
  IPtr<IPileLayerList> FLayerList;  // made when FHasList tells
  std::vector<TPileLayerValues> FLayerItems;  // read while the list is not made
  IPtr<IBorehole> FBorehole;
  std::atomic<bool> FHasList{false};
  std::atomic<bool> FHasPosition{false};
};

// The head of any pile, without making the position object of a pile that keeps it as a record; NaN for a
// pile without a position.
TPileHead PileHeadOf(const IPtr<IPile>& Pile);
// The values of layer Index of any pile, without making the layer list of a pile that keeps its layers as records;
// an index out of range raises EArgumentOutOfRangeException.
TPileLayerValues PileLayerValuesOf(const IPtr<IPile>& Pile, int32_t Index);
// Replaces the layers of any pile by Layers, in their order, without making the layer list of a pile that keeps
// its layers as records.
void SetPileLayersOf(const IPtr<IPile>& Pile, const std::vector<TPileLayerValues>& Layers);

}  // namespace core
