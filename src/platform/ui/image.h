#pragma once
// Image: a picture (or a plain colour without one) filling its element's rect, tinted by
// `color`. With raycastTarget it catches pointer presses for itself and its parents.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace tarmac {

class Image : public Behaviour {
 public:
  Color color = Color::white();
  std::shared_ptr<Texture> sprite;
  bool raycastTarget = true;

  static void Describe(TypeInfo<Image>& t);
};

}  // namespace tarmac
