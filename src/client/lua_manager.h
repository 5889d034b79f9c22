// Serves every Lua file the state loads from the Lua bundle (the binding layer's file hook), and
// unloads served text assets one per late tick. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <queue>
#include <string>

namespace VOVudu::Manager {

// One Lua file of the bundle.
struct LuaTextAsset {
  std::string name;
  std::string bytes;
  std::shared_ptr<void> handle;  // the source's own object for the asset, dropped by its unload
};

// Where the Lua bundle comes from: the asset-bundle manager in the program, a table in tests.
class LuaAssetSource {
 public:
  virtual ~LuaAssetSource() = default;
  // Loads the bundle synchronously; false when it cannot be loaded.
  virtual bool LoadBundle(const std::string& bundleName) = 0;
  // The text asset of that name in the loaded bundle, or null.
  virtual std::shared_ptr<LuaTextAsset> LoadTextAsset(const std::string& assetName) = 0;
  virtual void UnloadAsset(const std::shared_ptr<LuaTextAsset>& asset) = 0;
};

class LuaManager {
 public:
  // The hook: the file's bytes, or none when the bundle has no such file.
  static std::optional<std::string> ReadFile(const std::string& fileName);
  // Unloads one served text asset, when any is waiting.
  static void Tick();
  // Nothing to do: called when the binding layer disposes its file hook.
  static void Dispose();
  // A file under the binding layer's search folders (LuaHostConfig::luaDir, luaResDir); none when absent.
  static std::optional<std::string> LoadLuaAssetFromFile(const std::string& fileName);

  // The asset name of a file: every ".lua" removed, "/" replaced by "_", lower case.
  static std::string AssetName(const std::string& fileName);

  // Replaces the source (and forgets the loaded bundle and the queue). Without one, the Lua
  // bundle comes from the asset-bundle manager.
  static void SetAssetSource(std::shared_ptr<LuaAssetSource> source);
  static size_t QueuedAssetCount() { return m_RemoveLuaAssetQueue.size(); }

 private:
  static inline std::shared_ptr<LuaAssetSource> source_;
  static inline bool m_LuaAssetBundle = false;  // the bundle is loaded
  static inline std::queue<std::shared_ptr<LuaTextAsset>> m_RemoveLuaAssetQueue;
};

}  // namespace VOVudu::Manager
