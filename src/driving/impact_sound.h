#pragma once
// ImpactSound: a crash when the car hits something. It sits on the car's root, whose collider
// reports the contacts, and plays impactClip once on its source for each contact that closes
// faster than minImpactSpeed, louder the harder it is, and no more often than minInterval (a
// car scraping a wall would otherwise rattle every step).
#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace tarmac {

class ImpactSound : public Behaviour {
 public:
  Ref<AudioSource> source;
  std::shared_ptr<AudioClip> impactClip;
  float minImpactSpeed = 1.5f;   // m/s towards the other object; softer touches make no sound
  float fullImpactSpeed = 12;    // m/s at which the crash is at maxVolume
  float minInterval = 0.2f;      // seconds
  float maxVolume = 1;

  // The volume of a crash at a closing speed in m/s; 0 when it makes no sound.
  float ImpactVolume(float closingSpeed) const;

  int impacts() const { return impacts_; }
  float lastImpactSpeed() const { return lastImpactSpeed_; }

  void OnCollisionEnter(const Collision& collision) override;

  static void Describe(TypeInfo<ImpactSound>& t);

 private:
  int impacts_ = 0;
  float lastImpactSpeed_ = 0;
  double lastImpactTime_ = -1e9;
};

}  // namespace tarmac
