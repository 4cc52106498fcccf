/*
 * Draws the engine offscreen and pipes the raw pictures to an ffmpeg process that encodes them.
 * Open must succeed first; Frame is then called with rising game time and Close ends the input and
 * reads the exit status. The pipe is the state they share: while it is null, Frame draws nothing
 * and Close succeeds.
 */
#include "app/replay_video.h"

#include <sys/wait.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/picture.h"

namespace tarmac::app {

namespace {
// The path as one word for the shell.
std::string Quoted(const std::string& text) {
  // Single quotes stop the shell from expanding anything; a quote inside closes the word, adds an
  // escaped quote and reopens it, so it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

ReplayVideo::ReplayVideo() = default;

ReplayVideo::~ReplayVideo() {
  if (pipe_) pclose(pipe_);
}

bool ReplayVideo::Open(Engine& engine, const std::string& path, int width, int height, std::string* error) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    *error = "--video needs ffmpeg (the Debian package ffmpeg), which is not installed";
    return false;
  }
  // The yuv420p output keeps one colour sample for each 2x2 block of pixels, so both sides must be
  // even.
  if (width % 2 || height % 2) {
    *error = "--video needs an even width and height, not " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  engine_ = &engine;
  renderer_ = OffscreenRenderer::Create(engine, error);
  if (!renderer_) return false;
  path_ = path, width_ = width, height_ = height;
  const std::string command = "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s " + std::to_string(width) + "x" +
                              std::to_string(height) + " -r " + std::to_string(kFramesPerSecond) +
                              " -i - -pix_fmt yuv420p -movflags +faststart " + Quoted(path);
  pipe_ = popen(command.c_str(), "w");
  if (!pipe_) *error = "cannot start ffmpeg for " + path;
  return pipe_ != nullptr;
}

// With one picture written, a call at 0.11 s draws those due at 0.033, 0.067 and 0.1 s; a call
// before the next is due draws none.
bool ReplayVideo::Frame(double seconds, std::string* error) {
  // As many pictures of this moment as the film owes up to it: a long frame repeats one.
  while (pipe_ && static_cast<double>(written_) / kFramesPerSecond <= seconds) {
    Picture picture;
    if (!renderer_->Capture(width_, height_, picture, error)) return false;
    if (std::fwrite(picture.pixels.data(), 1, picture.pixels.size(), pipe_) != picture.pixels.size()) {
      *error = "ffmpeg stopped taking the frames of " + path_;
      return false;
    }
    ++written_;
  }
  return true;
}

bool ReplayVideo::Close(std::string* error) {
  if (!pipe_) return true;
  const int status = pclose(pipe_);
  // Cleared before the status is judged, so the destructor does not close the pipe a second time
  // after a failure.
  pipe_ = nullptr;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "ffmpeg could not write " + path_;
    return false;
  }
  return true;
}

}  // namespace tarmac::app
