#pragma once
// Load_Levels: the buttons that leave a scene outside the finish sequence: home, the next level,
// a restart of this level and a delayed skip to the next one. Every move shows the loading
// panel, hides the banner and asks for an interstitial.
#include <memory>

#include "platform/core/component.h"
#include "platform/scene/async_operation.h"
#include "platform/ui/slider.h"

namespace tarmac {

class Load_Levels : public Behaviour {
 public:
  Ref<GameObject> loadingScreen;
  Ref<Slider> loadingBar;
  std::shared_ptr<AsyncOperation> async;

  void Home();
  void Next();
  void Restart();
  void Skip_it();

  void Update() override;

  static void Describe(TypeInfo<Load_Levels>& t);

 private:
  Routine Restart_LoadLevelGame(float waitTime);
  Routine LoadLevelGame(float waitTime);
  Routine Restart_LoadLevelAsync();
  Routine LoadLevelAsync();
};

}  // namespace tarmac
