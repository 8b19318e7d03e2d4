/*
 * Turns an underlay group into a yes/no question and the user's answer into a bool. The count goes
 * into the question text and the text into the application's dialog, so a caller that just wants
 * permission needs the last step alone.
 */
#include "Unit_UnderlayDeletion.h"

#include "Unit_Containers.h"
#include "Unit_KorvaneApplication.h"

namespace editor {

namespace {

// A missing list counts as 0, so a layer that lacks one kind of object still adds its others.
template <class L>
int32_t countOf(const common::IPtr<L>& List) {
  return List ? List->GetCount() : 0;
}

}  // namespace

int32_t UnderlayObjectCount(const common::IPtr<core::IAuxGeometryGroup>& Group) {
  if (!Group) return 0;
  int32_t count = 0;
  for (const auto& layer : Group->ToArray())
    if (layer)
      count += countOf(layer->GetPoints()) + countOf(layer->GetLines()) + countOf(layer->GetCircles()) +
               countOf(layer->GetTexts()) + countOf(layer->GetPolygons());
  return count;
}

std::string UnderlayDeletionQuestion(const common::IPtr<core::IAuxGeometryGroup>& Group) {
  // The caption comes from a second interface; a group without it is called by the generic word
  // instead.
  const auto named = common::Supports<common::IModelObject>(Group);
  const std::string name = named ? named->GetShortCaption() : std::string("Подложка");
  return "Удалить подложку «" + name + "»?\nОбъектов чертежа в ней: " + std::to_string(UnderlayObjectCount(Group)) +
         ".\nУдаление нельзя отменить.";
}

bool ConfirmUnderlayDeletion(TInfroStructPack* InfroStructPack, const common::IPtr<core::IAuxGeometryGroup>& Group) {
  const auto app = InfroStructPack && InfroStructPack->AppContainer ? InfroStructPack->AppContainer->GetApplication()
                                                                    : nullptr;
  // A null group is let through without a question too.
  if (!app || !Group) return true;
  return app->ShowDialog(UnderlayDeletionQuestion(Group), app::mtConfirmation, {app::mbYes, app::mbNo}) ==
         app::mrYes;
}

}  // namespace editor
