#pragma once
// AudioSource: plays a clip on its object: once or looping, at a volume and a pitch (1 is the
// clip's own speed). With playOnAwake it starts by itself when the object comes to life.
// While the game is paused the effects bus holds (see AudioMixer); a source with ignorePause,
// a sound of the menus such as a button click, plays on through the pause.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace tarmac {

// The mixer's groups of sources, each with its own volume: the player sets music and effects
// apart.
enum class AudioBus { Effects, Music };
inline constexpr int kAudioBusCount = 2;
EnumDescription DescribeEnum(AudioBus*);

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  AudioBus bus = AudioBus::Effects;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool ignorePause = false;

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
