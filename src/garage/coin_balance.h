#pragma once
// The coin balance's arithmetic. The balance is an int in the store, so a sum past its ends is
// held at the end it passed: a reward near the top would otherwise wrap to a large debt and be
// saved that way.
#include <limits>

namespace tarmac::coins {

inline int Credit(int balance, int amount) {
  const long long sum = static_cast<long long>(balance) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace tarmac::coins
