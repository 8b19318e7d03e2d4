/*
 * Logs the layers a test scene paints and can raise in one.
 */
#include "SceneDoubles.h"

#include <stdexcept>

namespace editor {

void TMarkScene::PaintLayer(TSceneLayerType SceneLayerType) {
  if (!Graph) GraphSetWhilePainting = false;
  // Comes before the raise, so the failing layer is logged too.
  if (FLog) FLog->push_back(FName + "." + std::to_string(int32_t(SceneLayerType)));
  if (RaiseInLayer && SceneLayerType == RaiseLayer) throw std::runtime_error("paint failed");
}

}  // namespace editor
