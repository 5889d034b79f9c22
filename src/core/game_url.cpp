#include "core/game_url.h"

void GameURL::Reset() {
  data = nullptr;
  pcData = nullptr;
  getURL = "https://init.qrva.invalid/?s=game/index/init";
  getINITIP = "https://init.qrva.invalid/?s=game/index/init";
  gameId = "1001";
  getURL2 = "http://dev.qrva.invalid/tspw/API/?game/init";
  inNet = "http://dev.qrva.invalid/";
  inApk = "http://dev.qrva.invalid/tspw_develop.apk";
  outNet = "http://test.qrva.invalid/";
  outApk = "http://test.qrva.invalid/tspw_develop.apk";
  outNet_wd = "http://wd.qrva.invalid/";
  outApk_wd = "http://wd.qrva.invalid/tspw_wd.apk";
  outNet_wd2 = "http://wd2.qrva.invalid/";
  outApk_wd2 = "http://wd2.qrva.invalid/tspw_wd.apk";
  cdn = "http://dev.qrva.invalid/cdn/";
  apk = "https://www.qrva.invalid/tspw_online.apk";
  phpLossURL = "https://central.qrva.invalid/API2/?s=game/index/loss";
  getVerifyInit.clear();
  isVerify = false;
}

const GameURL::Json& GameURL::Data() {
  if (syncFromLua) syncFromLua(data);
  return data;
}

const GameURL::Json& GameURL::PcData() {
  if (syncFromLua) syncFromLua(pcData);
  return pcData;
}
