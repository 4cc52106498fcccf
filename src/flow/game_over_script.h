#pragma once
// Game_over_script: on the object whose touch ends the race. When the player's car (tag
// "Vehicle") touches it, the banner is kept shown, finish_cube is hidden and the game-over panel
// shown.
#include "platform/core/component.h"

namespace tarmac {

class Game_over_script : public Behaviour {
 public:
  Ref<GameObject> gameover_panel;
  Ref<GameObject> finish_cube;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;

  static void Describe(TypeInfo<Game_over_script>& t);
};

}  // namespace tarmac
