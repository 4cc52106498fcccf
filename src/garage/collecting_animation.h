#pragma once
// CollectingAnimation: the flight of one coin item. It spreads out from where it popped (upward
// or in all directions, slowing down), then flies to the coin counter, shrinking on the way, and
// credits 50 coins on arrival. The item then waits, invisible, in its controller's pool.
#include "platform/core/component.h"

namespace tarmac {

class CollectingEffectController;
class Image;
class ItemDisplayer;

class CollectingAnimation : public Behaviour {
 public:
  enum class PLAY_SOUND_MODE { NONE = 0, AT_BEGINNING = 1, AT_THE_END = 2 };
  enum class EXPANSION_MODE { UPWARD = 0, EXPLOSION = 1 };

  float _moveUpFactor = 8;
  float _moveHorizontalFactor = 3;
  float _scaleDiminutionFactor = 2;
  float _expansionDuration = 1;
  float _animationSpeed = 2;
  Ref<Image> _image;
  bool _animationRunning = false;
  Ref<CollectingEffectController> _collectinEffectController;
  Ref<Transform> _itemDisplayerTransform;
  Ref<ItemDisplayer> _itemDisplayer;
  PLAY_SOUND_MODE _playSoundMode = PLAY_SOUND_MODE::NONE;
  EXPANSION_MODE _expansionMode = EXPANSION_MODE::UPWARD;

  // Coins credited by one arrival.
  static constexpr int kCoinsPerItem = 50;

  void Initialize(Transform& destination, Transform& parent, Vector3 localPosition, Vector3 localScale,
                  PLAY_SOUND_MODE playSoundMode, EXPANSION_MODE expansionMode,
                  CollectingEffectController& collectingEffectController);
  void StartAnimation();

  static void Describe(TypeInfo<CollectingAnimation>& t);

 private:
  Routine CollectAnimation();
};

EnumDescription DescribeEnum(CollectingAnimation::PLAY_SOUND_MODE*);
EnumDescription DescribeEnum(CollectingAnimation::EXPANSION_MODE*);

}  // namespace tarmac
