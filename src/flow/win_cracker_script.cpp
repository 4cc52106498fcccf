/*
 * Switches on each object listed in WinCrackerParticle when something enters the trigger; no code
 * here switches them off again.
 */
#include "flow/win_cracker_script.h"

#include "platform/core/game_object.h"

namespace tarmac {

void WinCrackerScript::Describe(TypeInfo<WinCrackerScript>& t) {
  t.Field("WinCrackerParticle", &WinCrackerScript::WinCrackerParticle);
}
TARMAC_REGISTER(WinCrackerScript)

void WinCrackerScript::OnTriggerEnter(GameObject&) {
  for (auto& effect : WinCrackerParticle) effect->SetActive(true);
}

}  // namespace tarmac
