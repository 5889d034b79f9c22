// The static utility facade that Lua calls for what is slow or awkward through the engine objects
// one by one (transforms by plain numbers, layout, UI events and looks, models, navigation, files,
// asset versions, ciphers, web requests), and that content delivery calls for its MD5 lookups.
// Main thread, except GetAssetMD5 (also the download pool threads).
//
// The operations are grouped; each group has its own source file (lua_utils_<group>.cpp) and its
// own Lua face (lua_utils_<group>_lua.cpp), all registering into the one class table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Camera;
class Shader;
class WebRequest;
class WWW;
}  // namespace engine

namespace Assets::Code::_Manager {

class LuaUtils {
 public:
  // ---- State shared by the operations; lives for the process (lua_utils.cpp).
  // The camera of the UI layer (set by Init) and the world camera (Init, ChangeSceneComplete).
  static engine::Handle<engine::Camera> UICamera;
  static engine::Handle<engine::Camera> MainCamera;
  // The last camera rotation handed over by the follow camera, and the flag that Lua clears.
  static glm::vec3 changeCameraRotate;
  static bool isChangeCameraRotate;
  // The shader "Custom/Object_Alpha", looked up by Init.
  static std::shared_ptr<engine::Shader> _objectAlphaShader;

  // ---- Scene and global state.

  // ---- Transforms.

  // ---- Layout.

  // ---- UI events.

  // ---- Hit tests.

  // ---- UI look.

  // ---- Models and materials.

  // ---- Navigation.

  // ---- Files.
  // Paths are file-system paths as Lua gives them. The three writes go through path + "_Temp",
  // flushed and renamed over the target (its folder made when missing), so a failed write leaves
  // the old file as it was and no "_Temp" behind.
  static bool FileExists(const std::string& path);
  // The whole text (without a UTF-8 byte-order mark), or "" when no file is there. A read error is raised.
  static std::string ReadFileText(const std::string& path);
  // The packaged text resource at path, between two engine log lines; a missing one is raised.
  static std::string ReadFileTextByResources(const std::string& path);
  // Nothing for an empty path or text; a failed write is logged (not as an error), never raised.
  static void WriteFileText(const std::string& path, const std::string& text);
  // False for an empty path or missing data, and for a failed write ("FileUtils.WriteFile is Error : "
  // and why, not as an error); empty data writes an empty file.
  static bool WriteFile(const std::string& filePath, const std::optional<std::string>& data);
  // As WriteFile; a failed write is logged as an error: path + ", FileWriteBytes error : " + why.
  static bool FileWriteBytes(const std::string& path, const std::optional<std::string>& bytes);
  // When path is a file: replaces newPath (when there) with it; nothing otherwise, nor when both
  // name the same file. Errors are raised.
  static void MoveFile(const std::string& path, const std::string& newPath);
  // Deletes the file when there is one. Errors are raised.
  static void DeleteFile(const std::string& path);
  // Deletes the folder with everything under it; a failure is swallowed without a log line.
  static void DeleteDirectory(const std::string& dirPath);

  // ---- Asset versions and the in-game asset list.
  // 32 lower-case hexadecimal digits; "" when no file exists at the path. A read error is raised.
  // Shares no state between calls.
  static std::string GetAssetMD5(const std::string& assetName);
  // The name lower-cased unless it is "AssetBundles" in any case, looked up in the packaged MD5 table.
  static std::optional<std::string> ChangeAssetPath(std::string_view name);
  // The updater's server version record: its VersionCode (raised when there is no updater or no
  // record yet) and its PackInfo (none then).
  static std::string GetVersionCode();
  static std::optional<std::string> GetPackInfo();
  // The updater's content server root; raised when there is no updater.
  static std::string GetCdnUrl();
  // "" for an empty name; else the file name without folder and extension, scrambled with the
  // asset-name key as packaged files are named.
  static std::optional<std::string> GetStreamingAssetObfuName(const std::string& assetName);
  // The in-game download service's asset list and file reader, the service found or added on its
  // object on each call (raised when that object is missing). The readers' callback receives the
  // text in a later frame: ReadFile reads a path or address as given, ReadPackFile a packaged file
  // under its scrambled name and bytes.
  static void UpdateAssetInfos(const std::string& assetName, bool isEnd, const std::string& md5, const std::string& size);
  static void SetLocalAssetInfos();
  static void WriteAssetInfoImmediately(bool isForce);
  static void SetWriteAssetInfoSizeLimit(float limitSize);
  static void SetWriteAssetInfoCount(int32_t count);
  static void ReadFile(const std::string& path, std::function<void(const std::string& text)> callback);
  static void ReadPackFile(const std::string& path, std::function<void(const std::string& text)> callback);
  static void ClearServerAssetInfoFile();

  // ---- Text, cipher and web.
  // UTF-8 decoding and encoding; ill-formed parts become U+FFFD.
  static std::string BytesToStr(std::string_view bytes);
  static std::string StrToBytes(std::string_view str);
  // Base64 to text in the named code page (StringEncrypt's conversion).
  static std::string Base64Decode(std::string_view info, std::string_view code_type);
  // DES-CBC with PKCS7 padding over the UTF-8 bytes, as standard Base64. The key's ASCII bytes (one
  // "?" for each UTF-16 unit of a character outside ASCII) are both the key and the IV. None when
  // str or key is empty; a key that is not 8 bytes, a text that is not Base64, or a cipher text that
  // is not whole blocks with valid padding is raised.
  static std::optional<std::string> EncryptStr(std::string_view str, std::string_view key);
  static std::optional<std::string> DecryptStr(std::string_view str, std::string_view key);
  // A POST of data's bytes to url with the header pair list "name,value,name,value" (empty: no
  // headers). None for an odd number of pieces; a name given twice (in any case) or one the web
  // request refuses (empty, or holding ":", CR, LF or NUL, or a value holding CR, LF or NUL) is
  // raised. The download object starts at once; the web request is returned unsent.
  static std::shared_ptr<engine::WWW> GetWWWObj(const std::string& url, const std::string& data, const std::string& headers);
  static std::shared_ptr<engine::WebRequest> GetEngineWebRequestObj(const std::string& url, const std::string& data,
                                                                    const std::string& headers);
};

}  // namespace Assets::Code::_Manager
