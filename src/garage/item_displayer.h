#pragma once
// ItemDisplayer: the coin counter. It shows the stored balance before its first frame and every
// frame after, so a change made anywhere shows on the next frame; AddItem credits coins and
// writes the new balance to the store at once, held at the int's ends (coin_balance.h).
#include "platform/core/component.h"

namespace tarmac {

class Text;

class ItemDisplayer : public Behaviour {
 public:
  Ref<Text> _itemDisplay;
  int _itemQuantity = 0;  // the balance as last read or written

  void Start() override;
  void Update() override;
  void AddItem(int quantity);

  static void Describe(TypeInfo<ItemDisplayer>& t);

 private:
  void Show();
};

}  // namespace tarmac
