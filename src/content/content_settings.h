// The start-up values content delivery reads: the asset-name key, the byte offset, the verification
// mode, the name-map switches, the combined-client answer and the content folders. Start-up writes
// them on the main thread before any content is touched; pool threads only read them afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_setting.h"
#include "core/game_url.h"
#include "engine/application.h"
#include "engine/web_request.h"

namespace VOVudu::Update {

// Bounds of what the start-up road asks the servers for: every request ends, failed, once it
// passes its time or size, or crawls below the low-speed floor over the window.
struct ContentBounds {
  // Version records, patch version files and the failure report.
  int64_t requestTimeoutMs = 30000;
  // The asset lists and pack lists, which are large.
  int64_t listTimeoutMs = 300000;
  // One content file or patch archive (the low-speed floor ends a stalled one much sooner).
  int64_t fileTimeoutMs = 1800000;
  uint64_t maxVersionRecordBytes = 64u << 10;
  uint64_t maxPatchVersionBytes = 64u << 10;
  // Asset lists and pack lists.
  uint64_t maxListBytes = 256u << 20;
  uint64_t maxReportAnswerBytes = 64u << 10;
  // A listed size beyond this is no real file: the list entry is malformed.
  uint64_t maxListedFileBytes = 4ull << 30;
  int64_t lowSpeedBytesPerSecond = 256;
  int lowSpeedSeconds = 20;
};

struct ContentSettings {
  // The start-up records' fields, under the names content delivery reads them by: whatever start-up
  // or Lua writes there is what the next load sees.
  // Name scramble key of packaged bundles and of the name map; empty means no scramble.
  static inline std::string& assetNameKey = GameSetting::assetNameKey;
  // Byte offset added to packaged files by the packing tool; 0 means plain files.
  static inline uint8_t& EncryptOffset = GameSetting::EncryptOffset;
  // Bundles are loaded from the unscrambled bytes in memory instead of from a plain copy.
  static inline bool& isVerify = GameURL::isVerify;
  // The name map decides packaged names instead of the scramble.
  static inline bool& isUseRandomWord = GameSetting::isUseRandomWord;
  // Only the file part of an asset name is replaced by its scrambled form.
  static inline bool& isOnlyObfuAssetName = GameSetting::isOnlyObfuAssetName;
  // False on a combined client running a type other than its default (packaged lists do not apply);
  // start-up takes it from Utility once the launch flags are read.
  static inline bool isDefaultCombineClientType = true;

  static inline ContentBounds bounds;

  // The engine request limits for an answer of at most maxBytes within timeoutMs.
  static engine::WebRequest::Limits Limits(uint64_t maxBytes, int64_t timeoutMs) {
    return {timeoutMs, maxBytes, bounds.lowSpeedBytesPerSecond, bounds.lowSpeedSeconds};
  }

  // The combined-client type folder (type + "/") on a combined client, else empty.
  static inline std::string combineClientFolder;

  // The persistent content folder: persistent path + "/AssetBundles/Android/" + the type folder.
  static std::string PersistentRoot() {
    return engine::Application::persistentDataPath() + "/AssetBundles/Android/" + combineClientFolder;
  }
  // The packaged content folder as a web-request address: "jar:file://" + package + "!/assets/AssetBundles/Android/".
  static std::string PackageRootUrl() { return "jar:file://" + engine::Application::dataPath() + "!/assets/AssetBundles/Android/"; }
  // The packaged content folder in the form the bundle loader takes: package + "!assets/AssetBundles/Android/".
  static std::string PackageBundleRoot() { return engine::Application::dataPath() + "!assets/AssetBundles/Android/"; }
};

}  // namespace VOVudu::Update
