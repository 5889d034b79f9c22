// An event with any number of handlers, as the SDK callback raises them: adding and removing are
// atomic (under a lock), and raising calls the handlers present when it began, in the order added.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the id that removes this handler again.
  int Add(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++lastId_, std::move(h));
    return lastId_;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  // No handler: nothing happens.
  void Invoke(Args... args) const {
    std::vector<std::pair<int, Handler>> now;
    {
      std::lock_guard lock(mutex_);
      now = handlers_;
    }
    for (const auto& e : now) e.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};
