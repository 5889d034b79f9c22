// The game-centre bridge: a component Lua adds or finds on a scene object, over the engine's
// social-platform service (local user sign-in, the service's screens, score and achievement
// reports and loads). Results reach Lua through its callback slots. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

class GameCenterSDK : public engine::Component {
 public:
  using CallBackEvent = std::function<void(const std::string& str)>;
  using AchievementsLoadCallbackEvent = std::function<void(const std::vector<std::string>& achievements)>;
  using AchievementDesLoadCallbackEvent = std::function<void(const std::vector<std::string>& descriptions)>;

  // Fields, in declaration order.
  bool GameCenterState = false;
  CallBackEvent loginCallbackEvent, reportScoreCallBackEvent, reportProgressCallbackEvent;
  AchievementsLoadCallbackEvent achievementsLoadCallbackEvent;
  AchievementDesLoadCallbackEvent achievementsDesLoadCallbackEvent;

  void InitGameCenter();
  void ShowAchievementsUI();
  void ShowLeaderboardUI();
  void ReportScore(int64_t score, const std::string& rankName);
  void ReportProgress(float score, const std::string& rankName);
  void LoadAchievements();
  void LoadAchievementDes();

 private:
  engine::Handle<GameCenterSDK> Self();
};
