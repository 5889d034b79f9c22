// The event-bus keys the program itself uses; Lua shares the same integer space.
#pragma once

#include <cstdint>

enum class EventName : int32_t {
  SpriteAtlasCallback = -12,
  ParseCommandLineArgs = -11,
  LoadLoginViewComplete = -10,
  GameLoop = 3,
  GameLoopLaterUpdate = 4,
  LoginStart = 6,
  RequestDownloadAssetBundle = 799,
};
