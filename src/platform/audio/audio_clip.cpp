/*
 * Decodes a WAV file into an AudioClip of interleaved float samples. The whole file is read into
 * memory first, SDL parses it from there, and the samples are then converted within one buffer and
 * copied into the clip. Each step that fails returns nullptr with its own message.
 */
#include "platform/audio/audio_clip.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/files/read_file.h"

namespace tarmac {

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  std::string file;
  try {
    file = ReadFileUpTo(path, kMaxAssetFileBytes);
  } catch (const FileReadError& e) {
    if (error) *error = std::string("sound file ") + e.what();
    return nullptr;
  }
  SDL_RWops* in = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The 1 hands the stream over to SDL, which closes it even when the load fails, so only the
  // decoded data is left to free.
  if (!in || !SDL_LoadWAV_RW(in, 1, &spec, &data, &bytes)) {
    if (error) *error = "cannot read the sound file '" + path + "': " + SDL_GetError();
    return nullptr;
  }
  // Whatever the file holds becomes 32-bit float at its own rate and channel count.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
    if (error) *error = "cannot convert the sound file '" + path + "': " + SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the data at its largest, len_mult times
  // the input: 1000 bytes of 16-bit samples grow to 2000 bytes, or 500 floats.
  std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(buffer.data(), data, bytes);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    if (error) *error = "cannot convert the sound file '" + path + "': " + SDL_GetError();
    return nullptr;
  }
  const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  auto slash = path.find_last_of('/');
  clip->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  clip->frequency = spec.freq;
  clip->channels = spec.channels;
  clip->samples.resize(outBytes / sizeof(float));
  std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
  return clip;
}

}  // namespace tarmac
