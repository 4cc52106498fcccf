/*
 * Registers Image and describes its colour, sprite and raycast flag as fields.
 */
#include "platform/ui/image.h"

namespace tarmac {

void Image::Describe(TypeInfo<Image>& t) {
  t.Field("color", &Image::color).Field("sprite", &Image::sprite).Field("raycastTarget", &Image::raycastTarget);
}
TARMAC_REGISTER(Image)

}  // namespace tarmac
