/*
 * Turns a resource name into package entry names and reads the first that works, through the
 * shared package; templates are that text parsed as JSON.
 */
#include "engine/resources.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/package.h"

namespace engine {

std::optional<std::string> Resources::LoadText(const std::string& name) {
  auto package = Package::Shared(Application::dataPath());
  if (!package) return std::nullopt;
  // The order sets priority: "a.json" wins over "a.txt". An entry that exists but cannot be read
  // falls through to the next extension.
  for (const char* ext : {".json", ".txt", ".bytes"}) {
    std::string entry = std::string(Folder) + name + ext;
    std::string bytes;
    if (package->Exists(entry) && package->Read(entry, bytes)) return bytes;
  }
  return std::nullopt;
}

std::optional<nlohmann::json> Resources::LoadTemplate(const std::string& name) {
  auto text = LoadText(name);
  if (!text) {
    Log::Error("Resources: no template " + name);
    return std::nullopt;
  }
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Resources: template " + name + " is not a JSON object");
    return std::nullopt;
  }
  return doc;
}

}  // namespace engine
