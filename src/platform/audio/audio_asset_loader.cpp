// Scene files name clips as "@synth/coin" (made in code) or by a WAV file relative to the scene.
#include <stdexcept>

#include "platform/audio/synth_clips.h"
#include "platform/scene/asset_loaders.h"

namespace tarmac {

namespace {

std::shared_ptr<Asset> LoadClipAsset(const std::string& name, const std::string& file) {
  if (name.rfind("synth/", 0) == 0) {
    if (auto clip = SynthClip(name)) return clip;
    throw std::runtime_error("there is no synthesised sound '@" + name +
                             "' (there are @synth/engine, @synth/coin, @synth/fanfare and @synth/click)");
  }
  std::string error;
  auto clip = AudioClip::LoadWav(file, &error);
  if (!clip) throw std::runtime_error(error);
  return clip;
}

}  // namespace

TARMAC_ASSET_LOADER(AudioClip, LoadClipAsset)

}  // namespace tarmac
