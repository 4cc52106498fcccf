#pragma once
// AudioClip: a sound held in memory as float samples, interleaved by channel, read from a WAV
// file or synthesised (synth_clips.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace tarmac {

class AudioClip : public Asset {
 public:
  std::string name;
  int frequency = 44100;  // sample frames per second
  int channels = 1;
  std::vector<float> samples;  // frames * channels, in [-1, 1]

  int frameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const { return frequency > 0 ? static_cast<float>(frameCount()) / static_cast<float>(frequency) : 0; }

  // nullptr, with `error` naming the file and what was wrong, when it cannot be read.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error);
};

}  // namespace tarmac
