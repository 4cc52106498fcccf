/*
 * Opens level positions at start and turns a button press into a scene load. Select_Level keeps
 * the operation from StartMove in async, and Update passes it to FollowLoad to move the bar.
 */
#include "flow/level_selection.h"

#include "flow/loading_panel.h"
#include "flow/progress_keys.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace tarmac {

void level_selection::Describe(TypeInfo<level_selection>& t) {
  t.Field("loadingScreen", &level_selection::loadingScreen)
      .Field("loadingBar", &level_selection::loadingBar)
      .RuntimeField("async", &level_selection::async)
      .Field("Lock_imgs", &level_selection::Lock_imgs)
      .Handler("Select_Level", &level_selection::Select_Level);
}
TARMAC_REGISTER(level_selection)

void level_selection::Start() {
  for (std::size_t i = 0; i < Lock_imgs.size(); ++i) {
    // An absent key reads 0, which opens position 0 alone; a stored 3 opens positions 0 to 3.
    if (static_cast<int>(i) <= engine().prefs().GetInt(progress::kCurrentLevelNumber)) Lock_imgs[i]->SetActive(false);
  }
}

void level_selection::Select_Level(int Level_index) {
  loadingScreen->SetActive(true);
  // Stored before StartMove checks the index, so a refused pick is recorded too.
  engine().prefs().SetInt(progress::kLevelIndexNumber, Level_index);
  async = StartMove(engine(), Level_index, loadingScreen);
}

void level_selection::Update() { FollowLoad(async, loadingBar); }

}  // namespace tarmac
