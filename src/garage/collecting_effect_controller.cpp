/*
 * Runs each batch as its own PopItems routine, so several can be under way over one shared
 * _itemList. A round picks an idle pooled item or makes one from _itemPrefab, calls Initialize and
 * StartAnimation on it, then waits. Items call back to PlayCollectingSound, which needs the
 * AudioSource found in Awake, and their _animationRunning flag frees them for reuse.
 */
#include "garage/collecting_effect_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/object_template.h"

namespace tarmac {

Ref<CollectingEffectController> CollectingEffectController::_instance;

void CollectingEffectController::Describe(TypeInfo<CollectingEffectController>& t) {
  t.Field("_playSoundMode", &CollectingEffectController::_playSoundMode)
      .Field("_expansionMode", &CollectingEffectController::_expansionMode)
      .Field("_emissionRate", &CollectingEffectController::_emissionRate)
      .Field("_itemDisplayer", &CollectingEffectController::_itemDisplayer)
      .Field("_popPosition", &CollectingEffectController::_popPosition)
      .Field("_itemPrefab", &CollectingEffectController::_itemPrefab)
      .Static("_instance", &CollectingEffectController::_instance)
      .RuntimeField("_itemList", &CollectingEffectController::_itemList)
      .RuntimeField("_audioSource", &CollectingEffectController::_audioSource)
      .Handler("CollectItem", &CollectingEffectController::CollectItem)
      .Handler("PlayCollectingSound", &CollectingEffectController::PlayCollectingSound)
      .Handler("Call_collectItem", &CollectingEffectController::Call_collectItem)
      .Handler("PopItems", &CollectingEffectController::PopItems)
      .Handler("CollectDelayedBatch", &CollectingEffectController::CollectDelayedBatch);
}
TARMAC_REGISTER(CollectingEffectController)

void CollectingEffectController::Awake() {
  _instance = this;
  _audioSource = GetComponent<AudioSource>();
}

void CollectingEffectController::CollectItem(int quantity) { StartRoutine(PopItems(quantity)); }

void CollectingEffectController::CollectItemAtPosition(int quantity, Vector3 position) {
  // The pop point stays where it is put, so later batches, and the items a running batch has yet
  // to launch, start there too.
  _popPosition->SetPosition(position);
  CollectItem(quantity);
}

void CollectingEffectController::PlayCollectingSound() { _audioSource->Play(); }

void CollectingEffectController::Call_collectItem() { Invoke("CollectDelayedBatch", 1.0f); }

void CollectingEffectController::CollectDelayedBatch() { CollectItem(kDelayedBatch); }

Routine CollectingEffectController::PopItems(int quantity) {
  // Read once per batch, so a changed _emissionRate applies from the next batch on.
  const float wait = _emissionRate;
  for (int i = 0; i < quantity; ++i) {
    CollectingAnimation* item = nullptr;
    const auto at = static_cast<std::size_t>(i);
    // Round i looks at position i alone, even if another item is idle. If that item is busy or its
    // reference is empty, the new one goes to the end of the list and position i keeps what it
    // had.
    if (at < _itemList.size() && _itemList[at] && !_itemList[at]->_animationRunning) item = _itemList[at].Get();
    if (!item) {
      GameObject* made = Instantiate(engine(), _itemPrefab, Vector3::zero(), Quaternion::identity());
      item = made->GetComponent<CollectingAnimation>();
      if (!item) {
        // Removes the new instance before throwing, so a wrong template leaves no stray object
        // behind.
        engine().Destroy(made);
        throw MissingReferenceError("coin item template has no CollectingAnimation on its root");
      }
      _itemList.emplace_back(item);
    }
    item->Initialize(*_itemDisplayer, *_popPosition, Vector3::zero(), Vector3::one(), _playSoundMode, _expansionMode,
                     *this);
    item->StartAnimation();
    co_await WaitForSeconds(wait);
  }
}

}  // namespace tarmac
