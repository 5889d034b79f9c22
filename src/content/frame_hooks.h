// The frame component on the bundle manager's scene object: it survives scene loads and calls its
// listeners every frame (with the unscaled time step) and when it is enabled or disabled. Listener
// lists are replaced whole by compare-and-swap, so adding or removing one never disturbs a call
// in progress. Callbacks on the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace VOVudu::Manager {

class FrameHooks : public engine::Component {
 public:
  using FrameListener = std::function<void(float unscaledDeltaTime)>;
  using Listener = std::function<void()>;

  // Each returns an id for the matching removal.
  int AddFrameListener(FrameListener fn);
  int AddActivateListener(Listener fn);
  int AddDeactivateListener(Listener fn);
  void RemoveFrameListener(int id);
  void RemoveActivateListener(int id);
  void RemoveDeactivateListener(int id);

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class Fn>
  struct List {
    struct Item {
      int id;
      Fn fn;
    };
    std::atomic<std::shared_ptr<const std::vector<Item>>> items{std::make_shared<const std::vector<Item>>()};
    int Add(Fn fn);
    void Remove(int id);
  };

 private:
  List<FrameListener> OnFrameDelegate;
  List<Listener> OnActivateDelegate;
  List<Listener> OnDeactivateDelegate;
};

}  // namespace VOVudu::Manager
