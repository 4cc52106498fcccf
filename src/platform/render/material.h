#pragma once
// Material: how a mesh or a line is coloured: a colour, optionally a texture, lit or unlit. A
// renderer that has one uses it instead of its own colour settings; behaviours that need a
// look of their own take a copy (Instantiate) and change that, leaving the template alone.
#include <memory>

#include "platform/core/reflection.h"
#include "platform/render/texture.h"

namespace tarmac {

struct Material {
  Color color = Color::white();
  std::shared_ptr<Texture> texture;
  bool lit = true;

  // A new material with the same settings; nullptr for none.
  static std::shared_ptr<Material> Instantiate(const std::shared_ptr<Material>& original) {
    return original ? std::make_shared<Material>(*original) : nullptr;
  }

  static void Describe(TypeInfo<Material>& t);
};

}  // namespace tarmac
