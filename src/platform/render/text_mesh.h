#pragma once
// TextMesh: text placed in the world (signs, floating labels), facing along the object's
// forward axis. `anchor` says which point of the text block sits at the object's position;
// characterSize is the height of a line in world units.
#include <string>

#include "platform/core/component.h"
#include "platform/render/text_alignment.h"

namespace tarmac {

class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::white();
  float characterSize = 1;
  TextAlignment anchor = TextAlignment::UpperLeft;

  static void Describe(TypeInfo<TextMesh>& t);
};

}  // namespace tarmac
