// A material: a shader, a main colour and named properties (floats, vectors, colours, textures,
// float arrays, colour arrays). A copy takes everything of the original. The shared UI materials for the default,
// grey and ETC1 shaders are made on first use. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {

// Forward declarations are enough because the class only holds shared pointers to these types;
// code that looks inside them needs their headers.
class Shader;
class Texture;

// Each kind of property has its own map, so one name can hold a float and a texture at once, and a
// getter searches only its own kind.
class Material : public Object {
 public:
  explicit Material(std::shared_ptr<Shader> shader);
  // Lists the members by hand, so a new member has to be added here too or copies lose it. Shader
  // and textures are shared with the original, while arrays are duplicated. The Object part gives
  // the copy its own instance id.
  Material(const Material& other) : Object(other), shader(other.shader), color(other.color), floats_(other.floats_),
      vectors_(other.vectors_), colors_(other.colors_), textures_(other.textures_), arrays_(other.arrays_),
      colorArrays_(other.colorArrays_) {}

  std::shared_ptr<Shader> shader;
  // Lives outside the colour map, so neither GetColor nor HasProperty sees it.
  glm::vec4 color{1, 1, 1, 1};

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  // An unset name and a stored zero both read as 0; HasProperty tells them apart.
  float GetFloat(const std::string& name) const { return Find(floats_, name, 0.0f); }
  void SetVector(const std::string& name, glm::vec4 v) { vectors_[name] = v; }
  glm::vec4 GetVector(const std::string& name) const { return Find(vectors_, name, glm::vec4(0)); }
  void SetColor(const std::string& name, glm::vec4 v) { colors_[name] = v; }
  glm::vec4 GetColor(const std::string& name) const { return Find(colors_, name, glm::vec4(0)); }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name] = std::move(t); }
  std::shared_ptr<Texture> GetTexture(const std::string& name) const { return Find(textures_, name, std::shared_ptr<Texture>()); }
  void SetFloatArray(const std::string& name, std::vector<float> v) { arrays_[name] = std::move(v); }
  // Returns a copy of the whole array, so editing the result leaves the material unchanged until
  // it is set again.
  std::vector<float> GetFloatArray(const std::string& name) const { return Find(arrays_, name, std::vector<float>()); }
  void SetColorArray(const std::string& name, std::vector<glm::vec4> v) { colorArrays_[name] = std::move(v); }
  std::vector<glm::vec4> GetColorArray(const std::string& name) const {
    return Find(colorArrays_, name, std::vector<glm::vec4>());
  }
  // Tests for the key and not the value, so a texture stored as null still counts as present.
  bool HasProperty(const std::string& name) const {
    return floats_.count(name) || vectors_.count(name) || colors_.count(name) || textures_.count(name) ||
           arrays_.count(name) || colorArrays_.count(name);
  }

  // Shared materials of the built-in UI shaders.
  static std::shared_ptr<Material> defaultUI();
  static std::shared_ptr<Material> defaultGrayUI();
  static std::shared_ptr<Material> etc1UI();

 private:
  // V is deduced from the fallback alone, which is why callers pass a fully typed empty value: a
  // bare nullptr would not deduce the texture pointer type.
  template <class M, class V>
  static V Find(const M& m, const std::string& name, V fallback) {
    // Uses find because operator[] would insert missing names and cannot be called on a const map.
    auto it = m.find(name);
    return it == m.end() ? fallback : it->second;
  }
  std::map<std::string, float> floats_;
  std::map<std::string, glm::vec4> vectors_;
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::vector<float>> arrays_;
  std::map<std::string, std::vector<glm::vec4>> colorArrays_;
};

}  // namespace engine
