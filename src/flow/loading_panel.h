#pragma once
// The loading panel that every scene-moving behaviour owns: a panel object shown when a move
// begins and a slider that follows the pending load.
#include <memory>

#include "platform/core/ref.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

// Sets the bar to the pending load's progress; before a load starts and once it is done the bar
// is left alone. An unset bar is a missing reference only while there is a load to show.
inline void FollowLoad(const std::shared_ptr<AsyncOperation>& async, const Ref<Slider>& loadingBar) {
  if (async && !async->isDone()) loadingBar->SetValue(async->progress());
}

}  // namespace tarmac
