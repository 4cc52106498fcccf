/*
 * Bends, colours, lights and fogs world geometry in a pair of GLSL ES shaders, and builds the
 * program that runs them. The vertex stage takes each point to view space, then shifts it in x and
 * y by the square of its depth past uCurve.z: with a curve of 0.01 and a start of 10, a point at
 * depth 30 moves 0.01 * 20 * 20 = 4 units. Lamp light and fog use the position from before that
 * shift, so the bend leaves them unchanged. The alpha cutoff comes before lighting, and unlit
 * geometry gets no fog.
 */
#include "platform/render/world_shader.h"

#include "platform/render/gl.h"
#include "platform/render/mesh_cache.h"

namespace tarmac {

namespace {

// Attribute locations are kAttribPosition, kAttribNormal, kAttribUV and kAttribColor.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per drawn instance: its model-view matrix, its normal matrix and its material colour.
layout(location = 4) in mat4 iModelView;
layout(location = 8) in mat3 iNormalMatrix;
layout(location = 11) in vec4 iColor;
uniform mat4 uProjection;
uniform vec3 uCurve;  // _CurvatureX, _CurvatureY, _Dist
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out float vDistance;
out vec3 vViewPosition;
void main() {
  vec4 p = iModelView * vec4(aPosition, 1.0);
  vDistance = length(p.xyz);
  vViewPosition = p.xyz;
  float d = max(0.0, p.z - max(uCurve.z, 0.0));
  p.x += uCurve.x * d * d;
  p.y += uCurve.y * d * d;
  gl_Position = uProjection * p;
  vNormal = iNormalMatrix * aNormal;
  vUV = aUV;
  vColor = iColor * aColor;
}
)";

// Textures keep their rows from the top while uv v runs up from the bottom.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in float vDistance;
in vec3 vViewPosition;
uniform sampler2D uTexture;
uniform bool uLit;
uniform vec3 uLightDirection;  // towards the light, in view space
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uAlphaCutoff;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start and end distance; an empty range is no fog
// Lamps in view space: xyz the position, w the range; their light falls to nothing at the range.
uniform int uPointCount;
uniform vec4 uPointPositions[8];
uniform vec3 uPointColors[8];
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vec2(vUV.x, 1.0 - vUV.y));
  if (c.a < uAlphaCutoff) discard;
  if (uLit) {
    float len = length(vNormal);
    vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    vec3 light = uAmbient + uLightColor * max(dot(n, uLightDirection), 0.0);
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      vec3 toLamp = uPointPositions[i].xyz - vViewPosition;
      float dist = length(toLamp);
      float fade = clamp(1.0 - dist / uPointPositions[i].w, 0.0, 1.0);
      light += uPointColors[i] * (fade * fade) * max(dot(n, toLamp / max(dist, 0.001)), 0.0);
    }
    c.rgb *= light;
    if (uFogRange.y > uFogRange.x) {
      c.rgb = mix(c.rgb, uFogColor, clamp((vDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
    }
  }
  fragColor = c;
}
)";

}  // namespace

// Needs a current GL context. A uniform the driver optimised away gets location -1, which
// glUniform calls ignore, so that does not count as a failure. When the program cannot be built,
// the locations keep their earlier values.
bool WorldShader::Build(std::string* error) {
  program = gl::BuildProgram(kVertex, kFragment, error);
  if (!program) return false;
  auto at = [&](const char* n) { return glGetUniformLocation(program, n); };
  projection = at("uProjection");
  curve = at("uCurve");
  texture = at("uTexture");
  lit = at("uLit");
  lightDirection = at("uLightDirection");
  lightColor = at("uLightColor");
  ambient = at("uAmbient");
  alphaCutoff = at("uAlphaCutoff");
  fogColor = at("uFogColor");
  fogRange = at("uFogRange");
  pointCount = at("uPointCount");
  // The plain name of an array gives the location of its first element, from which one
  // glUniform4fv call can fill several lamps.
  pointPositions = at("uPointPositions");
  pointColors = at("uPointColors");
  return true;
}

// Needs the program's context to be current. Zeroing the name makes a second call harmless; the
// locations go stale until the next Build.
void WorldShader::Release() {
  if (program) glDeleteProgram(program);
  program = 0;
}

}  // namespace tarmac
