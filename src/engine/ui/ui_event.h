// A UI event (onClick, onValueChanged): listeners run in the order they were added. A listener may
// carry an identity (the address of a script function) so that removing by that identity removes
// it. A copy of the event starts without listeners: they belong to the running program, not to
// the object's description. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;

  UIEvent() = default;
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) { return *this; }

  // Adds one more listener on every call; the id removes it again.
  int AddListener(Fn fn, const void* identity = nullptr) {
    listeners_.push_back({nextId_, std::move(fn), identity});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  // Removes every listener added with this identity.
  void RemoveListenerByIdentity(const void* identity) {
    if (!identity) return;
    std::erase_if(listeners_, [identity](const Entry& e) { return e.identity == identity; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  // Listeners added or removed by a listener take effect from the next Invoke.
  void Invoke(Args... args) const {
    std::vector<Entry> snapshot = listeners_;
    for (auto& e : snapshot)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
    const void* identity;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
