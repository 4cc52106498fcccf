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
    if (camera->IsDestroyed() || !camera->enabled()) continue;
    View(engine_, *camera, engine_.GetSystem<Renderer>());
  }
}

void CameraViews::View(Engine& engine, Camera& camera, Renderer* renderer) {
  engine.ForStartedBehavioursOf(camera.gameObject(), "OnPreCull", [](Behaviour& b) { b.OnPreCull(); });
  // What is drawn is chosen with the view as the camera stands now (a behaviour may widen it
  // for culling alone), and drawn with the view it has after OnPreRender.
  const float cullingField = camera.verticalFieldOfView();
  engine.ForStartedBehavioursOf(camera.gameObject(), "OnPreRender", [](Behaviour& b) { b.OnPreRender(); });
  if (renderer) renderer->RenderCamera(camera, cullingField);
}

}  // namespace tarmac
