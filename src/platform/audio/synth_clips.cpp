/*
 * Generates mono 44.1 kHz clips from sine and triangle waves on first request and shares them by
 * name afterwards. SynthClip strips an optional "@" and the "synth/" prefix, then runs the
 * matching recipe, which fills a float buffer and passes it to Make for its name, path and format.
 * One mutex covers both lookup and synthesis, so two threads cannot build the same clip twice.
 */
#include "platform/audio/synth_clips.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace tarmac {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

std::shared_ptr<AudioClip> Make(const char* name, std::vector<float> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->path = std::string("synth/") + name;
  c->frequency = kRate;
  c->channels = 1;
  c->samples = std::move(samples);
  return c;
}

// One second holding a whole number of periods of every partial, so the loop has no seam.
std::shared_ptr<AudioClip> EngineHum() {
  std::vector<float> s(kRate);
  for (int i = 0; i < kRate; ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0.45f * std::sin(kTwoPi * 55 * t) + 0.25f * std::sin(kTwoPi * 110 * t) +
              0.12f * std::sin(kTwoPi * 165 * t) + 0.08f * std::sin(kTwoPi * 220 * t + 1.3f);
    // A slow throb at 10 Hz, also whole within the second.
    v *= 0.8f + 0.2f * std::sin(kTwoPi * 10 * t);
    s[static_cast<std::size_t>(i)] = 0.5f * v;
  }
  return Make("engine", std::move(s));
}

// Adds to what s already holds and lengthens it when needed, so notes may overlap: in Coin the
// second note starts at 0.07 s while the first lasts until 0.09 s.
void Note(std::vector<float>& s, float start, float duration, float hz, float gain, bool triangle) {
  const int from = static_cast<int>(start * kRate), count = static_cast<int>(duration * kRate);
  if (s.size() < static_cast<std::size_t>(from + count)) s.resize(static_cast<std::size_t>(from + count));
  for (int i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kRate;
    float phase = std::fmod(hz * t, 1.0f);
    // The triangle runs from 1 at phase 0 through 0 at phase 0.25 to -1 at phase 0.5, then back
    // up.
    float wave = triangle ? 4 * std::abs(phase - 0.5f) - 1 : std::sin(kTwoPi * phase);
    // A 5 ms attack against clicks, then an exponential fade.
    float env = std::min(1.0f, t / 0.005f) * std::exp(-3.5f * t / duration);
    s[static_cast<std::size_t>(from + i)] += gain * wave * env;
  }
}

std::shared_ptr<AudioClip> Coin() {
  std::vector<float> s;
  Note(s, 0, 0.09f, 987.77f, 0.5f, false);     // B5
  Note(s, 0.07f, 0.35f, 1318.5f, 0.5f, false);  // E6
  return Make("coin", std::move(s));
}

std::shared_ptr<AudioClip> Fanfare() {
  std::vector<float> s;
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) Note(s, 0.13f * static_cast<float>(i), i == 3 ? 0.9f : 0.25f, notes[i], 0.35f, true);
  // Starts together with the last note of the loop (3 * 0.13 = 0.39 s) and lasts as long, so the
  // fanfare ends on a chord.
  Note(s, 0.39f, 0.9f, 783.99f, 0.2f, true);
  return Make("fanfare", std::move(s));
}

std::shared_ptr<AudioClip> Click() {
  std::vector<float> s;
  Note(s, 0, 0.03f, 1800, 0.6f, false);
  return Make("click", std::move(s));
}

}  // namespace

std::shared_ptr<AudioClip> SynthClip(std::string_view name) {
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  if (name.rfind("synth/", 0) != 0) return nullptr;
  name.remove_prefix(6);
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> made;
  std::lock_guard guard(lock);
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (name == "engine") clip = EngineHum();
  else if (name == "coin") clip = Coin();
  else if (name == "fanfare") clip = Fanfare();
  else if (name == "click") clip = Click();
  // Unknown names are not stored, so asking for them does not grow the map.
  if (clip) made.emplace(std::string(name), clip);
  return clip;
}

}  // namespace tarmac
