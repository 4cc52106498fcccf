#pragma once
// AudioSource: plays a clip on its object: once or looping, at a volume and a pitch (1 is the
// clip's own speed), through the effects or the music bus of the mixer. With playOnAwake it
// starts by itself when the object comes to life.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace tarmac {

// The mixer's two volume controls: music (menu tunes) and effects (everything else).
enum class AudioBus { Effects, Music };
EnumDescription DescribeEnum(AudioBus*);

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  AudioBus bus = AudioBus::Effects;

  void Play();
  void Stop();
  // Plays a clip over whatever is playing, without becoming this source's clip.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override { Stop(); }

  static void Describe(TypeInfo<AudioSource>& t);

 private:
  friend class AudioMixer;
  bool playing_ = false;  // shown in the dump, kept current by the mixer each frame
};

}  // namespace tarmac
