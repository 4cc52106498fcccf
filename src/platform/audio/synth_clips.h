#pragma once
// Sounds made in code, so the game has its noises without sound files: "@synth/engine" (a
// motor's hum that loops seamlessly), "@synth/coin" (a two-note chime), "@synth/fanfare" (a
// rising arpeggio for the finish) and "@synth/click" (a short tick for buttons).
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace tarmac {

// The shared clip of that name, with or without the "@"; nullptr for an unknown one.
std::shared_ptr<AudioClip> SynthClip(std::string_view name);

}  // namespace tarmac
