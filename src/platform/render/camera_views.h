#pragma once
// CameraViews: draws the frame's views, one per enabled camera in creation order: first the
// before-cull and before-render callbacks of the behaviours on the camera's object, then the
// renderer's picture of it (when there is a renderer; headless runs without one still get the
// callbacks). The first camera enabled adds it to the engine.
#include "platform/core/engine.h"

namespace tarmac {

class CameraViews : public EngineSystem {
 public:
  static CameraViews& Of(Engine& engine);
  explicit CameraViews(Engine& engine) : engine_(engine) {}

  void RenderViews() override;

 private:
  Engine& engine_;
};

}  // namespace tarmac
