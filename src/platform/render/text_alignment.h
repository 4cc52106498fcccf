#pragma once
// Where text sits in its box (UI text) or around its origin (text in the world).
#include "platform/core/reflection.h"

namespace tarmac {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
EnumDescription DescribeEnum(TextAlignment*);

}  // namespace tarmac
