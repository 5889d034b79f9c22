// The updater's desktop-build functions: finding and ending other processes of this executable.
// Offered for desktop builds; start-up does not call them.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/update_manager.h"
#include "core/game_url.h"
#include "engine/log.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;

namespace {

// Other processes whose executable is this one.
std::vector<pid_t> OtherProcessesOfThisExecutable() {
  std::vector<pid_t> out;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return out;
  const pid_t me = getpid();
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid == me) continue;
    std::error_code e2;
    if (fs::read_symlink(entry.path() / "exe", e2) == self && !e2) out.push_back(pid);
  }
  return out;
}

}  // namespace

bool UpdateManager::PCCheckIsMultiOpen() {
  int winGameSDKType = 0;
  std::string commandlineArgs;
  if (!Launcher.desktopLaunch || !Launcher.desktopLaunch(winGameSDKType, commandlineArgs)) return false;
  if (winGameSDKType != 0) return false;
  const auto& pcData = GameURL::PcData();
  if (!pcData.is_object() || pcData.value("sdkType", std::string()) != "vorel") return false;
  try {
    const auto args = nlohmann::json::parse(commandlineArgs);
    if (args.is_object() && args.value("isAssistantLogin", std::string()) == "1") return false;
  } catch (const std::exception& e) {
    engine::Log::Info(std::string("error:  ") + e.what());
  }
  return !OtherProcessesOfThisExecutable().empty();
}

void UpdateManager::KillOtherGameProcess() {
  for (pid_t pid : OtherProcessesOfThisExecutable()) kill(pid, SIGKILL);
}

}  // namespace VOVudu::Update
