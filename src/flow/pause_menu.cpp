#include "flow/pause_menu.h"

#include "flow/finish_script.h"
#include "flow/game_over_script.h"
#include "flow/loading_panel.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"

namespace tarmac {

void Pause_Menu::Describe(TypeInfo<Pause_Menu>& t) {
  t.Field("pausePanel", &Pause_Menu::pausePanel)
      .Field("pauseButton", &Pause_Menu::pauseButton)
      .Field("loadingScreen", &Pause_Menu::loadingScreen)
      .Field("loadingBar", &Pause_Menu::loadingBar)
      .Field("pauseKey", &Pause_Menu::pauseKey)
      .Field("pauseOnFocusLoss", &Pause_Menu::pauseOnFocusLoss)
      .RuntimeField("paused", &Pause_Menu::paused)
      .RuntimeField("async", &Pause_Menu::async)
      .Handler("Pause", &Pause_Menu::Pause)
      .Handler("Resume", &Pause_Menu::Resume)
      .Handler("Toggle_Pause", &Pause_Menu::Toggle_Pause)
      .Handler("Restart", &Pause_Menu::Restart)
      .Handler("Home", &Pause_Menu::Home);
}
TARMAC_REGISTER(Pause_Menu)

void Pause_Menu::Start() {
  if (pausePanel) pausePanel->SetActive(false);
  hadFocus_ = engine().application.hasFocus;
}

void Pause_Menu::Update() {
  FollowLoad(async, loadingBar);
  if (leaving_) return;
  if (!pauseKey.empty() && engine().input.GetKeyDown(pauseKey)) Toggle_Pause();
  // Only the moment the focus goes pauses: a player who resumes while the window is still in
  // the background (a test, a second screen) is not paused again every frame.
  const bool focus = engine().application.hasFocus;
  if (pauseOnFocusLoss && hadFocus_ && !focus) Pause();
  hadFocus_ = focus;
}

void Pause_Menu::Pause() {
  // Once the race UI is gone (the finish hides it) a pause could not show its panel: the game
  // would stand still behind the finish screens with nothing to resume it by. Over another
  // panel, the pause would open underneath it, its clock stopping what that panel's buttons
  // start.
  if (leaving_ || !CanShowPanel() || SomethingElseUp()) return;
  paused = true;
  engine().time.timeScale = 0;
  if (pausePanel) pausePanel->SetActive(true);
  if (pauseButton) pauseButton->SetActive(false);
}

bool Pause_Menu::CanShowPanel() const {
  if (!pausePanel) return true;
  const Transform* parent = pausePanel->transform().parent();
  return !parent || parent->gameObject().activeInHierarchy();
}

bool Pause_Menu::SomethingElseUp() const {
  if (engine().GameHeld()) return true;  // a full-screen ad
  for (const Game_over_script* over : engine().FindObjectsOfType<Game_over_script>())
    if (GameObject* panel = over->gameover_panel.Get(); panel && panel->activeInHierarchy()) return true;
  for (const finishScript* finish : engine().FindObjectsOfType<finishScript>()) {
    // The finish hides the race UI at the car's touch, before any of its panels shows.
    if (GameObject* ui = finish->Hide_Ui.Get(); ui && !ui->activeSelf()) return true;
    if (GameObject* panel = finish->Finish_panel.Get(); panel && panel->activeInHierarchy()) return true;
  }
  return false;
}

void Pause_Menu::SceneMoveBegun() {
  if (paused) Resume();
  leaving_ = true;
}

void Pause_Menu::SceneMoveRefused() { leaving_ = false; }

void Pause_Menu::Resume() {
  paused = false;
  engine().time.timeScale = 1;
  if (pausePanel) pausePanel->SetActive(false);
  if (pauseButton) pauseButton->SetActive(true);
}

void Pause_Menu::Toggle_Pause() {
  if (paused) Resume();
  else Pause();
}

void Pause_Menu::Restart() {
  BeginLeaving();
  EndLeaving(StartRestart(engine(), loadingScreen));
}

void Pause_Menu::Home() {
  BeginLeaving();
  EndLeaving(StartMove(engine(), 0, loadingScreen));
}

void Pause_Menu::BeginLeaving() {
  leaving_ = true;
  paused = false;
  engine().time.timeScale = 1;
  if (loadingScreen) loadingScreen->SetActive(true);
}

void Pause_Menu::EndLeaving(std::shared_ptr<AsyncOperation> load) {
  async = std::move(load);
  if (!async) leaving_ = false;
}

void Pause_Menu::OnDisable() {
  if (paused) engine().time.timeScale = 1;
}

void Pause_Menu::OnDestroy() {
  if (paused) engine().time.timeScale = 1;
}

}  // namespace tarmac
