/*
 * Translates between GameSettings and the entries in Prefs. Read takes each key through
 * ReadPercent or ReadName, which fall back to the default when the entry is missing or unfit and
 * overwrite it only when unfit. Current caches the last result by store revision, while
 * ApplyStored reads afresh and passes the volumes to the mixer. Write stores numbers and enum
 * names, and ResetProgress clears every key outside a fixed list.
 */
#include "flow/game_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "flow/progress_keys.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"

namespace tarmac {

// Write stores these names and ReadName looks them up, so renaming one makes existing stored
// choices fall back to the default. The numbers are cast straight to the enum and must match its
// order.
EnumDescription DescribeEnum(ControlScheme*) {
  return {{{"Wheel", 0}, {"Buttons", 1}, {"Tilt", 2}, {"Keyboard", 3}, {"Gamepad", 4}}};
}

EnumDescription DescribeEnum(GraphicsQuality*) { return {{{"Low", 0}, {"Medium", 1}, {"High", 2}}}; }

namespace {

// Quotes around strings let the log tell a stored "80" from the number 80.
std::string Shown(const Prefs::Entry& e) { return e.isInt ? std::to_string(e.intValue) : "\"" + e.stringValue + "\""; }

// Keeps a bad value from being read again: the default goes back in with one log line.
template <class Writer>
void Repair(Log& log, const Prefs::Entry& found, const std::string& expected, const std::string& fallback, Writer write) {
  log.Info("settings: \"" + found.key + "\" held " + Shown(found) + ", not " + expected + "; using " + fallback);
  write();
}

int ReadPercent(Prefs& prefs, Log& log, const char* key, int lo, int hi, int fallback) {
  std::optional<Prefs::Entry> e = prefs.Find(key);
  // A missing key gives the default without a log line or a write, so reading a fresh store does
  // not fill it.
  if (!e) return fallback;
  if (e->isInt && e->intValue >= lo && e->intValue <= hi) return e->intValue;
  // An out-of-range number is replaced by the default, not moved to the nearest bound: a stored
  // sensitivity of 250 reads as 100, not 200.
  Repair(log, *e, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), std::to_string(fallback),
         [&] { prefs.SetInt(key, fallback); });
  return fallback;
}

template <class E>
E ReadName(Prefs& prefs, Log& log, const char* key, E fallback) {
  std::optional<Prefs::Entry> e = prefs.Find(key);
  if (!e) return fallback;
  // The null pointer only selects the overload for E and is never dereferenced.
  const EnumDescription names = DescribeEnum(static_cast<E*>(nullptr));
  // Only names are accepted. A stored integer goes to the repair below even if it equals an
  // enumerator's value.
  if (!e->isInt)
    if (std::optional<int> v = names.ValueOf(e->stringValue)) return static_cast<E>(*v);
  std::string expected = "one of";
  for (auto& [n, v] : names.values) expected += " " + n;
  const std::string fallbackName = *names.NameOf(static_cast<int>(fallback));
  Repair(log, *e, expected, fallbackName, [&] { prefs.SetString(key, fallbackName); });
  return fallback;
}

template <class E>
std::string_view NameOf(E value) {
  // Has to stay static: the returned view points into a string held by this table, one per enum
  // type, and would dangle if the table were local to the call.
  static const EnumDescription names = DescribeEnum(static_cast<E*>(nullptr));
  const std::string* n = names.NameOf(static_cast<int>(value));
  return n ? std::string_view(*n) : std::string_view("?");
}

}  // namespace

std::string_view ControlSchemeName(ControlScheme scheme) { return NameOf(scheme); }
std::string_view GraphicsQualityName(GraphicsQuality quality) { return NameOf(quality); }

