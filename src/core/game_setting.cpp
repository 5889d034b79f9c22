/*
 * Assigns every static setting its default again, leaving nothing from an earlier run in the
 * process.
 */
#include "core/game_setting.h"

// These values repeat the initialisers in the header, so a changed default or a new field must be
// entered in both places. Resetting loadingTexture only gives up this reference; the picture lives
// on while others hold it.
void GameSetting::Reset() {
  Develop = 0;
  DevelopEnv = "dev";
  version = "public";
  OS = "Android";
  type = "basesdk";
  language = "QRVA";
  channel = "vorel_bqor";
  name = "石桥晚灯";
  versionCode = 28;
  bundleId = "com.vorel.tspw";
  region = "china";
  assetNameKey.clear();
  EncryptOffset = 0;
  verifyDate = "2018-01-01";
  verifyTotalHour = 168;
  loadingTexture.reset();
  isMicroend = false;
  isPublishEXE = false;
  isUpdate = true;
  showLog = true;
  showFPS = true;
  showReporter = true;
  payOpenUrl = false;
  isOnlyObfuAssetName = false;
  loadUWAPlugin = false;
  isChangeAssetRoot = false;
  isFullPack = false;
  showUserCenter = false;
  showVideo = true;
  isUseRandomWord = false;
  isGameLuaSDK = false;
  isUseAPM = false;
  isNewGVoice = false;
  isUseRopeGame = false;
  isSmallPackage = false;
  isNormalSmallPackage = false;
  isH5SmallPackage = false;
  unUseMatch = true;
  openFixedUpdate = false;
  isUseLoadingMatch = false;
  isCombineClient = false;
  otherChannel.clear();
  combineClientDefaultType = "4";
}
