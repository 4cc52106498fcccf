/*
 * The component side of sound: it holds the settings and passes requests to the engine's
 * AudioMixer, which does the playing. Starting a sound creates the mixer if needed, while stopping
 * or asking only looks for an existing one.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace tarmac {

// The numbers are the enum's own values, which also index the mixer's bus volumes.
EnumDescription DescribeEnum(AudioBus*) { return {{{"Effects", 0}, {"Music", 1}}}; }

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("bus", &AudioSource::bus)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("ignorePause", &AudioSource::ignorePause)
      .RuntimeField("isPlaying", &AudioSource::playing_)
      .Handler("Play", &AudioSource::Play)
      .Handler("Stop", &AudioSource::Stop);
}
TARMAC_REGISTER(AudioSource)

void AudioSource::Awake() {
  // Checked here as well, so a source without a clip wakes quietly instead of logging Play's
  // message.
  if (playOnAwake && IsSet(clip)) Play();
}

void AudioSource::Play() {
  if (!IsSet(clip)) {
    engine().log.Info("AudioSource on '" + gameObject().Path() + "' has no clip to play");
    return;
  }
  AudioMixer::Of(engine()).Play(*this, clip, false, 1);
  // Set at once so the dump is right before the mixer's next EndFrame.
  playing_ = true;
}

void AudioSource::Stop() {
  if (auto* m = engine().GetSystem<AudioMixer>()) m->Stop(*this);
  playing_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (IsSet(c)) AudioMixer::Of(engine()).Play(*this, std::move(c), true, volumeScale);
}

bool AudioSource::isPlaying() const {
  auto* m = engine().GetSystem<AudioMixer>();
  return m && m->IsPlaying(*this);
}

}  // namespace tarmac
