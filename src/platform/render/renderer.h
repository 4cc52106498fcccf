#pragma once
// Renderer: the engine system that draws what the player sees with OpenGL ES 3.0. For each
// camera the engine renders, it clears to the camera's background and draws the meshes (opaque
// first, then blended ones back to front), the line renderers and, when asked, the debug shapes.
// After the cameras its overlay layers (the UI, the immediate-mode GUI) draw on top.
// It needs a current GL context (a Window's or an OffscreenRenderer's) for its whole life.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac {

class Camera;
class Canvas2D;
class MeshCache;
class RenderTarget;
class TextureCache;
class Renderer;

// Something drawn over the cameras' picture each frame, in the order the layers were added.
class OverlayLayer {
 public:
  virtual ~OverlayLayer() = default;
  virtual void Draw(Renderer& renderer, Canvas2D& canvas) = 0;
  // The context is going away: free GL objects now (the layer may be drawn with a new one).
  virtual void ReleaseGpu() {}
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  long triangles = 0;
  int culled = 0;  // mesh renderers outside a camera's view
  int instances = 0;  // meshes drawn; those of one mesh and material share a draw call
  // Time spent on the CPU preparing the frame (gathering, culling, sorting, building lines and
  // the overlay batch), without the GL calls that hand it to the driver.
  double prepareSeconds = 0;
};

class Renderer : public EngineSystem {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // False when the shaders could not be built; the reason went to the engine's log.
  bool ok() const { return ok_; }
  Engine& engine() const { return engine_; }

  // Whether the debug list (engine.debug) is drawn over the world.
  bool drawDebugShapes = false;

  // Draws into `target` instead of the window's framebuffer; nullptr goes back to the window.
  void SetTarget(RenderTarget* target) { target_ = target; }
  // Size of the frame being drawn: the target's, or the engine's screen.
  int frameWidth() const;
  int frameHeight() const;

  // Draws what `camera` sees, culling with the view it has now.
  void RenderCamera(Camera& camera);
  // The same, culling with `cullingVerticalFieldOfView` (degrees) in place of the camera's own:
  // CameraViews calls it for each enabled camera of the frame with the field the camera had
  // when it was told it is about to be culled, before it was told it is about to be drawn.
  void RenderCamera(Camera& camera, float cullingVerticalFieldOfView);
  void RenderOverlay() override;
  void PresentFrame() override;
  void ComponentRemoved(Component&) override {}

  // Draws every enabled camera (with its callbacks, as CameraViews does) and the overlay now,
  // outside the engine's frame (screenshots).
  void RenderAll();
  // Frees every GL object while the context is still current; after this nothing is drawn.
  void ReleaseGpu();

  OverlayLayer* AddOverlay(std::unique_ptr<OverlayLayer> layer);
  template <class L>
  L* GetOverlay() const {
    for (auto& l : overlays_)
      if (auto* t = dynamic_cast<L*>(l.get())) return t;
    return nullptr;
  }

  // The atlas of one of the game font's bakes as a GL texture (0 when the font cannot be had;
  // logged once).
  unsigned FontTexture(int bake);

  MeshCache& meshes() { return *meshes_; }
  TextureCache& textures() { return *textures_; }
  Canvas2D& canvas() { return *canvas_; }
  // Counts of the last finished frame.
  const RenderStats& stats() const { return lastStats_; }

 private:
  struct Impl;
  void BeginTargetFrame();

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Canvas2D> canvas_;
  std::vector<std::unique_ptr<OverlayLayer>> overlays_;
  RenderTarget* target_ = nullptr;
  bool ok_ = false;
  bool frameOpen_ = false;
  RenderStats stats_, lastStats_;
  long framesDrawn_ = 0;
  std::vector<unsigned> fontTextures_;
  bool fontFailed_ = false;
};

}  // namespace tarmac
