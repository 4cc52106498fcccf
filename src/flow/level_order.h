#pragma once
// The fixed places of the build list: home, the screen after the garage and the last level, and
// the race levels, which are consecutive.
#include "platform/scene/scene_manager.h"

namespace tarmac::levels {

inline constexpr int kHome = 0;
inline constexpr int kAfterLastLevel = 1;
inline constexpr int kLastLevel = 11;

// The level after the active scene: index 1 after the last level; beyond it, the next index
// when the build list has one, else index 1 again.
int NextLevelIndex(SceneManager& scenes);

}  // namespace tarmac::levels
