#pragma once
// OffscreenRenderer: draws an engine's current state into a picture without a window: its own
// hidden GL context, a Renderer on it and a framebuffer of the size asked. Used by headless
// screenshots and by tests that read pixels back.
#include <memory>
#include <string>

#include "platform/render/picture.h"

namespace tarmac {

class Engine;
class GraphicsContext;
class Renderer;
class RenderTarget;

class OffscreenRenderer {
 public:
  ~OffscreenRenderer();
  // nullptr, with `error` saying why, when no GL context can be made on this machine.
  static std::unique_ptr<OffscreenRenderer> Create(Engine& engine, std::string* error);

  // Draws every enabled camera and the overlay as they stand now into a width x height frame
  // (the engine's screen takes that size meanwhile) and reads it back. False with `error` set
  // for a size that cannot be drawn.
  bool Capture(int width, int height, Picture& out, std::string* error);

  Renderer& renderer() { return *renderer_; }
  GraphicsContext& context() { return *context_; }

 private:
  OffscreenRenderer() = default;
  Engine* engine_ = nullptr;
  std::unique_ptr<GraphicsContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<RenderTarget> target_;
};

// Renders the engine's last frame into a width x height PNG at `pngPath`. A windowed engine (one
// with a Renderer system) draws with its own context; a headless one gets a hidden context for
// the call. False with `error` set when there is no GL, the size is bad or the file cannot be
// written.
bool RenderScreenshot(Engine& engine, const std::string& pngPath, int width, int height, std::string* error);
// The same, into memory.
bool CaptureFrame(Engine& engine, int width, int height, Picture& out, std::string* error);

}  // namespace tarmac
