/*
 * Passes input events to a stack of handlers held by counted references. A handler joins and
 * leaves through SetParent and DisConnectFromParent, which call the pipe's add and remove methods,
 * while its own link to the pipe is weak. The plain pipe delivers through toTop, the extended one
 * through fallThrough. A handler may change the stack or release the pipe while it runs, so both
 * helpers take their own references before calling. A pipe is a handler itself and can therefore
 * sit on another pipe.
 */
#include "Unit_CommandPipe.h"

namespace editor {

// ---------------------------------------------------------------------------------------------------------
// TCommandHandlerBase

void TCommandHandlerBase::SetParent(const IPtr<ICommandHandlerBase>& AParent) {
  // Held, so that leaving the old parent (which may hold the last reference) does not free this handler.
  const IPtr<ICommandHandlerBase> keepSelf(static_cast<ICommandHandlerBase*>(this));
  // The old parent is left first, so that a handler does not remain on two stacks; with a null
  // parent this is all that happens.
  if (!FParent.IsEmpty()) DisConnectFromParent();
  if (!AParent) return;
  FParent = common::TWeakRef<ICommandHandlerBase>(AParent);
  AParent->AddCommandHandler(keepSelf);
}

void TCommandHandlerBase::DisConnectFromParent() {
  if (FParent.IsEmpty()) return;
  const IPtr<ICommandHandlerBase> keepSelf(static_cast<ICommandHandlerBase*>(this));
  const IPtr<ICommandHandlerBase> parent = FParent.Lock();
  // Cleared before the parent is called, so a nested DisConnectFromParent returns at once. A
  // parent that has already died leaves nothing to remove.
  FParent = {};
  if (parent) parent->RemoveCommandHandler(keepSelf);
}

// ---------------------------------------------------------------------------------------------------------
// TCommandPipe

TCommandPipe::TCommandPipe() = default;

TCommandPipe::~TCommandPipe() {
  // Bottom first.
  for (auto& handler : FHandlers) handler.reset();
}

IPtr<ICommandHandler> TCommandPipe::GetHandler(int32_t Index) const {
  if (Index < 0 || Index >= GetHandlersCount()) return {};
  return FHandlers[size_t(Index)];
}

void TCommandPipe::AddCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) {
  IPtr<ICommandHandler> handler = common::Supports<ICommandHandler>(ACommandHandler);
  // An object that takes no input events is ignored silently. Duplicates are not looked for: a
  // handler added twice has two entries.
  if (!handler) return;
  // The stack grows by ten entries at a time.
  if (FHandlers.size() == FHandlers.capacity()) FHandlers.reserve(FHandlers.capacity() + 10);
  FHandlers.push_back(std::move(handler));
}

void TCommandPipe::RemoveCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) {
  if (FHandlers.empty() || !ACommandHandler) return;
  // A handler deeper in the stack, or not on it, is left as it is without any notice.
  if (!common::SameObject(FHandlers.back(), ACommandHandler)) return;
  // Moved to a local so that the last reference may go only after pop_back; a destructor that
  // calls back then finds a consistent stack.
  const IPtr<ICommandHandler> removed = std::move(FHandlers.back());
  FHandlers.pop_back();
}

template <class F>
void TCommandPipe::toTop(F Call) {
  // On an empty stack the call is dropped, so Escape leaves Processed as the caller set it.
  if (FHandlers.empty()) return;
  // The pipe and the handler called are held through the call: a handler may release either.
  const IPtr<ICommandHandler> keepSelf(static_cast<ICommandHandler*>(this));
  const IPtr<ICommandHandler> top = FHandlers.back();
  Call(*top);
}

