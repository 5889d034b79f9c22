#include "core/utility.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>
#include <thread>


#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/md5.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

extern char** environ;

namespace VOVudu {

Utility::Folders Utility::CurrentFolders() {
  using engine::RuntimePlatform;
  Folders f;
  switch (engine::Application::platform()) {
    case RuntimePlatform::Android:
      f.platform = Platform::Android;
      break;
    case RuntimePlatform::IPhonePlayer:
      f.platform = Platform::IPhonePlayer;
      break;
    case RuntimePlatform::WindowsPlayer:
      f.platform = Platform::WindowsPlayer;
      break;
    case RuntimePlatform::WindowsEditor:
      f.platform = Platform::WindowsEditor;
      break;
    case RuntimePlatform::OSXEditor:
      f.platform = Platform::OSXEditor;
      break;
    default:
      f.platform = Platform::Other;
      break;
  }
  f.dataPath = engine::Application::dataPath();
  f.persistentPath = engine::Application::persistentDataPath();
  f.streamingPath = engine::Application::streamingAssetsPath();
  return f;
}

std::string Utility::StreamingRootPath(const Folders& f, bool isNeedPreFileString, bool isOnlyIOS, bool isABPath) {
  switch (f.platform) {
    case Platform::Android:
      return isABPath ? f.dataPath + "!assets/" : "jar:file://" + f.dataPath + "!/assets/";
    case Platform::IPhonePlayer:
      return (isNeedPreFileString || isOnlyIOS ? "file://" : "") + f.dataPath + "/Raw/";
    default:
      if (isABPath && (f.platform == Platform::WindowsEditor || f.platform == Platform::OSXEditor))
        return f.dataPath + "/../../game/Game_Data/StreamingAssets/";
      return (isNeedPreFileString ? "file:///" : "") + f.streamingPath + "/";
  }
}

std::string Utility::StreamingAssetPath(const Folders& f, bool isNeedPreFileString, bool isOnlyIOS, bool isABPath) {
  std::string root = StreamingRootPath(f, isNeedPreFileString, isOnlyIOS, isABPath);
  switch (f.platform) {
    case Platform::Android:
      return root + "AssetBundles/Android/";
    case Platform::IPhonePlayer:
      return GameSetting::isChangeAssetRoot ? root : root + "AssetBundles/IOS/";
    default:
      return root + "AssetBundles/Windows/";
  }
}

std::string Utility::PersistantRootPath(const Folders& f) {
  switch (f.platform) {
    case Platform::Android:
      return f.persistentPath + "/AssetBundles/Android/";
    case Platform::IPhonePlayer:
    case Platform::OSXEditor:
      return f.persistentPath + "/AssetBundles/IOS/";
    case Platform::WindowsPlayer:
    case Platform::WindowsEditor:
      if (GameSetting::isMicroend) return f.dataPath + "/StreamingAssets/AssetBundles/Download/";
      [[fallthrough]];
    default:
      return f.persistentPath + "/AssetBundles/Windows/";
  }
}

std::string Utility::GetCombineClientStreanmingRootPath(bool isNeedPreFileString, bool isOnlyIOS, bool isABPath) {
  return StreamingRootPath(CurrentFolders(), isNeedPreFileString, isOnlyIOS, isABPath);
}

std::string Utility::GetCombineClientStreamingAssetPath(bool isNeedPreFileString, bool isOnlyIOS, bool isABPath) {
  return StreamingAssetPath(CurrentFolders(), isNeedPreFileString, isOnlyIOS, isABPath);
}

std::string Utility::GetCombineClientPersistantRootPath() { return PersistantRootPath(CurrentFolders()); }

std::string Utility::GetCombineClientPersistantPath() {
  std::string root = GetCombineClientPersistantRootPath();
  if (GetIsCombineClient()) root += GetCombineClientType() + "/";
  return root;
}

bool Utility::GetIsCombineClient() { return GameSetting::isCombineClient; }

std::string Utility::GetCombineClientType() {
  std::string type = engine::Prefs::GetString(CombineClinetTypePrefsKey, "");
  return type.empty() ? GameSetting::combineClientDefaultType : type;
}

void Utility::SetCombineClientType(const std::string& type) {
  if (!type.empty()) engine::Prefs::SetString(CombineClinetTypePrefsKey, type);
}

bool Utility::IsDefaultCombineClientType() {
  if (!GetIsCombineClient()) return true;
  return GetCombineClientType() == GameSetting::combineClientDefaultType;
}

std::string Utility::GetChannel() {
  if (GetIsCombineClient() && !IsDefaultCombineClientType()) return GameSetting::otherChannel;
  return GameSetting::channel;
}

std::string Utility::UserMd5(std::string_view text) { return engine::Md5::Hex(text.data(), text.size()); }

glm::vec2 Utility::GetScreenResolution() {
  auto r = engine::Screen::currentResolution();
  return {static_cast<float>(r.width), static_cast<float>(r.height)};
}

void Utility::SetParent(engine::GameObject* obj, engine::GameObject* parent, bool resetTransform) {
  if (!obj || !parent || obj->IsDestroyed() || parent->IsDestroyed()) return;
  engine::Transform* t = obj->transform();
  if (t->parent() == parent->transform()) return;
  glm::vec3 pos = t->localPosition();
  glm::quat rot = t->localRotation();
  glm::vec3 scale = t->localScale();
  t->SetParent(parent->transform(), false);
  if (resetTransform) {
    t->SetLocalPosition(glm::vec3(0));
    t->SetLocalScale(glm::vec3(1));
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
  } else {
    t->SetLocalPosition(pos);
    t->SetLocalRotation(rot);
    t->SetLocalScale(scale);
  }
}

void Utility::GCCollect() {
  // Native memory is freed as it is released; Lua's collector is run by the Lua side itself.
}

engine::Transform* Utility::SearchHierarchyForTransform(engine::Transform* start, std::string_view name) {
  if (!start || start->IsDestroyed()) return nullptr;
  if (name.empty() || start->gameObject()->GetName() == name) return start;
  for (engine::Transform* child : start->children()) {
    if (auto* found = SearchHierarchyForTransform(child, name)) return found;
  }
  return nullptr;
}

engine::Transform* Utility::SearchHierarchyForTransform(engine::GameObject* start, std::string_view name) {
  if (!start || start->IsDestroyed()) return nullptr;
  return SearchHierarchyForTransform(start->transform(), name);
}

void Utility::SetEnableColor(engine::GameObject* target, bool enable, bool includeCollider) {
  if (!target) throw std::invalid_argument("SetEnableColor needs a scene object or a component");
  for (engine::Image* image : target->GetComponentsInChildren<engine::Image>(true)) {
    if (!includeCollider) image->raycastTarget = enable;
    if (imageGray) imageGray(image, enable);
  }
  for (engine::Button* button : target->GetComponentsInChildren<engine::Button>(true)) button->interactable = enable;
}

void Utility::SetEnableColor(engine::Component* target, bool enable, bool includeCollider) {
  if (!target) throw std::invalid_argument("SetEnableColor needs a scene object or a component");
  SetEnableColor(target->gameObject(), enable, includeCollider);
}

bool Utility::HasChild(engine::GameObject* obj, std::string_view childPath) {
  if (!obj || obj->IsDestroyed()) return false;
  return obj->transform()->Find(childPath) != nullptr;
}

std::string Utility::GetOSVersion() {
  utsname u{};
  if (uname(&u) != 0) return "0.0";
  int major = 0, minor = 0;
  std::sscanf(u.release, "%d.%d", &major, &minor);
  return std::to_string(major) + "." + std::to_string(minor);
}

bool Utility::StartProcess(const std::string& path) {
  const char* program = "xdg-open";
  std::string arg = path;
  char* argv[] = {const_cast<char*>(program), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Log::Error(std::string("OpenFile: cannot start ") + program);
    return false;
  }
  // The opener hands the file on and exits; reap it off the main thread so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace VOVudu
