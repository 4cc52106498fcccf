/*
 * Turns the engine speed, throttle and gear of the VehicleController on the same object into
 * sound. Target works out the wanted pitch and volume without changing any state; Update eases the
 * stored pair toward them, writes it to the engine source, then compares the gear with the
 * previous frame's to decide on the one-shot clip.
 */
#include "driving/engine_sound.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void EngineSound::Describe(TypeInfo<EngineSound>& t) {
  t.Field("engineSource", &EngineSound::engineSource)
      .Field("effectsSource", &EngineSound::effectsSource)
      .Field("gearChangeClip", &EngineSound::gearChangeClip)
      .Field("clipRpm", &EngineSound::clipRpm)
      .Field("minPitch", &EngineSound::minPitch)
      .Field("maxPitch", &EngineSound::maxPitch)
      .Field("idleVolume", &EngineSound::idleVolume)
      .Field("fullVolume", &EngineSound::fullVolume)
      .Field("responseTime", &EngineSound::responseTime)
      .Field("gearChangeVolume", &EngineSound::gearChangeVolume)
      .RuntimeField("pitch", &EngineSound::pitch_)
      .RuntimeField("volume", &EngineSound::volume_)
      .RuntimeField("gearChanges", &EngineSound::gearChanges_);
}
TARMAC_REGISTER(EngineSound)

EngineVoice EngineSound::Target(float rpm, float throttle, float idleRpm, float revLimitRpm) const {
  EngineVoice v;
  // With clipRpm 3000, 4500 rpm gives pitch 1.5, while 600 rpm gives 0.2 and is raised to minPitch
  // 0.3.
  v.pitch = clipRpm > 0 ? Mathf::Clamp(rpm / clipRpm, minPitch, maxPitch) : 1.0f;
  // Louder with the revs, and louder again under load: a shut throttle at high revs is quieter
  // than a pulling engine at the same speed.
  const float revs = Mathf::InverseLerp(idleRpm, revLimitRpm, rpm);
  const float load = Mathf::Clamp01(throttle);
  // The weights add up to 1, so fullVolume needs full revs and an open throttle. With the default
  // volumes, full revs on a shut throttle give 0.45, a volume of about 0.64.
  v.volume = Mathf::Lerp(idleVolume, fullVolume, 0.45f * revs + 0.55f * load * (0.4f + 0.6f * revs));
  return v;
}

void EngineSound::Update() {
  auto* car = GetComponent<VehicleController>();
  if (!car) throw MissingReferenceError("EngineSound on '" + gameObject().Path() + "' needs a VehicleController beside it");
  AudioSource* source = engineSource.Get();
  if (!source) throw MissingReferenceError("EngineSound on '" + gameObject().Path() + "': engineSource is not set");

  const EngineVoice target = Target(car->engineRpm, car->throttle(), car->idleRpm, car->revLimitRpm);
  // The car reports reverse as gear 0, so it becomes -1 here to leave 0 for neutral.
  const int gear = car->inNeutral ? 0 : (car->gearNumber == 0 ? -1 : car->gearNumber);
  // The first frame takes the target outright: no sweep from the initial values, and no gear
  // change counted.
  if (!started_) {
    pitch_ = target.pitch;
    volume_ = target.volume;
    lastGear_ = gear;
    started_ = true;
  } else {
    const float dt = engine().time.deltaTime;
    // The exponential makes the easing independent of frame rate; a frame as long as responseTime
    // closes about 63% of the gap.
    const float k = responseTime > 0 ? 1 - std::exp(-dt / responseTime) : 1.0f;
    pitch_ = Mathf::Lerp(pitch_, target.pitch, k);
    volume_ = Mathf::Lerp(volume_, target.volume, k);
  }
  source->pitch = pitch_;
  source->volume = volume_;
  if (!source->isPlaying() && IsSet(source->clip)) source->Play();

  if (gear != lastGear_) {
    // Passing through neutral for a frame hides the change: 1, neutral, 2 counts nothing.
    if (gear != 0 && lastGear_ != 0) {
      ++gearChanges_;
      if (AudioSource* fx = effectsSource.Get(); fx && IsSet(gearChangeClip)) {
        fx->pitch = 1;
        fx->PlayOneShot(gearChangeClip, gearChangeVolume);
      }
    }
    lastGear_ = gear;
  }
}

}  // namespace tarmac
