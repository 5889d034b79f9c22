/*
 * Turns JSON descriptions into object trees and switches between the scenes of a build list.
 * LoadScene only records an index, which ProcessPendingLoad hands to LoadSceneNow; that destroys
 * the old roots, builds the new scene and then runs the loaded callbacks. JSON trees are built
 * with the world's suspended counter raised, and their roots are activated after it has dropped
 * back to zero. The build list, active scene, pending load and callbacks share one static
 * SceneState.
 */
#include "engine/scene.h"

#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "engine/layer_mask.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

namespace {

struct SceneEntry {
  std::string name;
  std::variant<nlohmann::json, SceneManager::Builder> content;
};

struct SceneState {
  std::vector<SceneEntry> build;
  Scene active;
  // Holds one request at most: LoadScene(1) followed by LoadScene(2) in the same frame loads only
  // 2.
  std::optional<int> pending;
  int nextId = 1;
  // Ordered by id, and ids ascend, so callbacks run in the order they were added.
  std::map<int, SceneManager::LoadedCallback> loaded;
};

SceneState& S() {
  static SceneState s;
  return s;
}

// Gives def unless j is an array of exactly three: a missing key arrives as null and [1, 2] is too
// short. Elements that aren't numbers throw, which the callers of Build handle.
glm::vec3 Vec3(const nlohmann::json& j, glm::vec3 def) {
  if (!j.is_array() || j.size() != 3) return def;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Builds one object, then its children recursively. Callers raise the world's suspended counter
// first, so that no callback sees a half-built tree.
GameObject* Build(const nlohmann::json& d, GameObject* parent) {
  std::string name = d.value("name", std::string("GameObject"));
  Handle<GameObject> h = GameObject::Create(name, parent);
  GameObject* go = h.get();
  if (d.contains("tag")) go->SetTag(d["tag"].get<std::string>());
  if (auto it = d.find("layer"); it != d.end()) {
    if (it->is_string()) {
      int l = LayerMask::NameToLayer(it->get<std::string>());
      if (l < 0) Log::Warning("Scene object '" + name + "': no layer named " + it->get<std::string>());
      // An unknown layer name falls back to layer 0 after the warning.
      go->SetLayer(l < 0 ? 0 : l);
    } else {
      go->SetLayer(it->get<int>());
    }
  }
  if (auto it = d.find("transform"); it != d.end() && it->is_object()) {
    Transform* t = go->transform();
    t->SetLocalPosition(Vec3(it->value("position", nlohmann::json()), glm::vec3(0)));
    t->SetLocalEulerAngles(Vec3(it->value("rotation", nlohmann::json()), glm::vec3(0)));
    t->SetLocalScale(Vec3(it->value("scale", nlohmann::json()), glm::vec3(1)));
  }
  if (auto it = d.find("components"); it != d.end() && it->is_array()) {
    for (auto& cd : *it) {
      std::string type = cd.value("type", std::string());
      const auto* entry = ComponentRegistry::Find(type);
      // An unregistered type, or an entry without one, costs only that component; the rest of the
      // object is still built.
      if (!entry) {
        Log::Error("Scene object '" + name + "': no component type named '" + type + "'", go);
        continue;
      }
      Component* c = go->AddComponent(type);
      if (auto f = cd.find("fields"); f != cd.end()) ComponentRegistry::ApplyFields(*entry, *c, *f);
      if (cd.contains("enabled")) c->SetEnabled(cd["enabled"].get<bool>());
    }
  }
  if (auto it = d.find("children"); it != d.end() && it->is_array())
    for (auto& cd : *it) Build(cd, go);
  // The own active flag last, so an inactive object's tree is still complete.
  if (d.contains("active")) go->SetActive(d["active"].get<bool>());
  return go;
}

void BuildScene(const SceneEntry& e) {
  if (auto* json = std::get_if<nlohmann::json>(&e.content)) {
    // A bare array of objects is accepted as well as {"objects": [...]}.
    const nlohmann::json objects = json->is_array() ? *json : json->value("objects", nlohmann::json::array());
    // Every object of the scene exists before the first Awake.
    auto& w = detail::World::Get();
    // Handles, not pointers: activating one root can run code that destroys a later one, whose
    // handle then gives null.
    std::vector<Handle<GameObject>> roots;
    ++w.suspended;
    try {
      for (auto& d : objects) roots.push_back(HandleOf(Build(d, nullptr)));
    } catch (...) {
      // The counter must drop on this path too, or activation would stay suspended for the whole
      // world.
      --w.suspended;
      throw;
    }
    --w.suspended;
    for (auto& r : roots)
      if (GameObject* g = r.get(); g && w.suspended == 0) w.UpdateActive(g);
  } else {
    // A builder runs without the counter raised by this function.
    std::get<SceneManager::Builder>(e.content)();
  }
}

// The first match wins, so a later scene with the same name can be loaded only by its index.
int IndexOf(std::string_view name) {
  auto& b = S().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

Handle<GameObject> Instantiate(const nlohmann::json& description, Handle<GameObject> parent) {
  auto& w = detail::World::Get();
  GameObject* root = nullptr;
  ++w.suspended;
  try {
    root = Build(description, parent.get());
  } catch (const std::exception& e) {
    --w.suspended;
    Log::Error(std::string("Instantiate: bad description: ") + e.what());
    return {};
  }
  --w.suspended;
  // Suspension nests: inside another suspended build the counter is still 1 or more here, and this
  // call doesn't activate the tree.
  if (w.suspended == 0) w.UpdateActive(root);
  return HandleOf(root);
}

int SceneManager::AddScene(std::string name, nlohmann::json description) {
  S().build.push_back({std::move(name), std::move(description)});
  return static_cast<int>(S().build.size()) - 1;
}

int SceneManager::AddScene(std::string name, Builder build) {
  S().build.push_back({std::move(name), std::move(build)});
  return static_cast<int>(S().build.size()) - 1;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().build.size()); }

void SceneManager::LoadScene(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list.");
    return;
  }
  S().pending = i;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such scene.");
    return;
  }
  S().pending = buildIndex;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list.");
    return false;
  }
  return LoadSceneNow(i);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such scene.");
    return false;
  }
  auto& w = detail::World::Get();
  // Destroying objects may change the world's list, so the loop walks a copy. Only roots are
  // tested, their children going with them, and IsDestroyed skips those already gone through an
  // earlier destroy.
  auto all = w.objects;
  for (auto& g : all)
    if (!g->IsDestroyed() && !g->transform()->parent() && !g->dontDestroyOnLoad()) GameObject::DestroyImmediate(g.get());
  // Set before the build, so code run by the new scene's objects already gets this scene from
  // GetActiveScene.
  S().active = {S().build[static_cast<size_t>(buildIndex)].name, buildIndex};
  // The entry stays valid: a builder may add scenes, so keep a copy.
  SceneEntry entry = S().build[static_cast<size_t>(buildIndex)];
  try {
    BuildScene(entry);
  } catch (const std::exception& e) {
    // A failed build is logged, but the callbacks still run and the result is still true.
    Log::Exception(e);
  }
  // Copies, because a callback may load another scene or change the callback map. Each callback
  // gets the same scene, and one removed during this loop is still called this time.
  Scene loaded = S().active;
  auto cbs = S().loaded;
  for (auto& [id, cb] : cbs) {
    try {
      cb(loaded);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  return true;
}

Scene SceneManager::GetActiveScene() { return S().active; }

int SceneManager::AddSceneLoaded(LoadedCallback cb) {
  int id = S().nextId++;
  S().loaded.emplace(id, std::move(cb));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) { S().loaded.erase(id); }

void SceneManager::ProcessPendingLoad() {
  if (!S().pending) return;
  int i = *S().pending;
  // Cleared before loading, so a LoadScene made during the load stays pending for the next call.
  S().pending.reset();
  LoadSceneNow(i);
}

// Also drops a pending load and restarts ids at 1, so callback ids from before a reset must not be
// used afterwards.
void SceneManager::Reset() { S() = SceneState{}; }

}  // namespace engine
