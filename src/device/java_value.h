// A value crossing the Java bridge: void, null, the Java primitives the system passes, strings,
// byte and string arrays, and Java objects. Null is its own kind, apart from the empty string.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace device {

class JavaObject;

// A Java throwable as the caller sees it: the Java class of the exception and its message.
// Java-side stand-ins throw it to raise a Java exception; the bridge raises it in the caller for
// unknown classes, methods and fields as well.
class AndroidJavaException : public std::runtime_error {
 public:
  AndroidJavaException(std::string javaClass, std::string message);
  const std::string& JavaClass() const { return javaClass_; }
  const std::string& Message() const { return message_; }

 private:
  std::string javaClass_;
  std::string message_;
};

class JavaValue {
 public:
  enum class Kind { Void, Null, Bool, Int, Long, Float, Double, String, Bytes, Strings, Object };
  using Bytes = std::vector<uint8_t>;
  using Strings = std::vector<std::string>;
  using ObjectRef = std::shared_ptr<JavaObject>;

  JavaValue() = default;  // void: what a method without a result returns
  JavaValue(std::nullptr_t) : v_(NullTag{}) {}
  JavaValue(bool b) : v_(b) {}
  JavaValue(int i) : v_(int32_t{i}) {}
  JavaValue(long l) : v_(int64_t{l}) {}
  JavaValue(long long l) : v_(int64_t{l}) {}
  JavaValue(float f) : v_(f) {}
  JavaValue(double d) : v_(d) {}
  JavaValue(std::string s) : v_(std::move(s)) {}
  JavaValue(std::string_view s) : v_(std::string(s)) {}
  // A null pointer is a Java null, not an empty string.
  JavaValue(const char* s) : v_(s ? Variant(std::string(s)) : Variant(NullTag{})) {}
  JavaValue(const std::optional<std::string>& s) : v_(s ? Variant(*s) : Variant(NullTag{})) {}
  JavaValue(Bytes b) : v_(std::move(b)) {}
  JavaValue(Strings s) : v_(std::move(s)) {}
  JavaValue(ObjectRef o) : v_(o ? Variant(std::move(o)) : Variant(NullTag{})) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<JavaObject, T>>>
  JavaValue(std::shared_ptr<T> o) : JavaValue(ObjectRef(std::move(o))) {}

  static JavaValue Null() { return JavaValue(nullptr); }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsVoid() const { return kind() == Kind::Void; }
  bool IsNull() const { return kind() == Kind::Null; }

  // Typed reads; a value of another kind raises the ClassCastException the Java side would.
  bool AsBool() const;
  int32_t AsInt() const;
  int64_t AsLong() const;  // an int widens
  float AsFloat() const;
  double AsDouble() const;  // a float widens
  const std::string& AsString() const;  // null is refused; use AsOptionalString to keep it
  std::optional<std::string> AsOptionalString() const;
  const Bytes& AsBytes() const;
  const Strings& AsStrings() const;
  ObjectRef AsObject() const;  // null reads as an empty reference

  // Reads as the C++ type a caller asks for (Call<R>); see the specialisations in the source.
  template <class R>
  R As() const;

  // A short text for journals and test messages: "null", "true", "5", "\"text\"", "byte[3]".
  std::string Describe() const;

  bool operator==(const JavaValue& o) const;

  static const char* KindName(Kind k);

 private:
  struct VoidTag {
    bool operator==(const VoidTag&) const { return true; }
  };
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  using Variant = std::variant<VoidTag, NullTag, bool, int32_t, int64_t, float, double, std::string, Bytes,
                               Strings, ObjectRef>;
  [[noreturn]] void Mismatch(Kind wanted) const;
  Variant v_;
};

using JavaArgs = std::vector<JavaValue>;

template <>
inline void JavaValue::As<void>() const {}
template <>
inline JavaValue JavaValue::As<JavaValue>() const { return *this; }
template <>
inline bool JavaValue::As<bool>() const { return AsBool(); }
template <>
inline int JavaValue::As<int>() const { return AsInt(); }
template <>
inline long JavaValue::As<long>() const { return AsLong(); }
template <>
inline long long JavaValue::As<long long>() const { return AsLong(); }
template <>
inline float JavaValue::As<float>() const { return AsFloat(); }
template <>
inline double JavaValue::As<double>() const { return AsDouble(); }
// A null string result reads as "" through std::string; ask for std::optional to tell them apart.
template <>
inline std::string JavaValue::As<std::string>() const { return AsOptionalString().value_or(std::string()); }
template <>
inline std::optional<std::string> JavaValue::As<std::optional<std::string>>() const { return AsOptionalString(); }
template <>
inline JavaValue::Bytes JavaValue::As<JavaValue::Bytes>() const { return IsNull() ? Bytes{} : AsBytes(); }
template <>
inline std::optional<JavaValue::Bytes> JavaValue::As<std::optional<JavaValue::Bytes>>() const {
  if (IsNull()) return std::nullopt;
  return AsBytes();
}
template <>
inline JavaValue::Strings JavaValue::As<JavaValue::Strings>() const { return IsNull() ? Strings{} : AsStrings(); }
template <>
inline JavaValue::ObjectRef JavaValue::As<JavaValue::ObjectRef>() const { return AsObject(); }

}  // namespace device
