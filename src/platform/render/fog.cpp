/*
 * Describes the fog's fields and copies the colour and range of the first enabled fog into the
 * shader program in use, passing over disabled ones.
 */
#include "platform/render/fog.h"

#include "platform/core/engine.h"
#include "platform/render/gl.h"
#include "platform/render/world_shader.h"

namespace tarmac {

void Fog::Describe(TypeInfo<Fog>& t) {
  t.Field("color", &Fog::color).Field("startDistance", &Fog::startDistance).Field("endDistance", &Fog::endDistance);
}
TARMAC_REGISTER(Fog)

void ApplyFog(Engine& engine, const WorldShader& shader) {
  for (Fog* fog : engine.ComponentsOfType<Fog>()) {
    if (!fog->enabled()) continue;
    glUniform3f(shader.fogColor, fog->color.r, fog->color.g, fog->color.b);
    glUniform2f(shader.fogRange, fog->startDistance, fog->endDistance);
    return;
  }
  // Uniforms keep their last values, so without this an earlier range would stay in force.
  glUniform2f(shader.fogRange, 0, 0);
}

}  // namespace tarmac
