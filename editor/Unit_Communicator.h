// The editor's message bus: a communicator carries a notification kind and a few values from a publisher
// (a state, a handler, a selection manager, a panel) to its subscribers, which read the kind and the values
// from the communicator when they are called.
#pragma once

#include <cstdint>
#include <vector>

#include "Unit_EditorTypes.h"

namespace editor {

class TSubscriber {
 public:
  virtual ~TSubscriber() = default;
  virtual void ProcessNotification() {}
};

class TCommunicator {
 public:
  TCommunicator();
  virtual ~TCommunicator() = default;
  TCommunicator(const TCommunicator&) = delete;
  TCommunicator& operator=(const TCommunicator&) = delete;

  // Resets the values carried; the notification becomes ntUnknown.
  virtual void Initialize();

  // A subscriber already registered is not added again.
  void Subscribe(TSubscriber* Subscriber);
  // The last subscriber takes the place of the one removed.
  void DeSubscribe(TSubscriber* Subscriber);
  void DeSubscribeAll();
  // Sets Notification and calls the subscribers registered when the call starts, in their order; one removed
  // during the walk is not called, one added during it waits for the next walk.
  void Notify(TNotifType Notification);

  TNotifType GetNotification() const { return FNotification; }
  void SetNotification(TNotifType Value) { FNotification = Value; }
  int32_t GetSubscribersCount() const { return int32_t(FSubscribers.size()); }
  TSubscriber* GetSubscriber(int32_t Index) const;
  // Room for subscribers: 5 at creation, grown by 5.
  int32_t GetCapacity() const { return FCapacity; }

 private:
  struct TEntry {
    TSubscriber* Subscriber;
    uint64_t Serial;  // tells a subscription apart from a later one of an object at the same address
  };
  int32_t indexOf(const TSubscriber* Subscriber) const;

  std::vector<TEntry> FSubscribers;
  int32_t FCapacity = 5;
  uint64_t FNextSerial = 0;
  TNotifType FNotification = ntUnknown;
};

class TStageCommunicator : public TCommunicator {
 public:
  void Initialize() override;
  int32_t GetStage() const { return FStage; }
  void SetStage(int32_t Value) { FStage = Value; }

 private:
  int32_t FStage = 0;
};

class TPntDataCommunicator : public TStageCommunicator {
 public:
  void Initialize() override;
  const TdPoint& GetPoint() const { return FPoint; }
  void SetPoint(const TdPoint& Value) { FPoint = Value; }
  // Whether x and y are set (z is not looked at).
  bool DataValid() const;

 private:
  TdPoint FPoint;
};

class TScaleCommunicator : public TPntDataCommunicator {
 public:
  TScaleCommunicator();
  void Initialize() override;
  double GetScale() const { return FScale; }
  void SetScale(double Value) { FScale = Value; }

 private:
  double FScale;
};

class TObjDataCommunicator : public TPntDataCommunicator {
 public:
  // Empties the selection list; the active object kinds stay.
  void Initialize() override;
  TObjectTypeSet GetActiveObjectTypes() const { return FActiveObjectTypes; }
  void SetActiveObjectTypes(TObjectTypeSet Value) { FActiveObjectTypes = Value; }
  TSelectionInfoList& GetSelectionInfoList() { return FSelectionInfoList; }
  // The kind and the ID of the only selected object; otUnknown and -1 unless exactly one is selected.
  TObjectType IfSingleObjectType() const;
  int32_t IfSingleObjectID() const;

 private:
  TObjectTypeSet FActiveObjectTypes;
  TSelectionInfoList FSelectionInfoList;
};

}  // namespace editor
