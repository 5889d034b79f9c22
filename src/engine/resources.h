// The built-in resources of the application package: text assets and templates (object trees
// described as JSON) stored under "assets/Resources/" and loaded by name. Main thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
 public:
  static constexpr const char* Folder = "assets/Resources/";

  // The resource's bytes: the entry named name + ".json", ".txt" or ".bytes" (first found) in the
  // package at Application::dataPath(). None when there is no such entry.
  static std::optional<std::string> LoadText(const std::string& name);
  // A template description; none (and an error line) when it is missing or not a JSON object.
  static std::optional<nlohmann::json> LoadTemplate(const std::string& name);
};

}  // namespace engine
