// A plain object created on first use and kept for the life of the process (the client, the Lua
// host, the global settings). Creation is guarded so that at most one T is ever made.
#pragma once

#include <atomic>
#include <mutex>

template <class T>
class Singleton {
 public:
  // The first read creates T. A constructor that throws leaves the instance empty (the exception
  // reaches the caller), so the next read tries again.
  static T& Instance() {
    T* p = ms_instance.load(std::memory_order_acquire);
    if (p) return *p;
    std::lock_guard lock(ms_padlock);
    p = ms_instance.load(std::memory_order_relaxed);
    if (!p) {
      p = new T();
      ms_instance.store(p, std::memory_order_release);
    }
    return *p;
  }

  virtual void Initialize() {}
  virtual void UnInitialize() {}

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;

 private:
  // Never deleted: it must outlive every static that might still read it at exit.
  static inline std::atomic<T*> ms_instance{nullptr};
  static inline std::mutex ms_padlock;
};
