#include "platform/game_center_sdk.h"

#include "device/social_platform.h"

namespace {
device::SocialPlatform& Social() { return device::SocialPlatform::Get(); }

template <class F, class... A>
void Fire(const F& slot, const A&... args) {
  if (slot) slot(args...);
}
}  // namespace

// Answers arrive in a later frame; one for a component destroyed meanwhile is dropped.
engine::Handle<GameCenterSDK> GameCenterSDK::Self() {
  return engine::Handle<GameCenterSDK>(std::static_pointer_cast<GameCenterSDK>(shared_from_this()));
}

void GameCenterSDK::InitGameCenter() {
  Social().Authenticate([self = Self()](bool success) {
    auto* me = self.get();
    if (!me) return;
    me->GameCenterState = success;
    if (success) {
      const auto& user = Social().localUser;
      Fire(me->loginCallbackEvent,
           "0," + user.id + "," + (user.underage ? "True" : "False") + "," + user.userName);
    } else {
      Fire(me->loginCallbackEvent, std::string("1,101,登录失败"));
    }
  });
}

void GameCenterSDK::ShowAchievementsUI() { Social().ShowAchievementsUI(); }
void GameCenterSDK::ShowLeaderboardUI() { Social().ShowLeaderboardUI(); }

void GameCenterSDK::ReportScore(int64_t score, const std::string& rankName) {
  if (!Social().localUser.authenticated) {
    Fire(reportScoreCallBackEvent, std::string("0"));
    return;
  }
  Social().ReportScore(score, rankName, [self = Self()](bool success) {
    if (auto* me = self.get()) Fire(me->reportScoreCallBackEvent, std::string(success ? "1" : "0"));
  });
}

void GameCenterSDK::ReportProgress(float score, const std::string& rankName) {
  if (!Social().localUser.authenticated) {
    Fire(reportProgressCallbackEvent, std::string("0"));
    return;
  }
  Social().ReportProgress(rankName, score, [self = Self()](bool success) {
    if (auto* me = self.get()) Fire(me->reportProgressCallbackEvent, std::string(success ? "1" : "0"));
  });
}

void GameCenterSDK::LoadAchievements() {
  Social().LoadAchievements([self = Self()](const std::vector<device::SocialAchievement>& list) {
    auto* me = self.get();
    if (!me) return;
    std::vector<std::string> texts;
    for (const auto& a : list) texts.push_back(a.ToString());
    Fire(me->achievementsLoadCallbackEvent, texts);
  });
}

void GameCenterSDK::LoadAchievementDes() {
  Social().LoadAchievementDescriptions([self = Self()](const std::vector<device::SocialAchievementDescription>& list) {
    auto* me = self.get();
    if (!me) return;
    std::vector<std::string> texts;
    for (const auto& d : list) texts.push_back(d.ToString());
    Fire(me->achievementsDesLoadCallbackEvent, texts);
  });
}
