#pragma once
// Text: a label drawn in its element's rect. Labels do not catch pointer presses, so a label
// over a button or a wheel never takes the press meant for it.
#include <string>

#include "platform/core/component.h"
#include "platform/render/text_alignment.h"

namespace tarmac {

class Text : public Behaviour {
 public:
  std::string text;
  Color color = Color::black();
  int fontSize = 14;  // pixels at the canvas's reference resolution
  TextAlignment alignment = TextAlignment::UpperLeft;

  static void Describe(TypeInfo<Text>& t);
};

}  // namespace tarmac
