/*
 * Turns collision contacts into one-shot crash sounds. OnCollisionEnter measures how fast the
 * surfaces close, asks ImpactVolume how loud that is, and drops contacts that are too soft or too
 * soon after the last sounded one.
 */
#include "driving/impact_sound.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"

namespace tarmac {

void ImpactSound::Describe(TypeInfo<ImpactSound>& t) {
  t.Field("source", &ImpactSound::source)
      .Field("impactClip", &ImpactSound::impactClip)
      .Field("minImpactSpeed", &ImpactSound::minImpactSpeed)
      .Field("fullImpactSpeed", &ImpactSound::fullImpactSpeed)
      .Field("minInterval", &ImpactSound::minInterval)
      .Field("maxVolume", &ImpactSound::maxVolume)
      .RuntimeField("impacts", &ImpactSound::impacts_)
      .RuntimeField("lastImpactSpeed", &ImpactSound::lastImpactSpeed_);
}
TARMAC_REGISTER(ImpactSound)

float ImpactSound::ImpactVolume(float closingSpeed) const {
  // The negated test also silences a NaN speed. With the defaults, 6.75 is halfway up the range
  // and gives 0.65.
  if (!(closingSpeed >= minImpactSpeed)) return 0;
  // Even the softest crash that sounds is clearly heard; harder ones rise to the full volume.
  return maxVolume * Mathf::Lerp(0.3f, 1.0f, Mathf::InverseLerp(minImpactSpeed, fullImpactSpeed, closingSpeed));
}

void ImpactSound::OnCollisionEnter(const Collision& collision) {
  const Vector3 n = collision.normal;
  // Only the speed along the normal counts, so sliding fast along a wall stays quiet. A normal too
  // short to normalize falls back to the whole relative speed.
  const float closing = n.sqrMagnitude() > 1e-6f ? std::fabs(Vector3::Dot(collision.relativeVelocity, n.normalized()))
                                                  : collision.relativeVelocity.magnitude();
  const float volume = ImpactVolume(closing);
  const double now = engine().time.time;
  if (volume <= 0 || now - lastImpactTime_ < minInterval) return;
  AudioSource* s = source.Get();
  if (!s) throw MissingReferenceError("ImpactSound on '" + gameObject().Path() + "': source is not set");
  // Only contacts that sound restart the interval, so soft touches cannot hold back a real crash.
  lastImpactTime_ = now;
  lastImpactSpeed_ = closing;
  ++impacts_;
  // No two crashes quite alike.
  s->pitch = engine().random.Range(0.9f, 1.1f);
  s->PlayOneShot(impactClip, volume);
}

}  // namespace tarmac
