#pragma once
// The world shader: meshes, lines and debug shapes in the camera's view, bent by the curved
// world (curved_world.h), coloured by a material colour times vertex colour times texture, and
// optionally lit by one directional light plus ambient and a few lamps (point_light.h). The model-view and normal matrices and
// the material colour come per instance (kAttribInstance...), so that many objects of one mesh
// are one draw; geometry drawn without an instance array reads them as constant attributes.
#include <string>

namespace tarmac {

struct WorldShader {
  unsigned program = 0;
  int projection = -1, curve = -1;
  int texture = -1, lit = -1, lightDirection = -1, lightColor = -1, ambient = -1, alphaCutoff = -1;
  int fogColor = -1, fogRange = -1;
  int pointCount = -1, pointPositions = -1, pointColors = -1;

  // False with `error` set when the driver rejects the sources.
  bool Build(std::string* error);
  void Release();
};

}  // namespace tarmac
