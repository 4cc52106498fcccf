/*
 * Widens the main camera's field of view for culling and restores it before drawing. Start has to
 * run first, or OnPreRender would restore the default 60 instead.
 */
#include "driving/cull_fixer.h"

#include "platform/render/camera.h"

namespace tarmac {

void cullFixer::Describe(TypeInfo<cullFixer>& t) { t.Field("originalValue", &cullFixer::originalValue, kRuntime); }
TARMAC_REGISTER(cullFixer)

void cullFixer::Start() {
  if (Camera* cam = Camera::main(engine())) originalValue = cam->fieldOfView;
}

void cullFixer::OnPreCull() {
  if (Camera* cam = Camera::main(engine())) cam->fieldOfView = kCullingFieldOfView;
}

void cullFixer::OnPreRender() {
  if (Camera* cam = Camera::main(engine())) cam->fieldOfView = originalValue;
}

}  // namespace tarmac
