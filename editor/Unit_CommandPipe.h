// The command pipe: the stack of input handlers that every mouse and key event of the plan goes into. The
// event goes to the top handler and, in the extended pipe, further down while the handler just called says
// it is transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Interfaces.h"

namespace editor {

using common::IPtr;

struct ICommandHandlerBase : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{F538C54B-75FD-5D8F-8134-27203F531D49}");
  virtual void Activate() = 0;
  virtual void DeActivate() = 0;
  virtual void AddCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) = 0;
  virtual void RemoveCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) = 0;
  // Nil allowed.
  virtual void SetParent(const IPtr<ICommandHandlerBase>& AParent) = 0;
  virtual void DisConnectFromParent() = 0;
  virtual bool Transparent() = 0;
};

// Input of the plan: pixel coordinates of the drawing panel and the shift state (Ctrl 1, Shift 2, Alt 4).
struct ICommandHandler : virtual ICommandHandlerBase {
  static constexpr common::TGUID IID = common::guid("{642B9A94-099E-5D79-B924-14E00782C6E9}");
  virtual void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  // Processed: True when the handler consumed the key; every handler writes it.
  virtual void Escape(bool& Processed) = 0;
  virtual void Delete() = 0;
  virtual void DoubleClick() = 0;
  virtual void Click() = 0;
};

// A handler with its parent link. The link does not own the parent: the pipe holds its handlers, not the
// other way round, so a handler left on a pipe lives as long as the pipe holds it.
class TCommandHandlerBase : public common::TInterfacedObject, public virtual ICommandHandlerBase {
 public:
  RV_INTERFACES(common::TInterfacedObject, ICommandHandlerBase)

  void Activate() override { FActive = true; }
  void DeActivate() override { FActive = false; }
  void AddCommandHandler(const IPtr<ICommandHandlerBase>&) override {}
  void RemoveCommandHandler(const IPtr<ICommandHandlerBase>&) override {}
  void SetParent(const IPtr<ICommandHandlerBase>& AParent) override;
  void DisConnectFromParent() override;
  bool Transparent() override { return false; }

  bool GetActive() const { return FActive; }
  // The parent while it lives.
  IPtr<ICommandHandlerBase> GetParent() const { return FParent.Lock(); }

 protected:
  ~TCommandHandlerBase() override = default;

  bool FActive = false;
  common::TWeakRef<ICommandHandlerBase> FParent;
};

// The plain pipe: input goes to the top handler only; only the top handler can be removed.
class TCommandPipe : public TCommandHandlerBase, public virtual ICommandHandler {
 public:
  RV_INTERFACES(TCommandHandlerBase, ICommandHandler)

  TCommandPipe();

  void AddCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) override;
  void RemoveCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) override;

  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;
  void Delete() override;
  void DoubleClick() override;
  void Click() override;

  int32_t GetHandlersCount() const { return int32_t(FHandlers.size()); }
  int32_t GetHandlersCapacity() const { return int32_t(FHandlers.capacity()); }
  IPtr<ICommandHandler> GetHandler(int32_t Index) const;

 protected:
  ~TCommandPipe() override;

  template <class F>
  void toTop(F Call);

  // Entry 0 is the bottom, the last entry the top.
  std::vector<IPtr<ICommandHandler>> FHandlers;
};

// The editor's pipe: a handler can leave from any depth, and input falls through transparent handlers.
class TCommandPipeEx : public TCommandPipe {
 public:
  TCommandPipeEx() = default;
  void RemoveCommandHandler(const IPtr<ICommandHandlerBase>& ACommandHandler) override;

  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;
  void Delete() override;
  void DoubleClick() override;
  void Click() override;

 protected:
  ~TCommandPipeEx() override = default;

  template <class F>
  void fallThrough(F Call);
};

}  // namespace editor
