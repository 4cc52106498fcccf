#include "platform/render/camera_views.h"

#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace tarmac {

CameraViews& CameraViews::Of(Engine& engine) {
  if (auto* v = engine.GetSystem<CameraViews>()) return *v;
  return *engine.AddSystem(std::make_unique<CameraViews>(engine));
}

void CameraViews::RenderViews() {
  // A copy: the callbacks may enable, disable or destroy cameras.
  const std::vector<Camera*> cameras = engine_.ComponentsOfType<Camera>();
  for (Camera* camera : cameras) {
    if (camera->IsDestroyed()) continue;
    if (!camera->enabled()) continue;
    engine_.ForStartedBehavioursOf(camera->gameObject(), "OnPreCull", [](Behaviour& b) { b.OnPreCull(); });
    engine_.ForStartedBehavioursOf(camera->gameObject(), "OnPreRender", [](Behaviour& b) { b.OnPreRender(); });
    if (auto* renderer = engine_.GetSystem<Renderer>()) renderer->RenderCamera(*camera);
  }
}

}  // namespace tarmac
