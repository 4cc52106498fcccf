#pragma once
// CollectingEffectController: launches batches of coin items from a pop point into the coin
// counter, one item every _emissionRate seconds, and plays the collecting sound for them. Items
// are pooled: position i of the pool is reused when its item is idle, otherwise a new item is
// appended, so overlapping batches grow the pool instead of waiting.
#include <memory>
#include <vector>

#include "garage/collecting_animation.h"
#include "platform/core/component.h"

namespace tarmac {

class AudioSource;
class ObjectTemplate;

class CollectingEffectController : public Behaviour {
 public:
  CollectingAnimation::PLAY_SOUND_MODE _playSoundMode = CollectingAnimation::PLAY_SOUND_MODE::NONE;
  CollectingAnimation::EXPANSION_MODE _expansionMode = CollectingAnimation::EXPANSION_MODE::UPWARD;
  float _emissionRate = 0;  // seconds between two items of one batch
  Ref<Transform> _itemDisplayer;
  Ref<Transform> _popPosition;
  std::shared_ptr<ObjectTemplate> _itemPrefab;
  static Ref<CollectingEffectController> _instance;  // the controller created most recently
  std::vector<Ref<CollectingAnimation>> _itemList;
  Ref<AudioSource> _audioSource;

  // The batch Call_collectItem launches after its delay.
  static constexpr int kDelayedBatch = 10;

  void Awake() override;

  void CollectItem(int quantity);
  void CollectItemAtPosition(int quantity, Vector3 position);
  void PlayCollectingSound();
  void Call_collectItem();

  static void Describe(TypeInfo<CollectingEffectController>& t);

 private:
  Routine PopItems(int quantity);
  void CollectDelayedBatch();
};

}  // namespace tarmac
