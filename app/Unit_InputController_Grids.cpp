/*
 * Guards the text editors a grid opens, so that typing follows the options of the cell being
 * edited. HookHandlers installs an event filter on the view's viewport; when an editor appears
 * there, the filter passes its line edit to GuardEditor, which asks GetCellOptions and attaches a
 * TicEditGuard. GetEditState reads the text from the same guards. UnhookHandlers drops guards and
 * filter, and runs before rehooking and on destruction.
 */
#include "Unit_InputController_Grids.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QLineEdit>

namespace app {

// Watches the grid's viewport, where the item delegate puts its editors, for an editor being shown.
class TicGridInputElement::TEditorWatcher : public QObject {
 public:
  explicit TEditorWatcher(TicGridInputElement& Owner) : FOwner(Owner) {}

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    // ChildAdded would come too early: it is sent from the base class constructor, when the child
    // is not yet a QLineEdit and the cast would fail.
    if (Event->type() == QEvent::ChildPolished) {
      QObject* child = static_cast<QChildEvent*>(Event)->child();
      auto* editor = qobject_cast<QLineEdit*>(child);
      if (!editor)
        if (auto* widget = qobject_cast<QWidget*>(child)) editor = widget->findChild<QLineEdit*>();
      if (editor) FOwner.GuardEditor(editor);
    }
    return false;
  }

 private:
  TicGridInputElement& FOwner;
};

TicGridInputElement::TicGridInputElement(QAbstractItemView* AControl, TGetGridOptionsFunc GetGridOptionsFunc,
                                         void* GetGridOptionsParam)
    : TicInputElement(AControl, {}, TNoHook{}),
      FGetGridOptionsFunc(std::move(GetGridOptionsFunc)),
      FGetGridOptionsParam(GetGridOptionsParam) {
  TicGridInputElement::HookHandlers();
}

TicGridInputElement::~TicGridInputElement() { TicGridInputElement::UnhookHandlers(); }

TicOptions TicGridInputElement::GetCellOptions() const {
  auto* view = qobject_cast<QAbstractItemView*>(FControl.data());
  if (!FGetGridOptionsFunc || !view || !view->currentIndex().isValid()) return {icoAllowChar};
  const QModelIndex cell = view->currentIndex();
  return FGetGridOptionsFunc(cell.column(), cell.row(), FGetGridOptionsParam);
}

std::optional<TicEditState> TicGridInputElement::GetEditState() const {
  for (const auto& guard : FEditorGuards)
    if (const QLineEdit* edit = guard->Edit(); edit && edit->isVisible()) return EditStateOf(*edit);
  return std::nullopt;
}

void TicGridInputElement::GuardEditor(QLineEdit* Editor) {
  // Editors the grid has closed are gone; one guard per living editor.
  std::erase_if(FEditorGuards, [](const auto& guard) { return !guard->Edit(); });
  for (const auto& guard : FEditorGuards)
    if (guard->Edit() == Editor) return;
  // The options are read once, when the editor appears, and captured by value: moving the current
  // cell later does not change what this editor accepts.
  const TicOptions options = GetCellOptions();
  auto guard = std::make_unique<TicEditGuard>([options] { return options; });
  guard->Attach(Editor);
  FEditorGuards.push_back(std::move(guard));
}

bool TicGridInputElement::HookHandlers() {
  auto* view = qobject_cast<QAbstractItemView*>(FControl.data());
  if (!view) return false;
  // Hooking again first drops the old filter and guards, so at most one watcher is installed.
  if (FIsHandlersChanged) UnhookHandlers();
  FWatcher = std::make_unique<TEditorWatcher>(*this);
  view->viewport()->installEventFilter(FWatcher.get());
  FIsHandlersChanged = true;
  return true;
}

void TicGridInputElement::UnhookHandlers() {
  FEditorGuards.clear();
  if (FWatcher) {
    if (auto* view = qobject_cast<QAbstractItemView*>(FControl.data())) view->viewport()->removeEventFilter(FWatcher.get());
    FWatcher.reset();
  }
  FIsHandlersChanged = false;
}

}  // namespace app
