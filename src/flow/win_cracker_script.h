#pragma once
// WinCrackerScript: on a trigger volume; anything entering it shows every celebration effect.
#include <vector>

#include "platform/core/component.h"

namespace tarmac {

class WinCrackerScript : public Behaviour {
 public:
  std::vector<Ref<GameObject>> WinCrackerParticle;

  void OnTriggerEnter(GameObject& other) override;

  static void Describe(TypeInfo<WinCrackerScript>& t);
};

}  // namespace tarmac
