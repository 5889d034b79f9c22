/*
 * Implements the exceptions and typed reads of bridge values. Each read tests the variant for the
 * wanted kind and otherwise ends in Mismatch, which throws a ClassCastException naming both kinds.
 * The kind is simply the variant's index, so the Kind enum and the variant's alternatives must
 * keep the same order.
 */
#include "device/java_value.h"

#include <sstream>

#include "device/java_bridge.h"

namespace device {

AndroidJavaException::AndroidJavaException(std::string javaClass, std::string message)
    : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

const char* JavaValue::KindName(Kind k) {
  switch (k) {
    case Kind::Void: return "void";
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Int: return "int";
    case Kind::Long: return "long";
    case Kind::Float: return "float";
    case Kind::Double: return "double";
    case Kind::String: return "java.lang.String";
    case Kind::Bytes: return "byte[]";
    case Kind::Strings: return "java.lang.String[]";
    case Kind::Object: return "java.lang.Object";
  }
  return "?";
}

// Never returns, which is why the reads below can end with it instead of a return value.
void JavaValue::Mismatch(Kind wanted) const {
  throw AndroidJavaException("java.lang.ClassCastException",
                             std::string(KindName(kind())) + " cannot be read as " + KindName(wanted));
}

bool JavaValue::AsBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  Mismatch(Kind::Bool);
}

int32_t JavaValue::AsInt() const {
  if (auto* i = std::get_if<int32_t>(&v_)) return *i;
  Mismatch(Kind::Int);
}

int64_t JavaValue::AsLong() const {
  if (auto* l = std::get_if<int64_t>(&v_)) return *l;
  // Widening goes one way: int 7 reads as long 7, but AsInt refuses a long 7.
  if (auto* i = std::get_if<int32_t>(&v_)) return *i;
  Mismatch(Kind::Long);
}

float JavaValue::AsFloat() const {
  if (auto* f = std::get_if<float>(&v_)) return *f;
  // A double is refused rather than narrowed, so a value built from the literal 1.5 cannot be read
  // as float; 1.5f can.
  Mismatch(Kind::Float);
}

double JavaValue::AsDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* f = std::get_if<float>(&v_)) return *f;
  Mismatch(Kind::Double);
}

const std::string& JavaValue::AsString() const {
  // The reference points into this value and lasts no longer than it does.
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  Mismatch(Kind::String);
}

std::optional<std::string> JavaValue::AsOptionalString() const {
  // Only null becomes none; void still raises the ClassCastException.
  if (IsNull()) return std::nullopt;
  return AsString();
}

const JavaValue::Bytes& JavaValue::AsBytes() const {
  if (auto* b = std::get_if<Bytes>(&v_)) return *b;
  Mismatch(Kind::Bytes);
}

const JavaValue::Strings& JavaValue::AsStrings() const {
  if (auto* s = std::get_if<Strings>(&v_)) return *s;
  Mismatch(Kind::Strings);
}

JavaValue::ObjectRef JavaValue::AsObject() const {
  if (IsNull()) return nullptr;
  if (auto* o = std::get_if<ObjectRef>(&v_)) return *o;
  Mismatch(Kind::Object);
}

std::string JavaValue::Describe() const {
  std::ostringstream out;
  switch (kind()) {
    case Kind::Void: out << "void"; break;
    case Kind::Null: out << "null"; break;
    case Kind::Bool: out << (std::get<bool>(v_) ? "true" : "false"); break;
    case Kind::Int: out << std::get<int32_t>(v_); break;
    case Kind::Long: out << std::get<int64_t>(v_) << "L"; break;
    case Kind::Float: out << std::get<float>(v_) << "f"; break;
    case Kind::Double: out << std::get<double>(v_); break;
    case Kind::String: out << '"' << std::get<std::string>(v_) << '"'; break;
    case Kind::Bytes: out << "byte[" << std::get<Bytes>(v_).size() << "]"; break;
    case Kind::Strings: out << "String[" << std::get<Strings>(v_).size() << "]"; break;
    // Safe to dereference, since the constructors store a null pointer as Kind::Null.
    case Kind::Object: out << std::get<ObjectRef>(v_)->ClassName() << "@object"; break;
  }
  return out.str();
}

// Compares kind first, then content: int 5 differs from long 5. Objects are equal only when they
// are the same instance.
bool JavaValue::operator==(const JavaValue& o) const { return v_ == o.v_; }

}  // namespace device
