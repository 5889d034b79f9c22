#include "device/java_bridge.h"

#include <sstream>

#include "device/scene_message.h"
#include "engine/main_thread.h"

namespace device {

namespace {

std::string Signature(const std::string& member, const JavaArgs& args) {
  std::string s = member + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += args[i].Describe();
  }
  return s + ")";
}

// What escapes a Java-side method reaches the caller as a Java exception, whatever it was in C++.
template <class F>
JavaValue Guarded(F&& f) {
  try {
    return f();
  } catch (const AndroidJavaException&) {
    // Rethrown unchanged to keep its Java class. This handler must stay ahead of the next one,
    // because AndroidJavaException is itself a std::exception and would be rewrapped as a
    // RuntimeException.
    throw;
  } catch (const std::exception& e) {
    // A method that reads a missing argument with args.at(0), for instance, ends here:
    // std::out_of_range becomes java.lang.RuntimeException with the same text.
    throw AndroidJavaException("java.lang.RuntimeException", e.what());
  }
}

struct Runtime {
  // Guards the three members below; it is not recursive, so code holding it must not call another
  // JavaRuntime function.
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<JavaClass>> classes;
  std::vector<JavaCall> journal;
  JavaRuntime::Receiver receiver;
};

Runtime& R() {
  // Built on first use, so classes can be registered even during static initialisation elsewhere.
  static Runtime r;
  return r;
}

}  // namespace

// ---- JavaObject

JavaObject::JavaObject(std::string className) : className_(std::move(className)) {}
JavaObject::~JavaObject() = default;

void JavaObject::SetMethod(const std::string& name, Method method) { methods_[name] = std::move(method); }
void JavaObject::RemoveMethod(const std::string& name) { methods_.erase(name); }
bool JavaObject::HasMethod(const std::string& name) const { return methods_.count(name) != 0; }

JavaValue JavaObject::Invoke(const std::string& name, const JavaArgs& args) {
  auto it = methods_.find(name);
  if (it == methods_.end()) {
    throw AndroidJavaException("java.lang.NoSuchMethodError", "no method " + name + " in class " + className_);
  }
  // Copied so that a method that replaces itself finishes on the function it started with.
  Method m = it->second;
  // The arguments are passed by reference and the call finishes before Guarded returns, so
  // capturing by reference is enough.
  return Guarded([&] { return m(args); });
}

// ---- JavaClass

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {}
JavaClass::~JavaClass() = default;

void JavaClass::SetStaticMethod(const std::string& name, StaticMethod method) { methods_[name] = std::move(method); }
void JavaClass::RemoveStaticMethod(const std::string& name) { methods_.erase(name); }
bool JavaClass::HasStaticMethod(const std::string& name) const { return methods_.count(name) != 0; }

JavaValue JavaClass::InvokeStatic(const std::string& name, const JavaArgs& args) {
  auto it = methods_.find(name);
  if (it == methods_.end()) {
    throw AndroidJavaException("java.lang.NoSuchMethodError", "no static method " + name + " in class " + name_);
  }
  // Copied for the same reason as in JavaObject::Invoke: the method may replace or remove its own
  // map entry while it runs.
  StaticMethod m = it->second;
  return Guarded([&] { return m(args); });
}

void JavaClass::SetStaticField(const std::string& name, JavaValue value) { fields_[name] = std::move(value); }
bool JavaClass::HasStaticField(const std::string& name) const { return fields_.count(name) != 0; }

JavaValue JavaClass::GetStaticField(const std::string& name) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) {
    throw AndroidJavaException("java.lang.NoSuchFieldError", "no static field " + name + " in class " + name_);
  }
  return it->second;
}

// ---- JavaCall

std::string JavaCall::Describe() const {
  switch (kind) {
    case Kind::Static: return className + "." + Signature(member, args);
    case Kind::Instance: return className + "#" + Signature(member, args);
    case Kind::GetStatic: return className + "." + member;
    case Kind::SetStatic: return className + "." + member + " = " + (args.empty() ? "?" : args[0].Describe());
  }
  // Reached only if kind holds a value outside the enum.
  return member;
}

// ---- JavaRuntime

