#pragma once
// Canvas: the root of a screen-space UI. Its elements are laid out in canvas units, which are
// scaled to the screen so that a layout made for the reference resolution fits any screen:
// matching its width, its height or a blend of the two; or Expand, which keeps the whole
// reference rect on the screen whatever its shape (the canvas grows in the spare direction, so
// elements anchored to the edges and corners stay on screen in a portrait or very wide window);
// or Shrink, which fills the screen with the reference rect and lets the rest fall off.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/rect.h"

namespace tarmac {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
EnumDescription DescribeEnum(ScreenMatchMode*);

class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1280, 720};
  // Expand unless a scene asks otherwise: a layout made for the reference screen stays whole on
  // every other one.
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.5f;  // MatchWidthOrHeight: 0 the width, 1 the height; clamped
  int sortingOrder = 0;             // canvases with a higher order are drawn over lower ones
  // Played whenever a button on this canvas clicks, through a pause too (it is given
  // ignorePause); may be unset.
  Ref<AudioSource> clickSound;

  // Screen pixels per canvas unit for the engine's current screen size.
  float scaleFactor() const;
  // The whole screen in canvas units: (0, 0, width / scale, height / scale).
  Rect CanvasRect() const;

  // exp(lerp(ln(w / refW), ln(h / refH), match)); 1 when a size is not positive.
  static float ScaleFactorFor(Vector2 reference, float match, float screenWidth, float screenHeight);
  // The same for any mode: Expand is min(w / refW, h / refH), Shrink the max.
  static float ScaleFactorFor(Vector2 reference, ScreenMatchMode mode, float match, float screenWidth,
                              float screenHeight);

  static void Describe(TypeInfo<Canvas>& t);
};

// The nearest canvas above `object` (or on it) that has a click sound, or nullptr.
Canvas* ClickSoundCanvasOf(GameObject& object);

}  // namespace tarmac
