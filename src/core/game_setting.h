// The process-wide build and run-time switches. Filled at start-up (compiled-in defaults, the start-up
// component's scene values, the launch flags, the build settings, the SDK start, the init answer) and
// from then on by Lua. Main thread only; content threads read it only after start-up wrote it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

class GameSetting {
 public:
  static inline int Develop = 0;
  static inline std::string DevelopEnv = "dev";
  static inline std::string version = "public";
  static inline std::string OS = "Android";
  static inline std::string type = "basesdk";
  static inline std::string language = "QRVA";
  static inline std::string channel = "vorel_bqor";
  static inline std::string name = "石桥晚灯";
  static inline int versionCode = 28;
  static inline std::string bundleId = "com.vorel.tspw";
  static inline std::string region = "china";
  static inline std::string assetNameKey;
  static inline uint8_t EncryptOffset = 0;
  static inline std::string verifyDate = "2018-01-01";
  static inline int verifyTotalHour = 168;
  // The loading view's background picture once it has loaded, for Lua.
  static inline std::shared_ptr<engine::Texture> loadingTexture;
  static inline bool isMicroend = false;
  static inline bool isPublishEXE = false;
  static inline bool isUpdate = true;
  static inline bool showLog = true;
  static inline bool showFPS = true;
  static inline bool showReporter = true;
  static inline bool payOpenUrl = false;
  static inline bool isOnlyObfuAssetName = false;
  static inline bool loadUWAPlugin = false;
  static inline bool isChangeAssetRoot = false;
  static inline bool isFullPack = false;
  static inline bool showUserCenter = false;
  static inline bool showVideo = true;
  static inline bool isUseRandomWord = false;
  static inline bool isGameLuaSDK = false;
  static inline bool isUseAPM = false;
  static inline bool isNewGVoice = false;
  static inline bool isUseRopeGame = false;
  static inline bool isSmallPackage = false;
  static inline bool isNormalSmallPackage = false;
  static inline bool isH5SmallPackage = false;
  static inline bool unUseMatch = true;
  static inline bool openFixedUpdate = false;
  static inline bool isUseLoadingMatch = false;
  static inline bool isCombineClient = false;
  static inline std::string otherChannel;
  static inline std::string combineClientDefaultType = "4";

  // Puts every field back to its compiled-in default (a fresh start; tests use it).
  static void Reset();
};