namespace JavaRuntime {

void RegisterClass(std::shared_ptr<JavaClass> cls) {
  std::lock_guard lock(R().mutex);
  // The class must not be null, as its name is read here to become the key.
  auto name = cls->Name();
  R().classes[name] = std::move(cls);
}

void UnregisterClass(const std::string& name) {
  std::lock_guard lock(R().mutex);
  R().classes.erase(name);
}

std::shared_ptr<JavaClass> FindClass(const std::string& name) {
  std::lock_guard lock(R().mutex);
  auto it = R().classes.find(name);
  // The caller shares ownership, so a class it found stays usable after being unregistered or
  // replaced.
  return it == R().classes.end() ? nullptr : it->second;
}

void Reset() {
  // Declared before the lock and therefore destroyed after it: destructors of the classes may then
  // use the registry without deadlocking. The receiver is left as it is.
  std::map<std::string, std::shared_ptr<JavaClass>> gone;  // released outside the lock
  std::lock_guard lock(R().mutex);
  gone.swap(R().classes);
  R().journal.clear();
}

std::vector<JavaCall> Journal() {
  std::lock_guard lock(R().mutex);
  // Returns a copy, so the caller can walk it while other threads go on recording.
  return R().journal;
}

std::vector<JavaCall> JournalOf(const std::string& member) {
  std::lock_guard lock(R().mutex);
  std::vector<JavaCall> out;
  for (const auto& c : R().journal) {
    if (c.member == member) out.push_back(c);
  }
  return out;
}

void ClearJournal() {
  std::lock_guard lock(R().mutex);
  R().journal.clear();
}

void Record(JavaCall call) {
  std::lock_guard lock(R().mutex);
  R().journal.push_back(std::move(call));
}

void SendMessage(const std::string& object, const std::string& method, const std::string& message) {
  // The strings are captured by value because the caller's references may be gone when the posted
  // task runs.
  engine::MainThread::Post([object, method, message] {
    Receiver receiver;
    {
      std::lock_guard lock(R().mutex);
      // Copied out under the lock and run after it, so a receiver may itself call SetReceiver or
      // Record.
      receiver = R().receiver;
    }
    if (receiver) {
      receiver(object, method, message);
    } else {
      DeliverToScene(object, method, message);
    }
  });
}

void SetReceiver(Receiver receiver) {
  std::lock_guard lock(R().mutex);
  R().receiver = std::move(receiver);
}

void ResetReceiver() { SetReceiver(nullptr); }

}  // namespace JavaRuntime

// ---- caller side

JavaValue AndroidJavaObject::CallWith(const std::string& method, const JavaArgs& args) const {
  if (!obj_) {
    throw AndroidJavaException("java.lang.NullPointerException", "call of " + method + " on a null object");
  }
  // Recorded before the call, so one that throws is in the journal as well; a call on a null
  // handle is refused above and leaves no entry.
  JavaRuntime::Record({JavaCall::Kind::Instance, obj_->ClassName(), method, args});
  return obj_->Invoke(method, args);
}

AndroidJavaClass::AndroidJavaClass(const std::string& name) : cls_(JavaRuntime::FindClass(name)) {
  // From here on cls_ is never null, which is why the other methods use it unchecked. The handle
  // keeps this class even if another is registered under the name later.
  if (!cls_) throw AndroidJavaException("java.lang.ClassNotFoundException", name);
}

JavaValue AndroidJavaClass::CallStaticWith(const std::string& method, const JavaArgs& args) const {
  JavaRuntime::Record({JavaCall::Kind::Static, cls_->Name(), method, args});
  return cls_->InvokeStatic(method, args);
}

JavaValue AndroidJavaClass::GetStaticValue(const std::string& field) const {
  JavaRuntime::Record({JavaCall::Kind::GetStatic, cls_->Name(), field, {}});
  return cls_->GetStaticField(field);
}

void AndroidJavaClass::SetStatic(const std::string& field, JavaValue value) const {
  // The journal gets a copy of the value; the move into the field has to come after it.
  JavaRuntime::Record({JavaCall::Kind::SetStatic, cls_->Name(), field, {value}});
  cls_->SetStaticField(field, std::move(value));
}

}  // namespace device
