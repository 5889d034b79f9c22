// Static helpers of the system: resource roots per platform, the combined-client type and the channel
// to report, MD5 text, and the scene functions that SystemAgent exposes to Lua. Main thread; nothing
// is cached but the preference store itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class Image;
class Transform;
class Component;
}  // namespace engine

namespace VOVudu {

class Utility {
 public:
  static constexpr const char* CombineClinetTypePrefsKey = "curCombineClinetType";

  // The engine's application folders and platform, as the root functions read them.
  enum class Platform { Android, IPhonePlayer, WindowsPlayer, WindowsEditor, OSXEditor, Other };
  struct Folders {
    Platform platform = Platform::Android;
    std::string dataPath;
    std::string persistentPath;
    std::string streamingPath;
  };
  static Folders CurrentFolders();

  static std::string GetCombineClientStreanmingRootPath(bool isNeedPreFileString, bool isOnlyIOS, bool isABPath);
  static std::string GetCombineClientStreamingAssetPath(bool isNeedPreFileString, bool isOnlyIOS, bool isABPath);
  static std::string GetCombineClientPersistantRootPath();
  static std::string GetCombineClientPersistantPath();
  // The same, for given folders (the functions above pass the engine's).
  static std::string StreamingRootPath(const Folders& f, bool isNeedPreFileString, bool isOnlyIOS, bool isABPath);
  static std::string StreamingAssetPath(const Folders& f, bool isNeedPreFileString, bool isOnlyIOS, bool isABPath);
  static std::string PersistantRootPath(const Folders& f);

  static bool GetIsCombineClient();
  static std::string GetCombineClientType();
  static void SetCombineClientType(const std::string& type);
  static bool IsDefaultCombineClientType();
  static std::string GetChannel();

  // MD5 of the text's bytes as 32 lowercase hexadecimal digits.
  static std::string UserMd5(std::string_view text);

  // Scene functions (SystemAgent's Lua face).
  static glm::vec2 GetScreenResolution();
  static void SetParent(engine::GameObject* obj, engine::GameObject* parent, bool resetTransform);
  static void GCCollect();
  static engine::Transform* SearchHierarchyForTransform(engine::Transform* start, std::string_view name);
  static engine::Transform* SearchHierarchyForTransform(engine::GameObject* start, std::string_view name);
  // Every UI image under the target, inactive ones included, takes the hit-test flag `enable`
  // (unless includeCollider) and is greyed (enable false) or restored through imageGray; then
  // every button under it is enabled or disabled.
  static void SetEnableColor(engine::GameObject* target, bool enable, bool includeCollider);
  static void SetEnableColor(engine::Component* target, bool enable, bool includeCollider);
  // The UI layer's image-grey function (false greys, true restores), handed over when the program
  // starts; without it the images keep their look.
  static inline void (*imageGray)(engine::Image* image, bool value) = nullptr;
  static bool HasChild(engine::GameObject* obj, std::string_view childPath);
  static std::string GetOSVersion();
  // Hands the path to the system opener ("xdg-open" on this platform) as one argument, without a
  // shell, so nothing in the path is ever read as a command. False when the program cannot start.
  static bool StartProcess(const std::string& path);
};

}  // namespace VOVudu
