#include "engine/material.h"

#include <array>

#include "engine/shader.h"

namespace engine {

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  static const std::array<std::shared_ptr<Shader>, 4> builtIn = {
      std::make_shared<Shader>(kUIDefault), std::make_shared<Shader>(kUIDefaultGray),
      std::make_shared<Shader>(kUIDefaultETC1), std::make_shared<Shader>(kObjectAlpha)};
  for (const auto& s : builtIn)
    if (s->name() == name) return s;
  return nullptr;
}

Material::Material(std::shared_ptr<Shader> s) : Object(s ? s->name() : std::string()), shader(std::move(s)) {}

namespace {
std::shared_ptr<Material> Shared(const char* shader) { return std::make_shared<Material>(Shader::Find(shader)); }
}  // namespace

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
