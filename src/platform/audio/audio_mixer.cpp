/*
 * Keeps a list of voices, one for each sound under way, and sums them into stereo output. Play
 * adds voices; SDL's audio thread pulls sound through Callback and Mix, which moves positions on
 * and marks finished voices; EndFrame, once a frame, copies the sources' settings over and erases
 * what is done. Both threads touch the voices, bus volumes and pause state, so lock_ guards these.
 * Without a device EndFrame moves the voices instead.
 */
#include "platform/audio/audio_mixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"

namespace tarmac {

namespace {
// SDL counts in bytes and Mix in stereo frames of two floats, 8 bytes each: a buffer of 8192 bytes
// is 1024 frames.
void Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

AudioMixer::AudioMixer(Engine& engine, bool openDevice) : engine_(engine) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.log.Info(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    engine_.log.Info(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens devices paused; the callback starts to run only from here, when the members it uses
  // are set up.
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  if (device_) {
    // Closing the device ends its callbacks, so Mix cannot run on members that are about to be
    // destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

AudioMixer& AudioMixer::Of(Engine& engine) {
  if (auto* m = engine.GetSystem<AudioMixer>()) return *m;
  return *engine.AddSystem(std::make_unique<AudioMixer>(engine, true));
}

void AudioMixer::Play(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volume) {
  std::lock_guard guard(lock_);
  const std::uint64_t id = source.InstanceId();
  // The erase is written out here because lock_ is already held and is not recursive: calling Stop
  // would deadlock.
  if (!oneShot)
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == id && !v.oneShot; }),
                  voices_.end());
  Voice v;
  v.source = id;
  v.clip = std::move(clip);
  v.volume = source.volume * volume;
  v.bus = source.bus;
  v.pitch = source.pitch;
  v.loop = !oneShot && source.loop;
  v.oneShot = oneShot;
  v.ignorePause = source.ignorePause;
  voices_.push_back(std::move(v));
}

void AudioMixer::SetBusVolume(AudioBus bus, float volume) {
  std::lock_guard guard(lock_);
  // The finite check comes first because clamp would let a NaN through into every mixed sample;
  // such a volume counts as 1.
  busVolumes_[static_cast<int>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float AudioMixer::BusVolume(AudioBus bus) const {
  std::lock_guard guard(lock_);
  return busVolumes_[static_cast<int>(bus)];
}

void AudioMixer::Stop(AudioSource& source) {
  std::lock_guard guard(lock_);
  const std::uint64_t id = source.InstanceId();
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == id && !v.oneShot; }),
                voices_.end());
}

bool AudioMixer::IsPlaying(const AudioSource& source) const {
  std::lock_guard guard(lock_);
  const std::uint64_t id = source.InstanceId();
  // A voice that Mix has marked done stays in the list until EndFrame, so it must be left out
  // here.
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == id && !v.oneShot && !v.done; });
}

int AudioMixer::voiceCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(voices_.size());
}

std::vector<AudioMixer::VoiceState> AudioMixer::Voices() const {
  std::lock_guard guard(lock_);
  std::vector<VoiceState> out;
  for (const Voice& v : voices_) {
    VoiceState s;
    s.source = v.source;
    s.clip = v.clip ? v.clip->name : std::string();
    s.bus = v.bus;
    s.position = v.position;
    s.held = Held(v);
    s.gain = s.held || v.done ? 0.0f : v.volume * busVolumes_[static_cast<int>(v.bus)] * masterVolume;
    s.loop = v.loop;
    s.oneShot = v.oneShot;
    out.push_back(std::move(s));
  }
  return out;
}

