/*
 * Leaves the scene in two ways. Home and Next show the panel and ask for the load within the
 * button call, while Restart and Skip_it only start a routine that waits, shows the panel and
 * hands over to a second routine, which waits again and then loads. The pending load ends up in
 * async, which Update feeds to the bar.
 */
#include "flow/load_levels.h"

#include "ads/ads_controller.h"
#include "flow/level_order.h"
#include "flow/loading_panel.h"

namespace tarmac {

void Load_Levels::Describe(TypeInfo<Load_Levels>& t) {
  t.Field("loadingScreen", &Load_Levels::loadingScreen)
      .Field("loadingBar", &Load_Levels::loadingBar)
      .RuntimeField("async", &Load_Levels::async)
      .Handler("Home", &Load_Levels::Home)
      .Handler("Next", &Load_Levels::Next)
      .Handler("Restart", &Load_Levels::Restart)
      .Handler("Skip_it", &Load_Levels::Skip_it)
      .Handler("Restart_LoadLevelGame", &Load_Levels::Restart_LoadLevelGame)
      .Handler("LoadLevelGame", &Load_Levels::LoadLevelGame)
      .Handler("Restart_LoadLevelAsync", &Load_Levels::Restart_LoadLevelAsync)
      .Handler("LoadLevelAsync", &Load_Levels::LoadLevelAsync);
}
TARMAC_REGISTER(Load_Levels)

void Load_Levels::Home() {
  loadingScreen->SetActive(true);  // a missing panel ends the move before it begins
  BeginMove(engine());
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
  async = StartMove(engine(), levels::kHome, loadingScreen);
}

void Load_Levels::Next() {
  loadingScreen->SetActive(true);  // a missing panel ends the move before it begins
  BeginMove(engine());
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
  // A refused move returns null, and FollowLoad then leaves the bar alone.
  async = StartMove(engine(), levels::NextLevelIndex(SceneManager::Of(engine())), loadingScreen);
}

void Load_Levels::Restart() {
  // Must come before the routines' waits, which run in game time and would not end on a stopped
  // clock.
  BeginMove(engine());
  // The panel shows after 0.5 s and the load is asked for 1 s later, about 1.5 s after the press.
  StartRoutine(Restart_LoadLevelGame(0.5f));
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
}

void Load_Levels::Skip_it() {
  BeginMove(engine());
  // Here the waits are 2 s and 0.6 s, so the load is asked for after about 2.6 s.
  StartRoutine(LoadLevelGame(2.0f));
  AdsController::banner_hide = 0;
  AdsController::adcounter = 1;
}

Routine Load_Levels::Restart_LoadLevelGame(float waitTime) {
  co_await WaitForSeconds(waitTime);
  loadingScreen->SetActive(true);
  StartRoutine(Restart_LoadLevelAsync());
}

Routine Load_Levels::LoadLevelGame(float waitTime) {
  co_await WaitForSeconds(waitTime);
  loadingScreen->SetActive(true);
  StartRoutine(LoadLevelAsync());
}

Routine Load_Levels::Restart_LoadLevelAsync() {
  co_await WaitForSeconds(1.0f);
  auto op = StartRestart(engine(), loadingScreen);
  // Null means the load was refused: leaving here keeps the loop below from dereferencing it.
  if (!op) co_return;
  async = op;
  while (!(op->isDone() && op->progress() >= 0.9f)) co_await NextFrame();
}

Routine Load_Levels::LoadLevelAsync() {
  co_await WaitForSeconds(0.6f);
  // The next index is worked out after the wait, from the scene active at that moment.
  auto op = StartMove(engine(), levels::NextLevelIndex(SceneManager::Of(engine())), loadingScreen);
  if (!op) co_return;
  async = op;
  while (!(op->isDone() && op->progress() >= 0.9f)) co_await NextFrame();
}

void Load_Levels::Update() { FollowLoad(async, loadingBar); }

}  // namespace tarmac
