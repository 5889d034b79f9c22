// The engine's Android Java bridge, with the Java side stood in by C++: Java classes are C++
// objects registered by their Java name, with static methods, static fields and instances whose
// methods are looked up by name. Callers use AndroidJavaClass / AndroidJavaObject on the main
// thread; the Java side hands strings to scene objects with JavaRuntime::SendMessage from any
// thread, delivered on the main thread in a later frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/java_value.h"

namespace device {

// One object on the Java side: an instance of a Java class, its methods by name. Stand-ins derive
// from it and bind their methods in the constructor; tests replace a method to script a reaction.
class JavaObject : public std::enable_shared_from_this<JavaObject> {
 public:
  using Method = std::function<JavaValue(const JavaArgs& args)>;

  explicit JavaObject(std::string className);
  virtual ~JavaObject();
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;

  const std::string& ClassName() const { return className_; }

  // Adds or replaces the method of that name.
  void SetMethod(const std::string& name, Method method);
  void RemoveMethod(const std::string& name);
  bool HasMethod(const std::string& name) const;

  // Runs the method; a missing one raises java.lang.NoSuchMethodError.
  JavaValue Invoke(const std::string& name, const JavaArgs& args);

 private:
  std::string className_;
  std::map<std::string, Method> methods_;
};

// A Java class: its static methods and static fields by name.
class JavaClass {
 public:
  using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;

  explicit JavaClass(std::string name);
  virtual ~JavaClass();
  JavaClass(const JavaClass&) = delete;
  JavaClass& operator=(const JavaClass&) = delete;

  const std::string& Name() const { return name_; }

  void SetStaticMethod(const std::string& name, StaticMethod method);
  void RemoveStaticMethod(const std::string& name);
  bool HasStaticMethod(const std::string& name) const;
  JavaValue InvokeStatic(const std::string& name, const JavaArgs& args);

  void SetStaticField(const std::string& name, JavaValue value);
  bool HasStaticField(const std::string& name) const;
  JavaValue GetStaticField(const std::string& name) const;  // missing: java.lang.NoSuchFieldError

 private:
  std::string name_;
  std::map<std::string, StaticMethod> methods_;
  std::map<std::string, JavaValue> fields_;
};

// One crossing of the bridge, as the journal keeps it.
struct JavaCall {
  enum class Kind { Static, Instance, GetStatic, SetStatic };
  Kind kind;
  std::string className;
  std::string member;  // method or field name
  JavaArgs args;       // the arguments; for SetStatic the value set

  // "com.x.Cls.method(\"a\", 5)" (static) or "com.x.Cls#method()" (instance): for test messages.
  std::string Describe() const;
};

// The Java side's registry, the call journal and the way back to the scene. Everything here may
// be called from any thread, except that what it runs for a caller runs on the caller's thread.
namespace JavaRuntime {

// Makes the class known under its Java name, replacing one registered before under that name.
void RegisterClass(std::shared_ptr<JavaClass> cls);
void UnregisterClass(const std::string& name);
std::shared_ptr<JavaClass> FindClass(const std::string& name);  // null when unknown
// Forgets every class and the journal (tests start from a clean Java side).
void Reset();

std::vector<JavaCall> Journal();
// The journal's calls of one method or field name, in order.
std::vector<JavaCall> JournalOf(const std::string& member);
void ClearJournal();
void Record(JavaCall call);

// The Java side delivering a string to method `method` of the scene object named `object`.
// Never runs the method in this call: it runs on the main thread at the start of a later frame.
void SendMessage(const std::string& object, const std::string& method, const std::string& message);

// Who runs a delivered message on the main thread. The default finds the scene object by name and
// sends it the named message (with a warning when no such object exists); tests may replace it.
using Receiver = std::function<void(const std::string& object, const std::string& method, const std::string& message)>;
void SetReceiver(Receiver receiver);
void ResetReceiver();

}  // namespace JavaRuntime

// A caller's handle on a Java object (null when it refers to nothing).
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  AndroidJavaObject(std::nullptr_t) {}
  explicit AndroidJavaObject(std::shared_ptr<JavaObject> obj) : obj_(std::move(obj)) {}

  bool IsNull() const { return !obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  const std::shared_ptr<JavaObject>& GetRawObject() const { return obj_; }

  // Calls an instance method with typed arguments; the result is read as R (void discards it).
  // A missing method or a Java exception raises AndroidJavaException here.
  template <class R = void, class... A>
  R Call(const std::string& method, A&&... args) const {
    return CallWith(method, JavaArgs{ToJava(std::forward<A>(args))...}).template As<R>();
  }
  JavaValue CallWith(const std::string& method, const JavaArgs& args) const;

  template <class T>
  static JavaValue ToJava(T&& v) {
    if constexpr (std::is_same_v<std::decay_t<T>, AndroidJavaObject>) {
      return JavaValue(v.GetRawObject());
    } else {
      return JavaValue(std::forward<T>(v));
    }
  }

 private:
  std::shared_ptr<JavaObject> obj_;
};

// A caller's handle on a Java class by name; an unknown name raises ClassNotFoundException here.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(const std::string& name);

  const std::string& Name() const { return cls_->Name(); }

  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const {
    return CallStaticWith(method, JavaArgs{AndroidJavaObject::ToJava(std::forward<A>(args))...}).template As<R>();
  }
  JavaValue CallStaticWith(const std::string& method, const JavaArgs& args) const;

  template <class R>
  R GetStatic(const std::string& field) const {
    return GetStaticValue(field).template As<R>();
  }
  JavaValue GetStaticValue(const std::string& field) const;
  void SetStatic(const std::string& field, JavaValue value) const;

 private:
  std::shared_ptr<JavaClass> cls_;
};

template <>
inline AndroidJavaObject JavaValue::As<AndroidJavaObject>() const { return AndroidJavaObject(AsObject()); }

}  // namespace device
