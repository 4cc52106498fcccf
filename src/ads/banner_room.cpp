#include "ads/banner_room.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/ads_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace tarmac {

void Banner_Room::Describe(TypeInfo<Banner_Room>& t) {
  t.Field("elements", &Banner_Room::elements)
      .Field("margin", &Banner_Room::margin)
      .RuntimeField("shift", &Banner_Room::shift);
}
TARMAC_REGISTER(Banner_Room)

int Banner_Room::TopBannerPixels(Engine& engine) {
  const AdsController* ads = AdsController::instance.Get();
  if (!ads || !ads->bannerView || ads->bannerView->IsDestroyed()) return 0;
  const AdRect r = BannerRect(ads->bannerView->size(), ads->bannerView->placement(), engine.screen);
  return r.y <= 0 ? std::max(0, r.y + r.height) : 0;
}

void Banner_Room::LateUpdate() {
  const float screenHeight = static_cast<float>(engine().screen.height);
  // The gap above the highest element, in pixels, as the layout places it without the shift.
  float gap = std::numeric_limits<float>::infinity();
  float scale = 1;
  for (const Ref<RectTransform>& ref : elements) {
    const RectTransform* e = ref.Get();
    if (!e) continue;
    const Canvas* canvas = e->rootCanvas();
    scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = e->ScreenRect();
    gap = std::min(gap, screenHeight - (r.y + r.height) - shift * scale);
  }
  if (!std::isfinite(gap) || !(scale > 0)) return;
  // Only what the row's own place does not leave: with room enough it stays where it was made.
  const float banner = static_cast<float>(TopBannerPixels(engine())) / scale;
  const float needed = std::max(0.0f, banner + margin - gap / scale);
  const float move = needed - shift;
  if (std::abs(move) < 1e-3f) return;
  for (const Ref<RectTransform>& ref : elements)
    if (RectTransform* e = ref.Get()) e->anchoredPosition.y -= move;
  shift = needed;
}

}  // namespace tarmac
