// A material's named shader properties. Nothing renders: a material only keeps the values set on
// it, for tests and for whoever reads them. Main thread.
#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Material {
 public:
  void SetVector(const std::string& name, glm::vec4 value) { vectors_[name] = value; }
  // (0, 0, 0, 0) for a property never set.
  glm::vec4 GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? glm::vec4(0) : it->second;
  }
  bool HasProperty(const std::string& name) const { return vectors_.contains(name); }

 private:
  std::map<std::string, glm::vec4> vectors_;
};

}  // namespace engine