void TCommandPipe::LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  toTop([&](ICommandHandler& h) { h.LeftMouseDwn(xe, ye, ShiftState); });
}
void TCommandPipe::RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  toTop([&](ICommandHandler& h) { h.RightMouseDwn(xe, ye, ShiftState); });
}
void TCommandPipe::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  toTop([&](ICommandHandler& h) { h.LeftMouseUp(xe, ye, ShiftState); });
}
void TCommandPipe::RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  toTop([&](ICommandHandler& h) { h.RightMouseUp(xe, ye, ShiftState); });
}
void TCommandPipe::MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) {
  toTop([&](ICommandHandler& h) { h.MouseMoveTo(xe, ye, ShiftState); });
}
void TCommandPipe::Escape(bool& Processed) {
  toTop([&](ICommandHandler& h) { h.Escape(Processed); });
}
void TCommandPipe::Delete() {
  toTop([](ICommandHandler& h) { h.Delete(); });
}
void TCommandPipe::DoubleClick() {
  toTop([](ICommandHandler& h) { h.DoubleClick(); });
}
void TCommandPipe::Click() {
  toTop([](ICommandHandler& h) { h.Click(); });
}

// ---------------------------------------------------------------------------------------------------------
// TCommandPipeEx

void TCommandPipeEx::RemoveCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) {
  if (!ACommandHandler) return;
  // Searches from the top, so of two equal entries the upper one goes. The test before the
  // decrement suits the unsigned index: size 3 visits 2, 1 and 0.
  for (size_t j = FHandlers.size(); j-- > 0;) {
    if (!common::SameObject(FHandlers[j], ACommandHandler)) continue;
    const IPtr<ICommandHandler> removed = std::move(FHandlers[j]);
    FHandlers.erase(FHandlers.begin() + std::ptrdiff_t(j));
    return;
  }
}

template <class F>
void TCommandPipeEx::fallThrough(F Call) {
  const IPtr<ICommandHandler> keepSelf(static_cast<ICommandHandler*>(this));
  // Walks by index, because a handler may add or remove entries and so invalidate iterators.
  for (size_t i = FHandlers.size(); i-- > 0;) {
    // Held through the call: the handler may leave the stack (and lose its last other owner) meanwhile.
    const IPtr<ICommandHandler> handler = FHandlers[i];
    Call(*handler);
    // The stack may have shrunk during the call; an index off the stack ends the walk.
    if (i >= FHandlers.size()) return;
    // Asks the entry now at i, which need not be the one just called. With A, B, C from the
    // bottom, if B removes itself at index 1, C slides down there and its answer decides whether A
    // gets the event.
    if (!FHandlers[i]->Transparent()) return;
  }
}

void TCommandPipeEx::LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  fallThrough([&](ICommandHandler& h) { h.LeftMouseDwn(xe, ye, ShiftState); });
}
void TCommandPipeEx::RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  fallThrough([&](ICommandHandler& h) { h.RightMouseDwn(xe, ye, ShiftState); });
}
void TCommandPipeEx::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  fallThrough([&](ICommandHandler& h) { h.LeftMouseUp(xe, ye, ShiftState); });
}
void TCommandPipeEx::RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  fallThrough([&](ICommandHandler& h) { h.RightMouseUp(xe, ye, ShiftState); });
}
void TCommandPipeEx::MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) {
  fallThrough([&](ICommandHandler& h) { h.MouseMoveTo(xe, ye, ShiftState); });
}
void TCommandPipeEx::Escape(bool& Processed) {
  Processed = false;
  fallThrough([&](ICommandHandler& h) {
    // Each handler writes its own flag, and the results are joined: if the top answers True and
    // the one below False, Processed stays True. Consuming the key does not end the walk; only
    // transparency decides that.
    bool used = false;
    h.Escape(used);
    Processed = Processed || used;
  });
}
void TCommandPipeEx::Delete() {
  // No answer comes back, so a transparent handler and the one beneath it both act on the same key
  // press.
  fallThrough([](ICommandHandler& h) { h.Delete(); });
}
void TCommandPipeEx::DoubleClick() {
  fallThrough([](ICommandHandler& h) { h.DoubleClick(); });
}
void TCommandPipeEx::Click() {
  fallThrough([](ICommandHandler& h) { h.Click(); });
}

}  // namespace editor
