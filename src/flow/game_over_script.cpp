/*
 * Ends the race on contact: Start shows finish_cube, and a collision with an object tagged
 * "Vehicle" swaps it for the game-over panel.
 */
#include "flow/game_over_script.h"

#include "ads/ads_controller.h"
#include "platform/core/game_object.h"

namespace tarmac {

void Game_over_script::Describe(TypeInfo<Game_over_script>& t) {
  t.Field("gameover_panel", &Game_over_script::gameover_panel).Field("finish_cube", &Game_over_script::finish_cube);
}
TARMAC_REGISTER(Game_over_script)

void Game_over_script::Start() { finish_cube->SetActive(true); }

void Game_over_script::OnCollisionEnter(const Collision& collision) {
  // A collision may carry no game object, so the null test must come before the tag test.
  if (!collision.gameObject || !collision.gameObject->CompareTag("Vehicle")) return;
  AdsController::banner_hide = 1;
  finish_cube->SetActive(false);
  gameover_panel->SetActive(true);
}

}  // namespace tarmac
