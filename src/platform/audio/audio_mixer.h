#pragma once
// AudioMixer: the engine system that plays every sounding AudioSource through one SDL audio
// device, mixing their voices (volume, pitch as playback speed, looping) into stereo float.
// Without a sound device the game runs silent: the mixer logs that once and moves the voices on
// by the frame time, so sources still finish when their clips would have.
//
// Every voice goes through one of two buses, music or effects, whose volumes the player sets
// (the settings screen writes them; they are reflected as "AudioMixer.musicVolume" and
// "AudioMixer.effectsVolume"). They belong to the program, not to one engine: a scene change
// keeps them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace tarmac {

class AudioMixer : public EngineSystem {
 public:
  static constexpr int kRate = 44100;

  // `openDevice` false keeps it silent from the start (tests that mix by hand).
  AudioMixer(Engine& engine, bool openDevice);
  ~AudioMixer() override;

  // The engine's mixer, added (and its device opened) on first use.
  static AudioMixer& Of(Engine& engine);

  float masterVolume = 1;
  // 0 silent .. 1 full; values outside are taken as the nearer end.
  static float musicVolume;
  static float effectsVolume;
  static float BusVolume(AudioBus bus);

  static void Describe(TypeInfo<AudioMixer>& t);

  // Starts `clip` for `source` from its beginning, replacing what that source was playing;
  // one-shots play over it and are not stopped by Stop.
  void Play(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volume);
  void Stop(AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;

  // Adds `frames` stereo frames of every voice into `out` (zeroed first) and moves them on;
  // the bus volumes are those taken at the last Play or frame end.
  void Mix(float* out, int frames);
  bool hasDevice() const { return device_ != 0; }
  int voiceCount() const;

  void EndFrame() override;
  void ComponentRemoved(Component& c) override;

 private:
  struct Voice {
    std::uint64_t source = 0;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in clip frames
    float volume = 1, pitch = 1;
    AudioBus bus = AudioBus::Effects;
    bool loop = false, oneShot = false, done = false;
  };
  void Advance(Voice& v, double frames) const;
  // The device mixes on its own thread: it reads the bus volumes as the main thread last took
  // them (at each Play and at the end of each frame), under the lock.
  void TakeBusVolumes();

  Engine& engine_;
  std::uint32_t device_ = 0;
  mutable std::mutex lock_;
  std::vector<Voice> voices_;
  float busGain_[2] = {1, 1};  // effects, music
};

}  // namespace tarmac
