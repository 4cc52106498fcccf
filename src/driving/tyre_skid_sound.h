#pragma once
// TyreSkidSound: the squeal of tyres that slide. It sits on the car's root beside the
// VehicleController and, every frame, judges how hard the car is skidding from three things:
// the brake pedal pressed hard (beyond hardBrake) at speed, the handbrake at speed, and the
// tyres' own slip as the physics reports it. Above skidThreshold the looping skid voice
// (skidSource) swells to match; below, it fades out over fadeTime and stops.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace tarmac {

class TyreSkidSound : public Behaviour {
 public:
  Ref<AudioSource> skidSource;
  float skidThreshold = 0.25f;  // skid amount, 0..1, above which the tyres are heard
  float minSpeed = 8;           // km/h; slower than this nothing skids audibly
  float fullSpeed = 40;         // km/h from which a skid sounds at its full amount
  float hardBrake = 0.6f;       // brake pedal share from which braking locks the tyres
  float maxVolume = 0.8f;
  float fadeTime = 0.12f;       // seconds from silent to full volume, and back

  // How hard the car skids, 0..1, at a speed (km/h, either way), a brake pedal (0..1), the
  // handbrake, and the largest tyre slip of its wheels (0..1).
  float SkidAmount(float speedKmh, float brake, bool handbrake, float wheelSlip) const;

  void Update() override;

  static void Describe(TypeInfo<TyreSkidSound>& t);

 private:
  float amount_ = 0;
  bool skidding_ = false;
  float volume_ = 0;
};

}  // namespace tarmac
