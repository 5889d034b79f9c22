// The process-wide server addresses and the two parsed start-up documents (the init answer's "data"
// and the whole build settings file). Filled at start-up, then read and changed by Lua. Main thread.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class GameURL {
 public:
  using Json = nlohmann::ordered_json;

  // The init answer's "data" object (null until an answer with a login address is taken).
  static inline Json data;
  // The whole parsed build settings file (null until it is read).
  static inline Json pcData;

  // Hosts of the compiled-in addresses are placeholders; the packaged build settings and the init
  // answer replace the ones start-up uses.
  static inline std::string getURL = "https://init.qrva.invalid/?s=game/index/init";
  static inline std::string getINITIP = "https://init.qrva.invalid/?s=game/index/init";
  static inline std::string gameId = "1001";
  static inline std::string getURL2 = "http://dev.qrva.invalid/tspw/API/?game/init";
  static inline std::string inNet = "http://dev.qrva.invalid/";
  static inline std::string inApk = "http://dev.qrva.invalid/tspw_develop.apk";
  static inline std::string outNet = "http://test.qrva.invalid/";
  static inline std::string outApk = "http://test.qrva.invalid/tspw_develop.apk";
  static inline std::string outNet_wd = "http://wd.qrva.invalid/";
  static inline std::string outApk_wd = "http://wd.qrva.invalid/tspw_wd.apk";
  static inline std::string outNet_wd2 = "http://wd2.qrva.invalid/";
  static inline std::string outApk_wd2 = "http://wd2.qrva.invalid/tspw_wd.apk";
  static inline std::string cdn = "http://dev.qrva.invalid/cdn/";
  static inline std::string apk = "https://www.qrva.invalid/tspw_online.apk";
  static inline std::string phpLossURL = "https://central.qrva.invalid/API2/?s=game/index/loss";
  static inline std::string getVerifyInit;
  static inline bool isVerify = false;

  // Puts every field back to its compiled-in default.
  static void Reset();

  // The two documents as C++ reads them once Lua runs: Lua holds each as one table, and fields it
  // wrote into that table are copied back first. Main thread.
  static const Json& Data();
  static const Json& PcData();
  // Set by the Lua face: copies Lua's table of the document back into it (nothing when Lua holds
  // none, or when C++ has replaced the document since).
  static inline void (*syncFromLua)(Json& doc) = nullptr;
};