GameSettings GameSettings::Read(Prefs& prefs, Log& log) {
  GameSettings d;
  GameSettings s;
  s.musicVolume = ReadPercent(prefs, log, progress::kMusicVolume, 0, 100, d.musicVolume);
  s.effectsVolume = ReadPercent(prefs, log, progress::kEffectsVolume, 0, 100, d.effectsVolume);
  s.controls = ReadName(prefs, log, progress::kControls, d.controls);
  s.steeringSensitivity =
      ReadPercent(prefs, log, progress::kSteeringSensitivity, kMinSensitivity, kMaxSensitivity, d.steeringSensitivity);
  s.graphicsQuality = ReadName(prefs, log, progress::kGraphicsQuality, d.graphicsQuality);
  // The switches are stored as 0 or 1 and share the range check, so a stored 2 is repaired to the
  // default.
  s.rivals = ReadPercent(prefs, log, progress::kRivals, 0, 1, d.rivals ? 1 : 0) == 1;
  s.ghosts = ReadPercent(prefs, log, progress::kGhosts, 0, 1, d.ghosts ? 1 : 0) != 0;
  return s;
}

GameSettings GameSettings::Current(Engine& engine) {
  // Keyed by the store's revision, which no other store or state shares.
  static std::uint64_t readAt = 0;
  static GameSettings last;
  Prefs& prefs = engine.prefs();
  if (prefs.revision() != readAt) {
    last = Read(prefs, engine.log);
    readAt = prefs.revision();  // after the read: a repair it wrote is part of what was read
  }
  return last;
}

void GameSettings::Write(Prefs& prefs) const {
  // Clamping here keeps the player's intent near the bound: a sensitivity of 250 is stored as 200,
  // whereas storing it unclamped would make the next Read reset it to 100.
  prefs.SetInt(progress::kMusicVolume, std::clamp(musicVolume, 0, 100));
  prefs.SetInt(progress::kEffectsVolume, std::clamp(effectsVolume, 0, 100));
  prefs.SetString(progress::kControls, std::string(ControlSchemeName(controls)));
  prefs.SetInt(progress::kSteeringSensitivity, std::clamp(steeringSensitivity, kMinSensitivity, kMaxSensitivity));
  prefs.SetString(progress::kGraphicsQuality, std::string(GraphicsQualityName(graphicsQuality)));
  prefs.SetInt(progress::kRivals, rivals ? 1 : 0);
  prefs.SetInt(progress::kGhosts, ghosts ? 1 : 0);
}

void GameSettings::ApplyTo(Engine& engine) const {
  AudioMixer& mixer = AudioMixer::Of(engine);
  // The mixer gets a fraction, so 80 percent becomes 0.8.
  mixer.SetBusVolume(AudioBus::Music, static_cast<float>(musicVolume) / 100.0f);
  mixer.SetBusVolume(AudioBus::Effects, static_cast<float>(effectsVolume) / 100.0f);
}

GameSettings GameSettings::ApplyStored(Engine& engine) {
  GameSettings s = Read(engine.prefs(), engine.log);
  s.ApplyTo(engine);
  return s;
}

float GameSettings::SceneryDensity() const {
  switch (graphicsQuality) {
    case GraphicsQuality::Low: return 0.35f;
    case GraphicsQuality::Medium: return 0.7f;
    case GraphicsQuality::High: return 1.0f;
  }
  // Reached only when graphicsQuality holds a value outside the three enumerators; it then counts
  // as full density.
  return 1.0f;
}

void ResetProgress(Prefs& prefs) {
  // A setting added to Read and Write needs its key here too, or resetting progress deletes it and
  // the next Read returns the default.
  static constexpr std::array kept = {progress::kMusicVolume, progress::kEffectsVolume, progress::kControls,
                                      progress::kSteeringSensitivity, progress::kGraphicsQuality,
                                      progress::kRivals, progress::kGhosts, progress::kAdsEnabled, progress::kAdsStatusIsSet};
  for (const Prefs::Entry& e : prefs.All())
    if (std::find(kept.begin(), kept.end(), e.key) == kept.end()) prefs.Delete(e.key);
}

}  // namespace tarmac
