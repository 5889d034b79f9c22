// A synchronous listener table keyed by enumeration values, shared by the program and Lua: add,
// remove and dispatch, all on the main thread. All listeners under one key take the same number
// of arguments (0 to 3); arguments are plain objects (std::any).
#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

using EventArg = std::any;

// The default text form of an event argument (numbers, texts, booleans; "" for none; a Lua table,
// function or userdata as Lua's tostring writes it without metamethods; any other object by its
// type's name).
std::string EventArgText(const EventArg& arg);

// A listener: a callable plus the identity that decides equality, the way a bound delegate is
// equal to another when both have the same target and the same method. A Lua-backed listener
// uses its own identity (for example the agent and its handle).
class EventListener {
 public:
  using CallBack = std::function<void()>;
  using CallBack1 = std::function<void(const EventArg&)>;
  using CallBack2 = std::function<void(const EventArg&, const EventArg&)>;
  using CallBack3 = std::function<void(const EventArg&, const EventArg&, const EventArg&)>;

  struct Identity {
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};
    bool operator==(const Identity&) const = default;

    static Identity Token(const void* target, uint64_t token) {
      Identity id;
      id.target = target;
      std::memcpy(id.method.data(), &token, sizeof token);
      return id;
    }
    template <class M>
    static Identity Of(const void* target, M method) {
      static_assert(sizeof(M) <= 16 && std::is_trivially_copyable_v<M>);
      Identity id;
      id.target = target;
      std::memcpy(id.method.data(), &method, sizeof(M));
      return id;
    }
  };

  EventListener(Identity id, CallBack fn) : id_(id), fn_(std::move(fn)) {}
  EventListener(Identity id, CallBack1 fn) : id_(id), fn_(std::move(fn)) {}
  EventListener(Identity id, CallBack2 fn) : id_(id), fn_(std::move(fn)) {}
  EventListener(Identity id, CallBack3 fn) : id_(id), fn_(std::move(fn)) {}

  // A free function: its address is its identity.
  static EventListener Of(void (*fn)()) { return {Identity::Of(nullptr, fn), CallBack(fn)}; }
  static EventListener Of(void (*fn)(const EventArg&)) { return {Identity::Of(nullptr, fn), CallBack1(fn)}; }
  static EventListener Of(void (*fn)(const EventArg&, const EventArg&)) {
    return {Identity::Of(nullptr, fn), CallBack2(fn)};
  }
  static EventListener Of(void (*fn)(const EventArg&, const EventArg&, const EventArg&)) {
    return {Identity::Of(nullptr, fn), CallBack3(fn)};
  }
  // A member function bound to an object: the pair is the identity.
  template <class T>
  static EventListener Bind(T* obj, void (T::*m)()) {
    return {Identity::Of(obj, m), CallBack([obj, m] { (obj->*m)(); })};
  }
  template <class T>
  static EventListener Bind(T* obj, void (T::*m)(const EventArg&)) {
    return {Identity::Of(obj, m), CallBack1([obj, m](const EventArg& a) { (obj->*m)(a); })};
  }
  template <class T>
  static EventListener Bind(T* obj, void (T::*m)(const EventArg&, const EventArg&)) {
    return {Identity::Of(obj, m), CallBack2([obj, m](const EventArg& a, const EventArg& b) { (obj->*m)(a, b); })};
  }
  template <class T>
  static EventListener Bind(T* obj, void (T::*m)(const EventArg&, const EventArg&, const EventArg&)) {
    return {Identity::Of(obj, m), CallBack3([obj, m](const EventArg& a, const EventArg& b, const EventArg& c) {
              (obj->*m)(a, b, c);
            })};
  }

  int arity() const { return static_cast<int>(fn_.index()); }
  const Identity& identity() const { return id_; }
  bool operator==(const EventListener& o) const { return arity() == o.arity() && id_ == o.id_; }

  // args holds arity() values.
  void Invoke(const EventArg* args) const;

 private:
  Identity id_;
  std::variant<CallBack, CallBack1, CallBack2, CallBack3> fn_;
};

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher() = default;

  // Adds at the end of the key's list; a listener already there moves to the end. Refused
  // silently when the key holds listeners of another arity.
  template <class E>
    requires std::is_enum_v<E>
  void AddEventListener(E key, EventListener listener) {
    RecordEvent(KeyOf(key), std::move(listener));
  }
  // Silent when nothing matches. A key left without listeners is removed.
  template <class E>
    requires std::is_enum_v<E>
  void RemoveEventListener(E key, const EventListener& listener) {
    RemoveEvent(KeyOf(key), listener);
  }
  // Calls the key's listeners when their arity equals the number of arguments given, in order,
  // over the list as it was when the dispatch began. A listener's exception ends the dispatch and
  // passes to the caller.
  template <class E>
    requires std::is_enum_v<E>
  void DispatchEvent(E key) {
    Dispatch(KeyOf(key), nullptr, 0);
  }
  template <class E>
    requires std::is_enum_v<E>
  void DispatchEvent(E key, EventArg a) {
    Dispatch(KeyOf(key), &a, 1);
  }
  template <class E>
    requires std::is_enum_v<E>
  void DispatchEvent(E key, EventArg a, EventArg b) {
    EventArg args[] = {std::move(a), std::move(b)};
    Dispatch(KeyOf(key), args, 2);
  }
  template <class E>
    requires std::is_enum_v<E>
  void DispatchEvent(E key, EventArg a, EventArg b, EventArg c) {
    EventArg args[] = {std::move(a), std::move(b), std::move(c)};
    Dispatch(KeyOf(key), args, 3);
  }

  // Listeners held under a key (0 when none); for inspection.
  template <class E>
    requires std::is_enum_v<E>
  size_t ListenerCount(E key) const {
    if (!m_EventList) return 0;
    auto it = m_EventList->find(KeyOf(key));
    return it == m_EventList->end() ? 0 : it->second->size();
  }
  template <class E>
    requires std::is_enum_v<E>
  bool HasKey(E key) const {
    return m_EventList && m_EventList->count(KeyOf(key)) > 0;
  }

 protected:
  // A boxed enumeration value: keys are equal only when their type and value are.
  struct EventKey {
    std::type_index type;
    int64_t value;
    bool operator<(const EventKey& o) const { return type != o.type ? type < o.type : value < o.value; }
  };
  // Replaced, never changed in place, so a dispatch under way keeps the list it started with.
  using Entry = std::shared_ptr<const std::vector<EventListener>>;

  template <class E>
  static EventKey KeyOf(E key) {
    return {std::type_index(typeid(E)), static_cast<int64_t>(key)};
  }

  // Created on the first add.
  std::unique_ptr<std::map<EventKey, Entry>> m_EventList;

 private:
  void RecordEvent(const EventKey& key, EventListener listener);
  void RemoveEvent(const EventKey& key, const EventListener& listener);
  void RemoveType(const EventKey& key);
  void Dispatch(const EventKey& key, const EventArg* args, int count);
};
