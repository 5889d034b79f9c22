// WwwDownLoadFile: text files for Lua, from the package (unscrambled) or from an address.
#include <vector>

#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/load_file_android_java_bridge.h"
#include "content/string_encrypt.h"
#include "content/www_download_file.h"
#include "engine/log.h"
#include "engine/web_request.h"

namespace Assets::Code::_Net {

using VOVudu::Update::ContentSettings;

void WwwDownLoadFile::LoadFile(const std::string& path, TextCallback callback, bool isDecode) {
  StartCoroutine(_LoadFile(path, std::move(callback), isDecode));
}

engine::Routine WwwDownLoadFile::_LoadFile(std::string path, TextCallback callback, bool isDecode) {
  if (!ContentSettings::isDefaultCombineClientType) {
    co_await engine::NextFrame{};
    if (callback) callback("");
    co_return;
  }
  std::string url;
  if (isDecode) {
    std::string name = path;
    if (!ContentSettings::assetNameKey.empty()) {
      if (auto md5 = VOVudu::Update::AssetLoadManagerPlugins::ChangeAssetPath(path)) {
        if (auto scrambled = Assets::Plugins::Scripts::StringEncrypt::Encrypt(*md5, ContentSettings::assetNameKey)) {
          name = *scrambled;
        }
      }
    }
    url = GetBasePath(AssetSource::StreamingAssets, name);
  } else {
    // Taken as given: the persistent folder's name has capitals, and a case-sensitive file
    // system would not find it lower-cased.
    url = path;
  }
  auto request = engine::WebRequest::Get(url);
  co_await request->SendWebRequest();
  if (request->error().empty()) {
    const std::string& data = request->downloadHandler()->data();
    if (isDecode) {
      std::vector<uint8_t> bytes(data.begin(), data.end());
      LoadFileAndroidJavaBridge::DecryptBytes(bytes, ContentSettings::EncryptOffset);
      LoadFileAndroidJavaBridge::WriteFile(path, bytes);
      if (callback) callback(std::string(bytes.begin(), bytes.end()));
    } else if (callback) {
      callback(data);
    }
  } else {
    engine::Log::Error(path + " : " + request->error());
  }
  request->Dispose();
}

}  // namespace Assets::Code::_Net
