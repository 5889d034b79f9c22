// Component types by name, so scenes and templates described as JSON can name them and set their
// fields. Register every type once at start-up, from an explicit registration function: a static
// initialiser in a static library is dropped when nothing else in its file is referenced.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/component.h"

// JSON forms of the vector types in field values: [x, y], [x, y, z], [x, y, z, w].
namespace nlohmann {
template <glm::length_t L>
struct adl_serializer<glm::vec<L, float, glm::defaultp>> {
  static void from_json(const json& j, glm::vec<L, float, glm::defaultp>& v) {
    for (glm::length_t i = 0; i < L; ++i) v[i] = j.at(static_cast<size_t>(i)).get<float>();
  }
  static void to_json(json& j, const glm::vec<L, float, glm::defaultp>& v) {
    j = json::array();
    for (glm::length_t i = 0; i < L; ++i) j.push_back(v[i]);
  }
};
}  // namespace nlohmann

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;
  using FieldSetter = std::function<void(Component&, const nlohmann::json&)>;

  struct Entry {
    std::string name;
    Factory create;
    // A copy of a component of this type (Instantiate); a fresh one for types that cannot be copied.
    std::function<std::shared_ptr<Component>(const Component&)> clone;
    std::function<bool(const Component&)> is;
    std::map<std::string, FieldSetter, std::less<>> fields;
  };

  // Registration of one type; `Field` names the members a description may set.
  template <class T>
  class Type {
   public:
    explicit Type(Entry& e) : entry_(e) {}
    template <class M>
    Type& Field(const std::string& name, M T::*member) {
      entry_.fields[name] = [member](Component& c, const nlohmann::json& j) {
        static_cast<T&>(c).*member = j.get<M>();
      };
      return *this;
    }
    Type& Field(const std::string& name, std::function<void(T&, const nlohmann::json&)> set) {
      entry_.fields[name] = [set = std::move(set)](Component& c, const nlohmann::json& j) {
        set(static_cast<T&>(c), j);
      };
      return *this;
    }

   private:
    Entry& entry_;
  };

  // Registering a name again replaces the earlier entry.
  template <class T>
  static Type<T> Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    Entry& e = Add(name, std::type_index(typeid(T)));
    e.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    e.clone = [](const Component& c) -> std::shared_ptr<Component> {
      if constexpr (std::is_copy_constructible_v<T>) return std::make_shared<T>(static_cast<const T&>(c));
      else return std::make_shared<T>();
    };
    e.is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    e.fields.clear();
    return Type<T>(e);
  }

  static const Entry* Find(std::string_view name);
  // The registered name of a component's type (its most derived registered type), or "".
  static std::string NameOf(const Component& c);
  static bool Has(std::string_view name) { return Find(name) != nullptr; }

  // Sets the fields of `fields` (an object) on c; unknown names and bad values are logged and skipped.
  static void ApplyFields(const Entry& entry, Component& c, const nlohmann::json& fields);

 private:
  static Entry& Add(const std::string& name, std::type_index type);
};

}  // namespace engine
