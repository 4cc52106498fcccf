#pragma once
// The engine as a headless run sets it up, with its progress in memory.
#include <cstdlib>
#include <string>

#include "platform/ads/offline_ad_network.h"
#include "fuzz_support.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_event_system.h"

namespace tarmac::fuzz {

inline void SetUpHeadless(Engine& engine) {
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  engine.SetPlaying(true);
  UiEventSystem::Of(engine);
  OfflineAdNetwork::Install(engine, OfflineAdSettings{});
  engine.SetPrefs(Prefs::Open(":memory:"));
}

inline void RunFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60.0);
}

// The log's error lines, what a behaviour's failure leaves, pass the same checks as a refusal.
inline void CheckLoggedErrors(const Engine& engine) {
  for (const LogLine& line : engine.log.Lines()) {
    if (line.level == LogLevel::Error) CheckRefusal(line.text);
  }
}

}  // namespace tarmac::fuzz
