#pragma once
// Banner_Room: keeps a row of UI elements at the top of the screen clear of the top banner on
// every screen. A canvas that keeps its whole 1280x720 layout (Expand) gives a unit fewer pixels
// on a screen narrower than the layout, a portrait phone most of all, so there the banner covers
// more of the layout than the row's own place leaves it. Every frame this finds where the kept
// ad controller's banner ends, when it sits at the top, and moves the elements down, all by the
// same amount so the row stays a row, until the highest of them starts `margin` units below
// the banner; where the row's own place is enough it stays there. The room is kept whether or
// not the banner shows at the moment, so the row does not jump when it comes and goes.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace tarmac {

class Banner_Room : public Behaviour {
 public:
  std::vector<Ref<RectTransform>> elements;
  float margin = 8;  // canvas units between the banner's lowest edge and the row
  float shift = 0;   // run time: canvas units the elements are moved down by now

  void LateUpdate() override;

  // Pixels from the screen's top that the kept controller's banner covers; 0 without one, or
  // with a banner that does not sit at the top.
  static int TopBannerPixels(Engine& engine);

  static void Describe(TypeInfo<Banner_Room>& t);
};

}  // namespace tarmac
