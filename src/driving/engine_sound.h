#pragma once
// EngineSound: the car's engine as the driver hears it. It sits on the car's root beside the
// VehicleController and, every frame, sets the looping engine voice (engineSource) to a pitch
// that follows the revs and a volume that follows the revs and the throttle, eased over
// responseTime so a gear change sweeps rather than jumps. Each change between driving gears
// (forward or reverse, not neutral) plays gearChangeClip once on effectsSource.
//
// The engine clip is made at clipRpm: at that engine speed it plays at its own pitch.
#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace tarmac {

struct EngineVoice {
  float pitch = 1;
  float volume = 0;
};

class EngineSound : public Behaviour {
 public:
  Ref<AudioSource> engineSource;
  Ref<AudioSource> effectsSource;
  std::shared_ptr<AudioClip> gearChangeClip;
  float clipRpm = 3000;
  float minPitch = 0.3f;
  float maxPitch = 3.0f;
  float idleVolume = 0.35f;  // at idle with the throttle shut
  float fullVolume = 1.0f;   // at the rev limit with the throttle open
  float responseTime = 0.05f;
  float gearChangeVolume = 0.7f;

  // What the engine voice should be at an engine speed and throttle (0..1), for an engine
  // that idles at idleRpm and is cut at revLimitRpm.
  EngineVoice Target(float rpm, float throttle, float idleRpm, float revLimitRpm) const;

  // How many times the car has changed between driving gears while this was listening.
  int gearChanges() const { return gearChanges_; }

  void Update() override;

  static void Describe(TypeInfo<EngineSound>& t);

 private:
  float pitch_ = 1;  // what the engine voice is set to now
  float volume_ = 0;
  bool started_ = false;
  int lastGear_ = 0;  // -1 reverse, 0 neutral, 1.. forward
  int gearChanges_ = 0;
};

}  // namespace tarmac
