/*
 * Picks the next build index: 10 gives 11, but 11 gives 1.
 */
#include "flow/level_order.h"

namespace tarmac::levels {

int NextLevelIndex(SceneManager& scenes) {
  int active = scenes.ActiveBuildIndex();
  if (active == kLastLevel) return kAfterLastLevel;
  // With 14 scenes, 12 gives 13 and 13 gives 1.
  if (active > kLastLevel && active + 1 >= scenes.sceneCountInBuildSettings()) return kAfterLastLevel;
  return active + 1;
}

}  // namespace tarmac::levels
