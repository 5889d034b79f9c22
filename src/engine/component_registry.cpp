/*
 * Maps names to component types and back, and sets fields on components from JSON. Registration
 * fills both maps, which lookups then read.
 */
#include "engine/component_registry.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {

namespace {
struct Registry {
  std::map<std::string, ComponentRegistry::Entry, std::less<>> byName;
  std::map<std::type_index, std::string> byType;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

ComponentRegistry::Entry& ComponentRegistry::Add(const std::string& name, std::type_index type) {
  // Map nodes don't move when others are added, so the returned reference stays usable while
  // fields are registered.
  auto& e = R().byName[name];
  e.name = name;
  // A type registered under two names reports the later one.
  R().byType.insert_or_assign(type, name);
  return e;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  auto it = R().byName.find(name);
  return it == R().byName.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) {
  auto it = R().byType.find(std::type_index(typeid(c)));
  if (it != R().byType.end()) return it->second;
  // Reached by a type that isn't registered itself but may derive from one that is.
  for (auto& [name, e] : R().byName)
    if (e.is && e.is(c)) return name;
  return {};
}

void ComponentRegistry::ApplyFields(const Entry& entry, Component& c, const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  for (auto& [key, value] : fields.items()) {
    auto it = entry.fields.find(key);
    if (it == entry.fields.end()) {
      Log::Warning(entry.name + ": no field named '" + key + "'", c.gameObject());
      continue;
    }
    // Each field has its own try, so a value of the wrong type leaves the remaining fields to be
    // set.
    try {
      it->second(c, value);
    } catch (const std::exception& e) {
      Log::Error(entry.name + "." + key + ": " + e.what(), c.gameObject());
    }
  }
}

}  // namespace engine
