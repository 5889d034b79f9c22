// Lua face of AssetBundleManager (module VOVudu.Manager), and of the bundle and asset objects it
// hands to Lua. Asset types are the engine's numbers (engine::AssetType).
#include "content/asset_bundle_manager.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

using VOVudu::Manager::AssetBundleManager;
using VOVudu::Manager::LoadedAssets;
using VOVudu::Manager::LuaAssetFunction;

// The request's Lua function: one argument, the array for a load-all request, else the asset.
// Clearing the std::function after the call releases the Lua reference.
LuaAssetFunction Wrap(lua::LuaFunction f) {
  // A missing function becomes an empty std::function, which tests false, so whoever holds the
  // request can tell that there is nothing to call.
  if (!f.IsValid()) return nullptr;
  // The lambda holds f by value, so the Lua function stays referenced for as long as some copy of
  // the wrapper exists.
  return [f](const LoadedAssets& r) {
    // isArray decides before asset is looked at, so a load-all request that found nothing still
    // hands over an empty array and not an empty reference.
    if (r.isArray) {
      f.Call(r.assets);
    } else if (r.asset) {
      f.Call(r.asset);
    } else {
      // With no asset the function is still called, with an empty reference as its one argument;
      // otherwise the script would never learn that its request has ended.
      f.Call(lua::LuaRef());
    }
  };
}

// Turns an optional result into one Lua value by pushing it, taking a reference to the top of the
// stack and popping it again, so the stack is left as it was found.
template <class T>
lua::LuaRef ToRef(lua_State* L, const std::optional<T>& v) {
  // No value and an empty value stay different: nullopt gives an empty reference, while an
  // optional holding an empty vector is pushed like other vectors.
  if (!v) return lua::LuaRef();
  lua::Stack<T>::Push(L, *v);
  lua::LuaRef ref(L, -1);
  // The pop has to follow the making of ref, which finds the value at index -1.
  lua_pop(L, 1);
  return ref;
}

using Slot = std::shared_ptr<engine::Asset>;

