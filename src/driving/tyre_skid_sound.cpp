/*
 * Folds the pedal, the handbrake and the wheels' slip into one skid amount, then turns that amount
 * into the volume and pitch of a single audio source. Update takes the largest slip of the four
 * wheels and lets SkidAmount do the weighing. The volume is carried from frame to frame, which
 * makes the fade possible; the amount and the skidding flag are worked out afresh.
 */
#include "driving/tyre_skid_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void TyreSkidSound::Describe(TypeInfo<TyreSkidSound>& t) {
  t.Field("skidSource", &TyreSkidSound::skidSource)
      .Field("skidThreshold", &TyreSkidSound::skidThreshold)
      .Field("minSpeed", &TyreSkidSound::minSpeed)
      .Field("fullSpeed", &TyreSkidSound::fullSpeed)
      .Field("hardBrake", &TyreSkidSound::hardBrake)
      .Field("maxVolume", &TyreSkidSound::maxVolume)
      .Field("fadeTime", &TyreSkidSound::fadeTime)
      .RuntimeField("amount", &TyreSkidSound::amount_)
      .RuntimeField("skidding", &TyreSkidSound::skidding_)
      .RuntimeField("volume", &TyreSkidSound::volume_);
}
TARMAC_REGISTER(TyreSkidSound)

float TyreSkidSound::SkidAmount(float speedKmh, float brake, bool handbrake, float wheelSlip) const {
  const float speed = std::fabs(speedKmh);
  // Written as a negated test so that a speed that is not a number also gives 0.
  if (!(speed >= minSpeed)) return 0;
  // With hardBrake at 0.6, a pedal of 0.8 gives 0.5; at 1 or more the pedal counts for nothing,
  // which also avoids dividing by zero.
  const float braking = hardBrake < 1 ? Mathf::Clamp01((brake - hardBrake) / (1 - hardBrake)) : 0.0f;
  const float amount = std::max({braking, handbrake ? 1.0f : 0.0f, Mathf::Clamp01(wheelSlip)});
  // A skid at minSpeed already counts half: with the defaults, 8 km/h scales by 0.5, 24 by 0.75,
  // and 40 or more by 1.
  return amount * Mathf::Clamp01(fullSpeed > minSpeed ? (speed - minSpeed) / (fullSpeed - minSpeed) * 0.5f + 0.5f : 1.0f);
}

void TyreSkidSound::Update() {
  auto* car = GetComponent<VehicleController>();
  if (!car) throw MissingReferenceError("TyreSkidSound on '" + gameObject().Path() + "' needs a VehicleController beside it");
  AudioSource* source = skidSource.Get();
  if (!source) throw MissingReferenceError("TyreSkidSound on '" + gameObject().Path() + "': skidSource is not set");

  float slip = 0;
  for (int w = 0; w < 4; ++w) slip = std::max(slip, car->WheelSlip(w));
  amount_ = SkidAmount(car->speedValue, car->brake(), car->handbrakeOn, slip);
  skidding_ = amount_ > skidThreshold;
  const float target = skidding_ ? maxVolume * amount_ : 0.0f;
  // The defaults give 0.8 / 0.12, about 6.7 of volume per second; without a fade time the huge
  // rate makes the volume jump.
  const float rate = fadeTime > 0 ? maxVolume / fadeTime : 1e9f;
  volume_ = Mathf::MoveTowards(volume_, target, rate * engine().time.deltaTime);
  source->volume = volume_;
  source->pitch = 0.85f + 0.3f * amount_;
  // Play is called only on a silent source, so a long skid does not restart the clip, and Stop
  // waits for zero volume so the fade is heard.
  const bool playing = source->isPlaying();
  if (volume_ > 0 && !playing) source->Play();
  else if (volume_ <= 0 && playing) source->Stop();
}

}  // namespace tarmac
