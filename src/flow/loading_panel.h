#pragma once
// The loading panel that every scene-moving behaviour owns: a panel object shown when a move
// begins and a slider that follows the pending load.
#include <memory>

#include "platform/core/ref.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

class Engine;
class GameObject;

// The press of a move: the player is leaving the scene. The move's waits run in game time, so a
// stopped clock is set going (a pause would hold them for ever), and the scene's pause menus
// close and stay shut for the rest of the move: one thing on the screen at a time.
void BeginMove(Engine& engine);

// Starts the asynchronous load of `buildIndex`, the loading panel being up. An index the build
// list does not have is one error line naming it and the list's length: the panel is hidden
// again, the player stays where they were (the pause menus open again), and the answer is null.
std::shared_ptr<AsyncOperation> StartMove(Engine& engine, int buildIndex, const Ref<GameObject>& loadingScreen);

// Starts loading the active scene again, the loading panel being up: its build index, or for a
// scene opened from a file outside the build list, that file.
std::shared_ptr<AsyncOperation> StartRestart(Engine& engine, const Ref<GameObject>& loadingScreen);

// Sets the bar to the pending load's progress; before a load starts and once it is done the bar
// is left alone. An unset bar is a missing reference only while there is a load to show.
inline void FollowLoad(const std::shared_ptr<AsyncOperation>& async, const Ref<Slider>& loadingBar) {
  if (async && !async->isDone()) loadingBar->SetValue(async->progress());
}

}  // namespace tarmac
