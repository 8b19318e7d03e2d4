/*
 * Keeps a list of subscriptions and calls the subscribers in turn from Notify. They run inside
 * that call, so the stage, point, scale or selection list they read must be set before it. Each
 * derived Initialize runs its base's first, so one call resets the notification kind together with
 * the values added further down.
 */
#include "Unit_Communicator.h"

#include <cmath>
#include <limits>

namespace editor {

TCommunicator::TCommunicator() {
  FSubscribers.reserve(size_t(FCapacity));
  // Named with its class because an override could not run here: the derived parts are not built
  // yet and set their own start values.
  TCommunicator::Initialize();
}

void TCommunicator::Initialize() { FNotification = ntUnknown; }

int32_t TCommunicator::indexOf(const TSubscriber* Subscriber) const {
  for (size_t i = 0; i < FSubscribers.size(); ++i)
    if (FSubscribers[i].Subscriber == Subscriber) return int32_t(i);
  return -1;
}

TSubscriber* TCommunicator::GetSubscriber(int32_t Index) const {
  if (Index < 0 || Index >= GetSubscribersCount()) return nullptr;
  return FSubscribers[size_t(Index)].Subscriber;
}

void TCommunicator::Subscribe(TSubscriber* Subscriber) {
  if (!Subscriber || indexOf(Subscriber) >= 0) return;
  if (GetSubscribersCount() == FCapacity) FCapacity += 5;
  // The serial grows with each subscription, so an object that leaves and comes back gets a new
  // one.
  FSubscribers.push_back({Subscriber, FNextSerial++});
}

void TCommunicator::DeSubscribe(TSubscriber* Subscriber) {
  const int32_t i = indexOf(Subscriber);
  if (i < 0) return;
  // When i is already the last index this copies the entry onto itself, and pop_back alone does
  // the removal.
  FSubscribers[size_t(i)] = FSubscribers.back();
  FSubscribers.pop_back();
}

void TCommunicator::DeSubscribeAll() { FSubscribers.clear(); }

void TCommunicator::Notify(TNotifType Notification) {
  FNotification = Notification;
  // A subscriber may subscribe, unsubscribe or free others while it is called: the walk goes over the
  // subscriptions present at its start and calls only those still present when their turn comes.
  const std::vector<TEntry> walk = FSubscribers;
  for (const TEntry& entry : walk) {
    const int32_t i = indexOf(entry.Subscriber);
    // If a subscriber leaves and returns during the walk, its serial goes from 0 to, say, 3, while
    // the copied entry still holds 0 and is skipped.
    if (i < 0 || FSubscribers[size_t(i)].Serial != entry.Serial) continue;
    entry.Subscriber->ProcessNotification();
  }
}

void TStageCommunicator::Initialize() {
  TCommunicator::Initialize();
  FStage = 0;
}

void TPntDataCommunicator::Initialize() {
  TStageCommunicator::Initialize();
  FPoint = TdPoint::Unset();
}

bool TPntDataCommunicator::DataValid() const { return !std::isnan(FPoint.x) && !std::isnan(FPoint.y); }

TScaleCommunicator::TScaleCommunicator() : FScale(std::numeric_limits<double>::quiet_NaN()) {}

void TScaleCommunicator::Initialize() {
  TPntDataCommunicator::Initialize();
  FScale = std::numeric_limits<double>::quiet_NaN();
}

void TObjDataCommunicator::Initialize() {
  TPntDataCommunicator::Initialize();
  FSelectionInfoList.Clear();
}

TObjectType TObjDataCommunicator::IfSingleObjectType() const {
  return FSelectionInfoList.Count() == 1 ? FSelectionInfoList[0].ObjectType : otUnknown;
}

int32_t TObjDataCommunicator::IfSingleObjectID() const {
  return FSelectionInfoList.Count() == 1 ? FSelectionInfoList[0].ObjectID : -1;
}

}  // namespace editor
