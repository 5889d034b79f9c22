#include "core/utility.h"

#include <nettle/md5.h>

#include "core/game_setting.h"

namespace VOVudu {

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

bool Utility::IsDefaultCombineClientType() {
  if (!GetIsCombineClient()) return true;
  return GetCombineClientType() == GameSetting::combineClientDefaultType;
}

std::string Utility::GetChannel() {
  if (GetIsCombineClient() && !IsDefaultCombineClientType()) return GameSetting::otherChannel;
  return GameSetting::channel;
}

std::string Utility::UserMd5(std::string_view text) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * MD5_DIGEST_SIZE);
  for (uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace VOVudu
