/*
 * Scripted answers to social-service requests, served from one shared object. Score and progress
 * reports are recorded at the moment of the call, while each answer is posted to the main thread
 * and reads the scripted fields only when it runs. So a test may still change an answer between
 * the request and the frame that delivers it.
 */
#include "device/social_platform.h"

#include <sstream>

#include "engine/main_thread.h"

namespace device {

// Flags are written as True or False and the number with the stream's six significant digits: id
// "a" at 50 percent gives "a - 50 - False - False", and 33.333333 prints as 33.3333.
std::string SocialAchievement::ToString() const {
  std::ostringstream out;
  out << id << " - " << percentCompleted << " - " << (completed ? "True" : "False") << " - "
      << (hidden ? "True" : "False");
  return out.str();
}

std::string SocialAchievementDescription::ToString() const {
  std::ostringstream out;
  out << id << " - " << title << " - " << achievedDescription << " - " << unachievedDescription << " - " << points
      << " - " << (hidden ? "True" : "False");
  return out.str();
}

SocialPlatform& SocialPlatform::Get() {
  static SocialPlatform s;
  return s;
}

// Replaces the contents, not the object, so references from Get and the pointers held by posted
// answers stay valid; an answer still pending then sees the defaults.
void SocialPlatform::Reset() { *this = SocialPlatform(); }

void SocialPlatform::Authenticate(std::function<void(bool)> done) {
  engine::MainThread::Post([this, done = std::move(done)] {
    if (authenticateSucceeds) {
      // Set before done runs, so the callback already finds the signed-in user.
      localUser = {userId, userName, userUnderage, true};
    } else {
      // Only the flag is cleared; an id and name from an earlier sign-in remain.
      localUser.authenticated = false;
    }
    if (done) done(authenticateSucceeds);
  });
}

void SocialPlatform::ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) {
  scores.push_back({score, board});
  engine::MainThread::Post([this, done = std::move(done)] {
    if (done) done(reportSucceeds);
  });
}

void SocialPlatform::ReportProgress(const std::string& achievement, double value, std::function<void(bool)> done) {
  progress.push_back({value, achievement});
  engine::MainThread::Post([this, done = std::move(done)] {
    if (done) done(reportSucceeds);
  });
}

void SocialPlatform::LoadAchievements(std::function<void(const std::vector<SocialAchievement>&)> done) {
  engine::MainThread::Post([this, done = std::move(done)] {
    // Passes the live list by reference; a callback that keeps it must copy.
    if (done) done(achievements);
  });
}

void SocialPlatform::LoadAchievementDescriptions(
    std::function<void(const std::vector<SocialAchievementDescription>&)> done) {
  engine::MainThread::Post([this, done = std::move(done)] {
    if (done) done(descriptions);
  });
}

}  // namespace device
