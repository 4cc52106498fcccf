/*
 * Registers Text as a component type and gives its four data fields their reflected names.
 */
#include "platform/ui/text.h"

namespace tarmac {

void Text::Describe(TypeInfo<Text>& t) {
  t.Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment);
}
TARMAC_REGISTER(Text)

}  // namespace tarmac
