// An event dispatcher created on first use (the program-wide event bus). Main thread only; no lock.
#pragma once

#include "core/event_dispatcher.h"

template <class T>
class SingletonEventDispatcher : public EventDispatcher {
 public:
  static T& Instance() {
    if (!m_Instance) m_Instance = new T();
    return *m_Instance;
  }

  // Empties the listener table when there is one.
  void RemoveAllEvent() {
    if (m_EventList) m_EventList->clear();
  }

  virtual void Initialize() {}
  virtual void UnInitialize() {}

 private:
  // Never deleted: listeners may hold script references that must not be released at exit.
  static inline T* m_Instance = nullptr;
};
