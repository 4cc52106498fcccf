#pragma once
// MeshRenderer: draws its object's MeshFilter mesh with a simple material: a colour, optionally
// multiplied by a texture, unlit or lit by the scene's directional light and ambient colour.
// A colour with alpha below 1 is drawn blended, after the opaque objects. A material, when it has
// one, decides colour, texture and lighting instead.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace tarmac {

class MeshRenderer : public Behaviour {
 public:
  Color color = Color::white();
  std::shared_ptr<Texture> texture;
  bool lit = true;
  std::shared_ptr<Material> material;

  static void Describe(TypeInfo<MeshRenderer>& t);
};

}  // namespace tarmac
