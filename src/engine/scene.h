// Scenes and templates: object trees described as JSON (or built by code) and instantiated through
// the component registry. Scenes are listed in build order (the build index); loading one destroys
// every object not kept with DontDestroyOnLoad. Main thread only.
//
// An object description:
//   {"name": "Launch", "tag": "Untagged", "layer": 0 or "UI", "active": true,
//    "transform": {"position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z]},
//    "components": [{"type": "RegisteredName", "fields": {"UseSdk": true}}],
//    "children": [ ...object descriptions... ]}
// A scene description: {"objects": [ ...object descriptions... ]}.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"

namespace engine {

struct Scene {
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return buildIndex >= 0; }
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  using LoadedCallback = std::function<void(const Scene&)>;

  // Appends a scene to the build list; its build index is its place in the list.
  static int AddScene(std::string name, nlohmann::json description);
  static int AddScene(std::string name, Builder build);
  static int sceneCountInBuildSettings();

  // Loads at the end of the current frame (after the destroys), as the engine does.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  // Loads now (the program's first scene, tests). False (and an error line) for an unknown scene.
  static bool LoadSceneNow(std::string_view name);
  static bool LoadSceneNow(int buildIndex);

  static Scene GetActiveScene();

  // Called after the new scene's objects got Awake and OnEnable, before their Start.
  static int AddSceneLoaded(LoadedCallback cb);
  static void RemoveSceneLoaded(int id);

  // Runs a load asked by LoadScene (the frame loop calls it at the end of a frame).
  static void ProcessPendingLoad();
  // Forgets the build list, the active scene and the callbacks (Player::Reset).
  static void Reset();
};

// Builds an object tree from a description under `parent` (at the root when null); components
// get their fields before Awake, and callbacks only once the whole tree exists.
Handle<GameObject> Instantiate(const nlohmann::json& description, Handle<GameObject> parent = {});

// Copies a live object tree: every object with its name (the root's gets "(Clone)"), tag, layer,
// active state and local pose, and every component through its registered type; references
// inside the tree move to the copies (AfterCopy). Under parent (at the root when null, with the
// original's world pose); worldPositionStays keeps the original's world pose, else its local pose
// is taken as is. Callbacks run once the whole copy exists. Null for a null original.
Handle<GameObject> Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace engine
