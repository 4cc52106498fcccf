#pragma once
// Pause_Menu: pauses a race. The pause button, pauseKey (Escape; a gamepad's start button reads
// as Escape too) or the window losing the focus stops the game time, and with it physics,
// scheduled calls and timed waits; the pause panel offers resume, restart and home. Restart and
// home set the clock going again before they load, so the loading panel and the load run at
// once. Leaving the scene in any way puts the clock back to normal speed.
//
// One thing on the screen at a time: nothing pauses while the panel could not be seen (its
// parent hidden, as the finish hides the race UI), over a panel that ends the race (game over,
// the finish's panels), over a full-screen ad, or once a scene move has begun.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

class Pause_Menu : public Behaviour {
 public:
  Ref<GameObject> pausePanel;
  Ref<GameObject> pauseButton;  // hidden while the panel is up
  Ref<GameObject> loadingScreen;
  Ref<Slider> loadingBar;
  std::string pauseKey = "Escape";
  bool pauseOnFocusLoss = true;

  bool paused = false;
  std::shared_ptr<AsyncOperation> async;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Pause();
  void Resume();
  void Toggle_Pause();
  void Restart();
  void Home();

  // A scene move has begun (BeginMove): the panel closes and no pause opens until the move is
  // refused.
  void SceneMoveBegun();
  void SceneMoveRefused();

  static void Describe(TypeInfo<Pause_Menu>& t);

 private:
  // Leaving: the game runs again and the loading panel is up while the load starts; a load
  // that could not start leaves the player in the scene.
  void BeginLeaving();
  void EndLeaving(std::shared_ptr<AsyncOperation> load);
  bool CanShowPanel() const;
  bool SomethingElseUp() const;
  bool leaving_ = false;
  bool hadFocus_ = true;
};

}  // namespace tarmac
