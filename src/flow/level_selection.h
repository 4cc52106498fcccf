#pragma once
// level_selection: the level select screen. At start it hides the lock images of the open
// levels (every position not above "Current_Level_number"); a level button records the pick and
// loads that level behind the loading panel.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

class level_selection : public Behaviour {
 public:
  Ref<GameObject> loadingScreen;
  Ref<Slider> loadingBar;
  std::shared_ptr<AsyncOperation> async;
  std::vector<Ref<GameObject>> Lock_imgs;

  void Start() override;
  void Update() override;
  void Select_Level(int Level_index);

  static void Describe(TypeInfo<level_selection>& t);
};

}  // namespace tarmac
