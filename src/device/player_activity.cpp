/*
 * Stands in for the activity by binding named Java methods to the object's public fields. Requests
 * are written into those fields and answers are read from them at call time, so tests can change
 * an answer after construction. Install publishes the activity through the player class, where
 * bridge callers find it.
 */
#include "device/player_activity.h"

#include <filesystem>

#include "device/clipboard.h"
#include "engine/application.h"

namespace device {

PlayerActivity::PlayerActivity(std::string dataFolder) : JavaObject(kClassName), dataFolder_(std::move(dataFolder)) {
  // Capturing this is sound because the function is stored in the object it points to. A null path
  // is recorded as "", while a missing argument raises a Java RuntimeException through the bridge.
  SetMethod("InstallAPK", [this](const JavaArgs& a) {
    installedPackages.push_back(a.at(0).As<std::string>());
    return JavaValue();
  });
  SetMethod("GetBattteryValue", [this](const JavaArgs&) { return JavaValue(battery); });
  SetMethod("RestartAPK", [this](const JavaArgs&) {
    ++restarts;
    // The application ends after this frame and is started again.
    engine::Application::Restart();
    return JavaValue();
  });
  SetMethod("TakePhoto", [this](const JavaArgs& a) {
    photoRequests.push_back(a.at(0).As<std::string>());
    // SendMessage only posts, so the callback arrives in a later frame, after TakePhoto has
    // returned.
    if (!photoAnswerObject.empty()) JavaRuntime::SendMessage(photoAnswerObject, "getPhoto_Callback", photoAnswer);
    return JavaValue();
  });
  SetMethod("CopyTextToClipboard", [](const JavaArgs& a) {
    Clipboard::Set(a.at(0).As<std::string>());
    return JavaValue();
  });
  // An override of 0 counts as set, so a test can play a full disk.
  SetMethod("GetSDCardFreeDiskSpace", [this](const JavaArgs&) { return JavaValue(sdCardFreeMegabytes.value_or(FreeMegabytes())); });
  SetMethod("GetRomFreeDiskSpace", [this](const JavaArgs&) { return JavaValue(romFreeMegabytes.value_or(FreeMegabytes())); });
  // Some fold checks need the activity (a context) passed in, as the phone's do.
  auto withContext = [this](bool PlayerActivity::*flag) {
    // The member pointer is kept rather than the flag's value, so each call sees the current
    // setting.
    return [this, flag](const JavaArgs& a) {
      // A null context raises IllegalArgumentException; an argument that is no object at all fails
      // earlier, in AsObject, with ClassCastException.
      if (a.size() != 1 || !a[0].AsObject()) {
        throw AndroidJavaException("java.lang.IllegalArgumentException", "a context is required");
      }
      return JavaValue(this->*flag);
    };
  };
  auto plain = [this](bool PlayerActivity::*flag) {
    return [this, flag](const JavaArgs&) { return JavaValue(this->*flag); };
  };
  SetMethod("isFoldable", withContext(&PlayerActivity::foldable));
  SetMethod("isOppoFold", plain(&PlayerActivity::oppoFold));
  SetMethod("isHuaweiFold", withContext(&PlayerActivity::huaweiFold));
  SetMethod("isHonorFold", withContext(&PlayerActivity::honorFold));
  SetMethod("isVivoFold", plain(&PlayerActivity::vivoFold));
  SetMethod("isXiaomiFold", plain(&PlayerActivity::xiaomiFold));
}

std::shared_ptr<PlayerActivity> PlayerActivity::Install(const std::string& dataFolder) {
  auto activity = std::make_shared<PlayerActivity>(dataFolder);
  auto player = std::make_shared<JavaClass>(kPlayerClassName);
  // The field shares ownership, so the activity lives on while the class is registered even if the
  // caller drops the result.
  player->SetStaticField("currentActivity", activity);
  JavaRuntime::RegisterClass(player);
  return activity;
}

int PlayerActivity::FreeMegabytes() const {
  std::error_code ec;
  std::filesystem::path p = dataFolder_.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(dataFolder_);
  // The folder may not exist yet; its nearest existing parent is on the same file system.
  while (!p.empty() && !std::filesystem::exists(p, ec) && p.has_parent_path() && p != p.parent_path()) p = p.parent_path();
  auto space = std::filesystem::space(p, ec);
  // The call to space resets ec when it succeeds, so errors from the parent search do not count
  // here.
  if (ec) return 0;
  auto mb = space.available / (1024 * 1024);
  // Clamped because the result is an int: 5 GiB gives 5120, and anything above 2147483647 MB
  // reports that maximum.
  return mb > 0x7fffffff ? 0x7fffffff : static_cast<int>(mb);
}

}  // namespace device
