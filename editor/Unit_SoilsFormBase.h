// The program's single soils window as the editor sees it. The soils state shows it; the user's attempt to
// close it goes to the try-close event, and the window closes only once it has been allowed to.
#pragma once

#include <functional>

#include <QCloseEvent>
#include <QWidget>

#include "Unit_EditorBases.h"

namespace editor {

class TSoilsFormBase : public QWidget {
 public:
  explicit TSoilsFormBase(QWidget* Parent = nullptr) : QWidget(Parent, Qt::Window) {}

  void SetInfroStructPack(TInfroStructPack* Value) { FInfroStructPack = Value; }
  TInfroStructPack* GetInfroStructPack() const { return FInfroStructPack; }
  void SetTryCloseEvent(std::function<void()> Value) { FTryCloseEvent = std::move(Value); }
  bool GetCanBeClosed() const { return FCanBeClosed; }
  void SetCanBeClosed(bool Value) { FCanBeClosed = Value; }
  // Drops the window's references to the project's objects and to the pack.
  virtual void FreeInterfaceLinks() = 0;

 protected:
  // A close the window was not allowed yet asks the try-close event; it closes when that allowed it.
  void closeEvent(QCloseEvent* Event) override {
    if (!FCanBeClosed && FTryCloseEvent) FTryCloseEvent();
    if (FCanBeClosed)
      Event->accept();
    else
      Event->ignore();
  }

  TInfroStructPack* FInfroStructPack = nullptr;  // not owned
  std::function<void()> FTryCloseEvent;
  bool FCanBeClosed = false;
};

}  // namespace editor
