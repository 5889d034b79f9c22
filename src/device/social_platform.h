// The engine's social-platform service (local user, leaderboards, achievements), stood in: every
// answer comes on the main thread in a later frame, as the service's do. Tests set the answers and
// read what was reported. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace device {

struct SocialAchievement {
  std::string id;
  double percentCompleted = 0;
  bool completed = false;
  bool hidden = false;
  // The service's text form of an achievement.
  std::string ToString() const;
};

struct SocialAchievementDescription {
  std::string id, title, achievedDescription, unachievedDescription;
  bool hidden = false;
  int points = 0;
  std::string ToString() const;
};

class SocialPlatform {
 public:
  struct LocalUser {
    std::string id, userName;
    bool underage = false;
    bool authenticated = false;
  };

  // The one service of the process.
  static SocialPlatform& Get();
  // Back to the defaults below, with nothing recorded.
  void Reset();

  // The local user as the service knows it; authenticated once an authentication succeeded.
  LocalUser localUser;

  // Scripted answers. By default the player signs in as the user below and every report succeeds.
  bool authenticateSucceeds = true;
  std::string userId = "G:1000001", userName = "Player";
  bool userUnderage = false;
  bool reportSucceeds = true;
  std::vector<SocialAchievement> achievements;
  std::vector<SocialAchievementDescription> descriptions;

  // What the game asked for.
  int achievementsUIShown = 0, leaderboardUIShown = 0;
  struct ScoreReport {
    int64_t score;
    std::string board;
  };
  struct ProgressReport {
    double progress;
    std::string achievement;
  };
  std::vector<ScoreReport> scores;
  std::vector<ProgressReport> progress;

  void Authenticate(std::function<void(bool success)> done);
  void ReportScore(int64_t score, const std::string& board, std::function<void(bool success)> done);
  void ReportProgress(const std::string& achievement, double value, std::function<void(bool success)> done);
  void LoadAchievements(std::function<void(const std::vector<SocialAchievement>&)> done);
  void LoadAchievementDescriptions(std::function<void(const std::vector<SocialAchievementDescription>&)> done);
  void ShowAchievementsUI() { ++achievementsUIShown; }
  void ShowLeaderboardUI() { ++leaderboardUIShown; }
};

}  // namespace device
