/*
 * Carries one item from its pop point to the counter in a two-phase routine and credits its coins
 * at the end. Initialize must come before StartAnimation, since the routine relies on the
 * destination, counter, controller and modes it stores. StartAnimation raises _animationRunning
 * and the routine clears it after the credit, which tells the controller that the item can be
 * reused.
 */
#include "garage/collecting_animation.h"

#include <cmath>

#include "garage/collecting_effect_controller.h"
#include "garage/item_displayer.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

namespace tarmac {

EnumDescription DescribeEnum(CollectingAnimation::PLAY_SOUND_MODE*) {
  return {{{"NONE", 0}, {"AT_BEGINNING", 1}, {"AT_THE_END", 2}}};
}
EnumDescription DescribeEnum(CollectingAnimation::EXPANSION_MODE*) { return {{{"UPWARD", 0}, {"EXPLOSION", 1}}}; }

void CollectingAnimation::Describe(TypeInfo<CollectingAnimation>& t) {
  t.Field("_moveUpFactor", &CollectingAnimation::_moveUpFactor)
      .Field("_moveHorizontalFactor", &CollectingAnimation::_moveHorizontalFactor)
      .Field("_scaleDiminutionFactor", &CollectingAnimation::_scaleDiminutionFactor)
      .Field("_expansionDuration", &CollectingAnimation::_expansionDuration)
      .Field("_animationSpeed", &CollectingAnimation::_animationSpeed)
      .Field("_image", &CollectingAnimation::_image)
      .RuntimeField("_animationRunning", &CollectingAnimation::_animationRunning)
      .RuntimeField("_collectinEffectController", &CollectingAnimation::_collectinEffectController)
      .RuntimeField("_itemDisplayerTransform", &CollectingAnimation::_itemDisplayerTransform)
      .RuntimeField("_itemDisplayer", &CollectingAnimation::_itemDisplayer)
      .RuntimeField("_playSoundMode", &CollectingAnimation::_playSoundMode)
      .RuntimeField("_expansionMode", &CollectingAnimation::_expansionMode)
      .Handler("StartAnimation", &CollectingAnimation::StartAnimation)
      .Handler("CollectAnimation", &CollectingAnimation::CollectAnimation);
}
TARMAC_REGISTER(CollectingAnimation)

void CollectingAnimation::Initialize(Transform& destination, Transform& parent, Vector3 localPosition,
                                     Vector3 localScale, PLAY_SOUND_MODE playSoundMode, EXPANSION_MODE expansionMode,
                                     CollectingEffectController& collectingEffectController) {
  // Checked before the item moves: a batch aimed at no counter stops before any coin flies.
  auto* counter = destination.gameObject().GetComponent<ItemDisplayer>();
  if (!counter)
    throw MissingReferenceError("coin destination '" + destination.gameObject().Path() + "' has no ItemDisplayer");
  _itemDisplayerTransform = &destination;
  _itemDisplayer = counter;
  transform().SetParent(&parent);
  // Local position and scale are relative to the parent, so they follow SetParent. The reset
  // matters for a reused item, which ended its last flight shrunk and at the counter.
  transform().SetLocalPosition(localPosition);
  transform().SetLocalScale(localScale);
  _collectinEffectController = &collectingEffectController;
  _playSoundMode = playSoundMode;
  _expansionMode = expansionMode;
}

void CollectingAnimation::StartAnimation() {
  // Raised before the routine starts, so the pool check already sees the item as busy.
  _animationRunning = true;
  _image->SetEnabled(true);
  StartRoutine("CollectAnimation");
}

Routine CollectingAnimation::CollectAnimation() {
  float t = 0;
  float speed = 1;
  if (_playSoundMode == PLAY_SOUND_MODE::AT_BEGINNING) _collectinEffectController->PlayCollectingSound();
  Random& random = engine().random;
  const float r1 = random.Value();
  Vector3 direction;
  if (_expansionMode == EXPANSION_MODE::UPWARD) {
    // With the default factors, an r1 of 0.9 gives 0.4 * 3 = 1.2 sideways and 8 up for the first
    // step.
    direction = {(r1 - 0.5f) * _moveHorizontalFactor, _moveUpFactor, 0};
  } else {
    const float r2 = random.Value();
    // The vertical part can point down here: an r2 of 0.25 gives -0.25 * 8 = -2.
    direction = {(r1 - 0.5f) * _moveHorizontalFactor, (r2 - 0.5f) * _moveUpFactor, 0};
  }
  // The spread moves by a fixed offset per step, not scaled by time, and slows down together.
  while (t < _expansionDuration) {
    // At the default speed of 2, a deltaTime of 0.02 adds 0.04, so about 25 steps reach the
    // duration of 1.
    t += engine().time.deltaTime * _animationSpeed;
    // UPWARD damps just the rise, so the sideways drift stays constant; EXPLOSION damps both
    // directions.
    const Vector3 step = _expansionMode == EXPANSION_MODE::UPWARD
                             ? Vector3{direction.x, direction.y * speed, direction.z}
                             : Vector3{direction.x * speed, direction.y * speed, direction.z};
    transform().SetPosition(transform().position() + step);
    // Computed after the move, so the first step has full size. The factor then decays to about
    // 0.135 halfway and 0.018 at the end of the duration.
    speed = std::exp(-4 * t / _expansionDuration);
    co_await WaitForFixedStep();
  }
  t = 0;
  const Vector3 start = transform().position();
  const Vector3 now = transform().localScale();
  // The factor is a divisor and must not be zero; a scale of 1 with the default 2 aims at 0.5.
  const Vector3 targetScale{now.x / _scaleDiminutionFactor, now.y / _scaleDiminutionFactor,
                            now.z / _scaleDiminutionFactor};
  while (t < 1) {
    t += engine().time.deltaTime * _animationSpeed;
    // t can pass 1 on the last step; the cap makes the item land on the counter instead of beyond
    // it.
    const float k = std::min(t, 1.0f);
    // The destination is read every step, so a counter that moves is still reached.
    transform().SetPosition(start + (_itemDisplayerTransform->position() - start) * k);
    const Vector3 scale = transform().localScale();
    // Position is interpolated from the fixed start, but scale from its current value, so the
    // shrinking compounds and runs ahead of the movement. Both reach their target at k = 1.
    transform().SetLocalScale(scale + (targetScale - scale) * k);
    co_await WaitForFixedStep();
  }
  if (_playSoundMode == PLAY_SOUND_MODE::AT_THE_END) _collectinEffectController->PlayCollectingSound();
  // Credited on arrival and not at launch: a flight that ends before this line adds nothing.
  _itemDisplayer->AddItem(kCoinsPerItem);
  _animationRunning = false;
  _image->SetEnabled(false);
  co_await NextFrame();
}

}  // namespace tarmac
