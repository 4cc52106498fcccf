#include "platform/render/offscreen_renderer.h"

#include "platform/core/engine.h"
#include "platform/render/gl.h"
#include "platform/render/graphics_context.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/standard_overlays.h"

namespace tarmac {

namespace {

// Draws through `renderer` into a fresh target of the size asked, the engine's screen set to
// that size for the time it takes.
bool CaptureWith(Engine& engine, Renderer& renderer, RenderTarget& target, int width, int height, Picture& out,
                 std::string* error) {
  if (!renderer.ok()) {
    if (error) *error = "the renderer could not build its shaders (see the log)";
    return false;
  }
  if ((target.width() != width || target.height() != height) && !target.Create(width, height, error)) return false;
  const Screen saved = engine.screen;
  engine.screen = {width, height};
  renderer.SetTarget(&target);
  // A picture shows the debug shapes whenever the run collects them (--debug-shapes).
  const bool drewShapes = renderer.drawDebugShapes;
  renderer.drawDebugShapes = drewShapes || engine.debug.collect;
  renderer.RenderAll();
  renderer.drawDebugShapes = drewShapes;
  glFinish();
  out = target.Read();
  // The window shows no alpha, so neither does the picture of it.
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  renderer.SetTarget(nullptr);
  engine.screen = saved;
  if (std::string e = gl::TakeError(); !e.empty()) engine.log.Info("Renderer: GL reported " + e + " while capturing");
  return true;
}

}  // namespace

OffscreenRenderer::~OffscreenRenderer() {
  // GL objects go while their context is still current.
  if (context_) context_->MakeCurrent();
  target_.reset();
  renderer_.reset();
  context_.reset();
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(Engine& engine, std::string* error) {
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer);
  r->engine_ = &engine;
  r->context_ = GraphicsContext::CreateOffscreen(error);
  if (!r->context_) return nullptr;
  r->renderer_ = std::make_unique<Renderer>(engine);
  InstallStandardOverlays(engine, *r->renderer_);
  r->target_ = std::make_unique<RenderTarget>();
  return r;
}

bool OffscreenRenderer::Capture(int width, int height, Picture& out, std::string* error) {
  context_->MakeCurrent();
  return CaptureWith(*engine_, *renderer_, *target_, width, height, out, error);
}

bool CaptureFrame(Engine& engine, int width, int height, Picture& out, std::string* error) {
  if (auto* renderer = engine.GetSystem<Renderer>()) {
    RenderTarget target;
    return CaptureWith(engine, *renderer, target, width, height, out, error);
  }
  auto offscreen = OffscreenRenderer::Create(engine, error);
  if (!offscreen) return false;
  return offscreen->Capture(width, height, out, error);
}

bool RenderScreenshot(Engine& engine, const std::string& pngPath, int width, int height, std::string* error) {
  Picture image;
  if (!CaptureFrame(engine, width, height, image, error)) return false;
  return WritePng(image, pngPath, error);
}

}  // namespace tarmac