// A list of bindings, one entry a member: its length is the surface the scripts use.
void Register(lua::LuaState& s) {
  lua::ClassBuilder<engine::Asset>(s, "Asset")
      .Property("name", [](const engine::Asset& a) { return a.GetName(); })
      .Property("assetType", [](const engine::Asset& a) { return static_cast<int>(a.assetType()); });
  lua::ClassBuilder<engine::TextAsset>(s, "TextAsset")
      .Inherits<engine::Asset>()
      .Property("text", [](const engine::TextAsset& a) { return a.text(); })
      .Property("bytes", [](const engine::TextAsset& a) { return a.bytes(); });
  // Unload here goes straight to the engine's bundle and changes neither the reference counts nor
  // the tables of the manager. A bundle that was counted by the manager is given back through
  // AssetBundleManager.UnloadAssetBundle.
  lua::ClassBuilder<engine::AssetBundle>(s, "AssetBundle")
      .Method("Contains", [](const engine::AssetBundle& b, const std::string& n) { return b.Contains(n); })
      .Method("LoadAsset", [](engine::AssetBundle& b, const std::string& n, int type) {
        // The cast checks no range, so the script has to pass the number of an existing asset
        // type.
        return b.LoadAsset(n, static_cast<engine::AssetType>(type));
      })
      .Method("Unload", [](engine::AssetBundle& b, bool all) { b.Unload(all); });
  lua::ClassBuilder<engine::AssetBundleCreateRequest>(s, "AssetBundleCreateRequest")
      .Inherits<engine::AsyncOperation>()
      .Property("assetBundle", [](const engine::AssetBundleCreateRequest& r) { return r.assetBundle(); });

  // Makes a getter and a setter over a static member. They capture its address and not its value,
  // so Lua reads the asset that is there at that moment, and an assignment from Lua is seen by the
  // C++ code as well. The address must outlive the bindings, which holds for static members.
  auto slot = [](Slot* field) {
    // The getter returns a copy of the shared pointer, so a script that has read an asset keeps it
    // alive even after the slot is set to something else. Setting a null pointer empties the slot.
    return std::pair{[field] { return *field; }, [field](Slot v) { *field = std::move(v); }};
  };
  auto blur = slot(&AssetBundleManager::BlurCenterShader);
  auto color = slot(&AssetBundleManager::ColorAdjustEffectShader);
  auto water = slot(&AssetBundleManager::WaterWaveShader);
  auto fogPreset = slot(&AssetBundleManager::HeightFogPresetShader);
  auto fogGlobal = slot(&AssetBundleManager::HeightFogGlobalShader);
  auto shadow = slot(&AssetBundleManager::ShadowProjectorMaterial);
  auto emoji = slot(&AssetBundleManager::Emoji);

  // Initialize and SetDontUnloadList are each bound twice, with different parameters. Two entries
  // have a fixed answer: LoadRawAsset returns a null asset whatever it is given, and
  // SimulateAssetBundleInEditor reads as false and ignores what is written to it.
  lua::ClassBuilder<AssetBundleManager>(s, "AssetBundleManager", "VOVudu.Manager")
      .StaticFunction("Initialize", [] { AssetBundleManager::Initialize(); })
      .StaticFunction("Initialize", [](const std::string& manifestName, bool useManifest) {
        AssetBundleManager::Initialize(manifestName, useManifest);
      })
      .StaticFunction("LoadAssetAsync", [](const std::string& bundle, const std::string& asset, int type, lua::LuaRef /*program*/,
                                           lua::LuaFunction f) {
        // The fourth argument from Lua is accepted and dropped, with nullptr passed on in its
        // place, so the result reaches only f. Scripts must still fill that position, because the
        // function is the fifth argument.
        AssetBundleManager::LoadAssetAsync(bundle, asset, static_cast<engine::AssetType>(type), nullptr, Wrap(std::move(f)));
      })
      .StaticFunction("LoadAllAssetAsync", [](const std::string& bundle, const std::string& asset, int type,
                                              lua::LuaRef /*program*/, lua::LuaFunction f) {
        // Same argument order as LoadAssetAsync. Whether f gets an array is decided in Wrap by the
        // isArray flag of the answer, not by this entry.
        AssetBundleManager::LoadAllAssetAsync(bundle, asset, static_cast<engine::AssetType>(type), nullptr, Wrap(std::move(f)));
      })
      .StaticFunction("LoadAsset", [](const std::string& bundle, const std::string& asset, int type) {
        return AssetBundleManager::LoadAsset(bundle, asset, static_cast<engine::AssetType>(type));
      })
      .StaticFunction("GetAssetBundle", [](const std::string& bundle) { return AssetBundleManager::GetAssetBundle(bundle); })
      .StaticFunction("UnloadAssetBundle", [](const std::string& bundle, bool isThorough) {
        AssetBundleManager::UnloadAssetBundle(bundle, isThorough);
      })
      .StaticFunction("SetDontUnloadList", [](std::vector<std::string> list) { AssetBundleManager::SetDontUnloadList(std::move(list)); })
      // nil clears the list.
      .StaticFunction("SetDontUnloadList", [](lua::LuaRef) { AssetBundleManager::SetDontUnloadList(std::nullopt); })
      .StaticFunction("GetAllDependencies", [](lua_State* L, const std::string& bundle) {
        // ToRef needs the Lua state to push the list; a nullopt answer reaches the script as an
        // empty reference, distinct from a bundle with an empty list.
        return ToRef(L, AssetBundleManager::GetAllDependencies(bundle));
      })
      .StaticFunction("GetAssetFullPath", [](const std::string& assetName, bool& isPersistent) {
        // isPersistent is an output here. LoadFileInternal and LoadFileAsyncInternal below take
        // such a flag as input, next to the path.
        return AssetBundleManager::GetAssetFullPath(assetName, isPersistent);
      })
      .StaticFunction("LoadFileInternal", [](const std::string& bundle, const std::string& path, bool isPersistent) {
        return AssetBundleManager::LoadFileInternal(bundle, path, isPersistent);
      })
      .StaticFunction("LoadFileAsyncInternal", [](const std::string& bundle, const std::string& path, bool isPersistent) {
        return AssetBundleManager::LoadFileAsyncInternal(bundle, path, isPersistent);
      })
      .StaticFunction("LoadDatasFromFile", [](lua_State* L, const std::string& path, const std::string& bundle) {
        // The path comes first and the bundle second, the reverse of LoadFileInternal. Without
        // data the script gets an empty reference.
        return ToRef(L, AssetBundleManager::LoadDatasFromFile(path, bundle));
      })
      .StaticFunction("DescyptLuaBytes", [](std::vector<uint8_t> data) { return AssetBundleManager::DescyptLuaBytes(data); })
      .StaticFunction("SpriteAtlasCallback", [](const std::string& tag, std::shared_ptr<engine::Asset> atlas) {
        AssetBundleManager::SpriteAtlasCallback(tag, atlas);
      })
      .StaticFunction("LoadRawAsset", [](const std::string&, int) { return std::shared_ptr<engine::Asset>(); })
      .StaticFunction("LoadRawAssetAsync", [](const std::string& bundle, int type, lua::LuaFunction f) {
        // There is no unused callback position here, so the function is the third argument.
        AssetBundleManager::LoadRawAssetAsync(bundle, static_cast<engine::AssetType>(type), Wrap(std::move(f)));
      })
      .StaticProperty("SimulateAssetBundleInEditor", [] { return false; }, [](bool) {})
      .StaticProperty("UseNewAssetBundleManager", &AssetBundleManager::UseNewAssetBundleManager)
      .StaticProperty("BlurCenterShader", blur.first, blur.second)
      .StaticProperty("ColorAdjustEffectShader", color.first, color.second)
      .StaticProperty("WaterWaveShader", water.first, water.second)
      .StaticProperty("HeightFogPresetShader", fogPreset.first, fogPreset.second)
      .StaticProperty("HeightFogGlobalShader", fogGlobal.first, fogGlobal.second)
      .StaticProperty("ShadowProjectorMaterial", shadow.first, shadow.second)
      .StaticProperty("Emoji", emoji.first, emoji.second);
}

// Constructed during static initialization, before main, so only the function is handed over here;
// the bindings are made when Register is called with a state. Nothing else refers to this object,
// so the file has to be linked in for its effect alone.
lua::Registrar registrar("AssetBundleManager", Register);

}  // namespace