void AudioMixer::Advance(Voice& v, double frames) const {
  const double length = v.clip->frameCount();
  if (length <= 0) {
    v.done = true;
    return;
  }
  v.position += frames;
  if (v.position >= length) {
    // The remainder keeps the overshoot, so a loop stays in time: position 1050 in a clip of 1000
    // frames becomes 50.
    if (v.loop) v.position = std::fmod(v.position, length);
    else v.done = true;
  }
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  std::lock_guard guard(lock_);
  for (Voice& v : voices_) {
    if (v.done || !v.clip) continue;
    if (Held(v)) continue;
    const AudioClip& c = *v.clip;
    const int n = c.frameCount();
    if (n <= 0 || c.channels <= 0) {
      v.done = true;
      continue;
    }
    // Pitch is playback speed; the clip's own rate is resampled to the device's.
    const double step = static_cast<double>(std::max(0.0f, v.pitch)) * c.frequency / kRate;
    const float gain = v.volume * busVolumes_[static_cast<int>(v.bus)] * masterVolume;
    for (int f = 0; f < frames && !v.done; ++f) {
      // Positions fall between clip frames, so two neighbours are blended: at 10.25 the result is
      // three quarters of frame 10 and a quarter of frame 11. After the last frame a looping clip
      // blends into its first, which avoids a jump at the seam; others repeat the last.
      const int i0 = static_cast<int>(v.position);
      const int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
      const float t = static_cast<float>(v.position - i0);
      // A mono clip gives its one channel to both sides; of more than two channels only the first
      // two are heard.
      auto sample = [&](int frame, int ch) { return c.samples[static_cast<std::size_t>(frame * c.channels + std::min(ch, c.channels - 1))]; };
      for (int ch = 0; ch < 2; ++ch) {
        float s = sample(i0, ch) + (sample(i1, ch) - sample(i0, ch)) * t;
        out[f * 2 + ch] += s * gain;
      }
      Advance(v, step);
    }
  }
  // Clamped only after all voices are summed: two samples of 0.7 add up to 1.4 and go out as 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  ++mixedBuffers_;
}

void AudioMixer::BeginFrame() {
  if (device_ && devicePaused_) {
    SDL_PauseAudioDevice(device_, 0);
    devicePaused_ = false;
  }
}

void AudioMixer::HeldFrame(double) {
  if (device_ && !devicePaused_) {
    // Pausing stops the callbacks, so every voice keeps its place until BeginFrame starts the
    // device again.
    SDL_PauseAudioDevice(device_, 1);
    devicePaused_ = true;
  }
}

void AudioMixer::EndFrame() {
  // Sources' settings reach their voices once a frame; finished voices go.
  const std::vector<AudioSource*>& sources = engine_.ComponentsOfType<AudioSource>(true);
  std::lock_guard guard(lock_);
  // Set before the voices move, so that a pause already holds the effects in this frame.
  effectsHeld_ = engine_.time.timeScale == 0;
  if (!device_) {
    // Stands in for Mix, in clip frames: 0.02 s of a 44100 Hz clip at pitch 1 moves it on by 882.
    for (Voice& v : voices_)
      if (!v.done && v.clip && !Held(v))
        Advance(v, static_cast<double>(engine_.time.deltaTime) * v.clip->frequency * std::max(0.0f, v.pitch));
  }
  for (Voice& v : voices_) {
    // One-shots keep the volume, pitch and bus they were started with.
    if (v.oneShot) continue;
    for (AudioSource* s : sources)
      if (s->InstanceId() == v.source) {
        v.volume = s->volume;
        v.bus = s->bus;
        v.pitch = s->pitch;
        v.loop = s->loop;
        v.ignorePause = s->ignorePause;
      }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
  // Done after the erase, so a source whose clip has ended reads as stopped in the same frame.
  for (AudioSource* s : sources)
    s->playing_ = std::any_of(voices_.begin(), voices_.end(),
                              [&](const Voice& v) { return v.source == s->InstanceId() && !v.oneShot; });
}

void AudioMixer::ComponentRemoved(Component& c) {
  if (!dynamic_cast<AudioSource*>(&c)) return;
  std::lock_guard guard(lock_);
  const std::uint64_t id = c.InstanceId();
  // Unlike Stop, this takes the one-shots too. Voices know their source by id, not by pointer, so
  // none is left pointing at the removed component.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == id; }), voices_.end());
}

}  // namespace tarmac
