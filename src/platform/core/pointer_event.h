#pragma once
// A UI pointer event as handlers receive it: press, drag or end of drag on a UI element.
#include "platform/math/math.h"

namespace tarmac {

enum class PointerEventKind { Down, Drag, EndDrag, Click };

struct PointerEventData {
  PointerEventKind kind = PointerEventKind::Down;
  bool hasPosition = true;  // false for an event that carries no pointer position
  Vector2 position;         // screen pixels, origin bottom-left
  Vector2 delta;            // movement since the last event of this pointer
  int pointerId = 0;
};

}  // namespace tarmac
