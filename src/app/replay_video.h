#pragma once
// The film of a replay: frames drawn offscreen at a steady rate and handed, raw, to ffmpeg
// (the Debian package), which writes the MP4.
#include <cstdio>
#include <memory>
#include <string>

namespace tarmac {
class Engine;
class OffscreenRenderer;
}  // namespace tarmac

namespace tarmac::app {

class ReplayVideo {
 public:
  static constexpr int kFramesPerSecond = 30;

  ReplayVideo();
  ~ReplayVideo();
  // Starts ffmpeg writing `path`; false with `error` when it is not installed or no frame can
  // be drawn here.
  bool Open(Engine& engine, const std::string& path, int width, int height, std::string* error);
  // Draws the engine's frame when the film is due one at game time `seconds`.
  bool Frame(double seconds, std::string* error);
  // Ends the film; false with `error` when ffmpeg did not write it.
  bool Close(std::string* error);

 private:
  Engine* engine_ = nullptr;
  std::unique_ptr<OffscreenRenderer> renderer_;
  FILE* pipe_ = nullptr;
  std::string path_;
  int width_ = 0, height_ = 0;
  long written_ = 0;
};

}  // namespace tarmac::app
