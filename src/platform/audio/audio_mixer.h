#pragma once
// AudioMixer: the engine system that plays every sounding AudioSource through one SDL audio
// device, mixing their voices (volume, pitch as playback speed, looping) into stereo float.
// Without a sound device the game runs silent: the mixer logs that once and moves the voices on
// by the frame time, so sources still finish when their clips would have.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace tarmac {

class AudioSource;

class AudioMixer : public EngineSystem {
 public:
  static constexpr int kRate = 44100;

  // `openDevice` false keeps it silent from the start (tests that mix by hand).
  AudioMixer(Engine& engine, bool openDevice);
  ~AudioMixer() override;

  // The engine's mixer, added (and its device opened) on first use.
  static AudioMixer& Of(Engine& engine);

  float masterVolume = 1;
  // Volume of every source on a bus, 0 to 1 (clamped), applied over the source's own volume;
  // a change is heard from the next mixed sound on. While the game time stands still (a paused
  // game) the effects bus holds: its voices (the car's engine and tyres, crashes) are silent and
  // keep their place until the time runs again. Music plays on, and so do the voices of sources
  // with ignorePause (the clicks of the pause menu's buttons).
  void SetBusVolume(AudioBus bus, float volume);
  float BusVolume(AudioBus bus) const;

  // Starts `clip` for `source` from its beginning, replacing what that source was playing;
  // one-shots play over it and are not stopped by Stop.
  void Play(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volume);
  void Stop(AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;

  // Adds `frames` stereo frames of every voice into `out` (zeroed first) and moves them on.
  void Mix(float* out, int frames);
  bool hasDevice() const { return device_ != 0; }
  int voiceCount() const;

  // What a voice is doing as the mixer last left it, for tests and tools that must know what is
  // heard rather than what was asked for.
  struct VoiceState {
    std::uint64_t source = 0;  // the AudioSource's instance id
    std::string clip;          // the clip's name
    AudioBus bus = AudioBus::Effects;
    double position = 0;       // in clip frames
    float gain = 0;            // what it sounds at now: volume, bus and master; 0 while held
    bool loop = false, oneShot = false, held = false;
  };
  std::vector<VoiceState> Voices() const;
  // How many buffers have been mixed so far (by the device's thread, or by hand).
  long mixedBuffers() const { return mixedBuffers_.load(); }

  void BeginFrame() override;
  void EndFrame() override;
  // Under a full-screen ad the device is paused, as a phone pauses a game behind an ad.
  void HeldFrame(double dt) override;
  void ComponentRemoved(Component& c) override;

 private:
  struct Voice {
    std::uint64_t source = 0;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in clip frames
    float volume = 1, pitch = 1;
    AudioBus bus = AudioBus::Effects;
    bool loop = false, oneShot = false, done = false;
    bool ignorePause = false;
  };
  void Advance(Voice& v, double frames) const;
  bool Held(const Voice& v) const { return effectsHeld_ && v.bus == AudioBus::Effects && !v.ignorePause; }

  Engine& engine_;
  std::uint32_t device_ = 0;
  bool devicePaused_ = false;
  mutable std::mutex lock_;
  std::vector<Voice> voices_;
  float busVolumes_[kAudioBusCount] = {1, 1};
  bool effectsHeld_ = false;
  std::atomic<long> mixedBuffers_{0};
};

}  // namespace tarmac
