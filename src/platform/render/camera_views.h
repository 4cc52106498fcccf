#pragma once
// CameraViews: draws the frame's views, one per enabled camera in creation order: first the
// before-cull and before-render callbacks of the behaviours on the camera's object, then the
// renderer's picture of it (when there is a renderer; headless runs without one still get the
// callbacks). The first camera enabled adds it to the engine.
#include "platform/core/engine.h"

namespace tarmac {

class Camera;
class Renderer;

class CameraViews : public EngineSystem {
 public:
  static CameraViews& Of(Engine& engine);
  explicit CameraViews(Engine& engine) : engine_(engine) {}

  void RenderViews() override;
  // One camera's view: its callbacks, then its picture through `renderer` (when given). The
  // renderer's RenderAll goes through here too, so a screenshot culls as the window's frame does.
  static void View(Engine& engine, Camera& camera, Renderer* renderer);

 private:
  Engine& engine_;
};

}  // namespace tarmac
