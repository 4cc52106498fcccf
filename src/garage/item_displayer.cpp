/*
 * Shows the coin balance and adds to it. The store holds the true balance and _itemQuantity is a
 * copy, so Show and AddItem both read the store first; adding to the copy could undo a change made
 * elsewhere since the last frame.
 */
#include "garage/item_displayer.h"

#include <string>

#include "flow/progress_keys.h"
#include "garage/coin_balance.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"

namespace tarmac {

void ItemDisplayer::Describe(TypeInfo<ItemDisplayer>& t) {
  t.Field("_itemDisplay", &ItemDisplayer::_itemDisplay)
      .RuntimeField("_itemQuantity", &ItemDisplayer::_itemQuantity)
      .Handler("AddItem", &ItemDisplayer::AddItem);
}
TARMAC_REGISTER(ItemDisplayer)

void ItemDisplayer::Start() { Show(); }
void ItemDisplayer::Update() { Show(); }

void ItemDisplayer::Show() {
  _itemQuantity = engine().prefs().GetInt(progress::kTotalCoin);
  _itemDisplay->text = std::to_string(_itemQuantity);
}

void ItemDisplayer::AddItem(int quantity) {
  Prefs& prefs = engine().prefs();
  // 100 plus 50 gives 150; a sum past the int's maximum stays at the maximum.
  _itemQuantity = coins::Credit(prefs.GetInt(progress::kTotalCoin), quantity);
  _itemDisplay->text = std::to_string(_itemQuantity);
  // Committed before the call returns: a coin the counter shows is never lost.
  prefs.SetInt(progress::kTotalCoin, _itemQuantity);
}

}  // namespace tarmac
