/*
 * Looks up built-in shaders by exact name in a fixed table and builds the shared UI materials from
 * them, each made once per process.
 */
#include "engine/material.h"

#include <array>

#include "engine/shader.h"

namespace engine {

// Repeated calls with one name return the same shader object; a name outside the table gives null.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  // The UI's built-in shaders, then the game's model shaders that its build always includes.
  static const std::array<std::shared_ptr<Shader>, 6> known = {
      std::make_shared<Shader>(kUIDefault),     std::make_shared<Shader>(kUIDefaultGray),
      std::make_shared<Shader>(kUIDefaultETC1), std::make_shared<Shader>(kObjectAlpha),
      std::make_shared<Shader>(kObjectUIShadow), std::make_shared<Shader>(kMainPlayer)};
  for (const auto& s : known)
    if (s->name() == name) return s;
  return nullptr;
}

// The base is initialised before the shader member, so the name is read from s before s is moved
// away. A null shader gives an empty name.
Material::Material(std::shared_ptr<Shader> s) : Object(s ? s->name() : std::string()), shader(std::move(s)) {}

namespace {
std::shared_ptr<Material> Shared(const char* shader) { return std::make_shared<Material>(Shader::Find(shader)); }
}  // namespace

// Each caller gets the same object, so a change made through it shows everywhere; copy the
// material to vary one.
std::shared_ptr<Material> Material::defaultUI() {
  static auto m = Shared(Shader::kUIDefault);
  return m;
}
std::shared_ptr<Material> Material::defaultGrayUI() {
  static auto m = Shared(Shader::kUIDefaultGray);
  return m;
}
std::shared_ptr<Material> Material::etc1UI() {
  static auto m = Shared(Shader::kUIDefaultETC1);
  return m;
}

}  // namespace engine
