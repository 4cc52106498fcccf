#pragma once
// ActionEvent: an event with no arguments that other code subscribes to and unsubscribes from;
// raising it calls every subscriber, in the order they subscribed.
#include <functional>
#include <utility>
#include <vector>

namespace tarmac {

class ActionEvent {
 public:
  using Action = std::function<void()>;
  // The returned number unsubscribes.
  int Subscribe(Action action) {
    actions_.emplace_back(++lastId_, std::move(action));
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(actions_, [id](auto& a) { return a.first == id; });
  }
  bool HasSubscribers() const { return !actions_.empty(); }
  void Raise() const {
    auto copy = actions_;  // a subscriber may unsubscribe while it runs
    for (auto& [id, action] : copy) action();
  }

 private:
  std::vector<std::pair<int, Action>> actions_;
  int lastId_ = 0;
};

}  // namespace tarmac
