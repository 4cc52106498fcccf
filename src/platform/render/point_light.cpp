/*
 * Chooses the lamps that light a frame and loads them into the world shader's uniforms.
 * LampsToDraw filters the engine's lamps and keeps those nearest to a focus point.
 * ApplyPointLights then turns their positions into view space, so it must get the view matrix of
 * the camera being drawn.
 */
#include "platform/render/point_light.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/gl.h"
#include "platform/render/world_shader.h"

namespace tarmac {

void PointLight::Describe(TypeInfo<PointLight>& t) {
  t.Field("color", &PointLight::color).Field("intensity", &PointLight::intensity).Field("range", &PointLight::range);
}
TARMAC_REGISTER(PointLight)

std::vector<PointLight*> LampsToDraw(Engine& engine, bool lampsLit, Vector3 focus) {
  std::vector<PointLight*> lamps;
  if (!lampsLit) return lamps;
  for (PointLight* p : engine.ComponentsOfType<PointLight>())
    if (p->isActiveAndEnabled() && p->range > 0) lamps.push_back(p);
  auto distance = [&](PointLight* p) { return (p->transform().position() - focus).sqrMagnitude(); };
  const size_t keep = std::min(lamps.size(), static_cast<size_t>(kMaxPointLights));
  // Only the part that is kept gets sorted: with 20 lamps and a limit of 8, the nearest 8 come
  // first and the resize drops the other 12.
  std::partial_sort(lamps.begin(), lamps.begin() + static_cast<std::ptrdiff_t>(keep), lamps.end(),
                    [&](PointLight* a, PointLight* b) { return distance(a) < distance(b); });
  lamps.resize(keep);
  return lamps;
}

void ApplyPointLights(const std::vector<PointLight*>& lamps, const Matrix4x4& view, const WorldShader& shader) {
  float positions[kMaxPointLights * 4] = {};
  float colours[kMaxPointLights * 3] = {};
  int n = 0;
  for (PointLight* p : lamps) {
    if (n == kMaxPointLights) break;
    Vector3 v = view.MultiplyPoint3x4(p->transform().position());
    Color c = p->color * p->intensity;
    positions[n * 4 + 0] = v.x;
    positions[n * 4 + 1] = v.y;
    positions[n * 4 + 2] = v.z;
    positions[n * 4 + 3] = p->range;
    colours[n * 3 + 0] = c.r;
    colours[n * 3 + 1] = c.g;
    colours[n * 3 + 2] = c.b;
    ++n;
  }
  // The arrays go up at full length with zeros after the filled part, so the count tells which
  // entries hold lamps.
  glUniform1i(shader.pointCount, n);
  glUniform4fv(shader.pointPositions, kMaxPointLights, positions);
  glUniform3fv(shader.pointColors, kMaxPointLights, colours);
}

}  // namespace tarmac
