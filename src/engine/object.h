// The base of every engine object (scene objects, components, assets), and the handle that
// everything outside the owner holds: it reads as null once the object has been destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  explicit Object(std::string name);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int64_t GetInstanceID() const { return id_; }

  // The engine's null test: a destroyed object compares as null through every handle.
  bool IsDestroyed() const { return destroyed_; }

 protected:
  // A copy (Instantiate) is a new object with the same name.
  Object(const Object& o);
  void MarkDestroyed() { destroyed_ = true; }

 private:
  std::string name_;
  int64_t id_;
  bool destroyed_ = false;
};

// A non-owning reference to an engine object. Reads as null when the object is gone or destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const std::shared_ptr<T>& p) : ptr_(p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : ptr_(other.weak()) {}

  T* get() const {
    auto p = ptr_.lock();
    return (p && !p->IsDestroyed()) ? p.get() : nullptr;
  }
  std::shared_ptr<T> lock() const {
    auto p = ptr_.lock();
    return (p && !p->IsDestroyed()) ? p : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return !ptr_.owner_before(o.weak()) && !o.weak().owner_before(ptr_);
  }
  const std::weak_ptr<T>& weak() const { return ptr_; }
  void reset() { ptr_.reset(); }

 private:
  std::weak_ptr<T> ptr_;
};

template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
  return Handle<T>(std::dynamic_pointer_cast<T>(h.weak().lock()));
}

// The handle of an object that lives in a shared_ptr (every engine object does); null stays null.
template <class T>
Handle<T> HandleOf(T* obj) {
  if (!obj) return {};
  return Handle<T>(std::static_pointer_cast<T>(static_cast<Object*>(obj)->shared_from_this()));
}

}  // namespace engine
