#include "device/bootstrap.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/log.h"

namespace device {

namespace fs = std::filesystem;

namespace {

struct State {
  std::string folder;
  std::string abi = "x86_64";
  std::function<std::string(const std::string&, const std::string&)> hook;
  std::string active;
};

State& S() {
  static State s;
  return s;
}

std::string StatePath() {
  const std::string& folder = S().folder.empty() ? engine::Application::persistentDataPath() : S().folder;
  return (fs::path(folder) / Bootstrap::kStateFileName).string();
}

bool HoldsLibrary(const std::string& dir) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(dir) / Bootstrap::kNewLibraryFileName, ec);
}

std::string Switch(const std::string& data_path, const std::string& apk_path) {
  const std::string state = StatePath();
  std::error_code ec;
  if (data_path.empty() && apk_path.empty()) {
    fs::remove(state, ec);
    return ec ? "cannot remove " + state + ": " + ec.message() : "";
  }
  if (data_path.empty() || data_path.back() == '/') return "bad data path: " + data_path;
  if (!fs::is_directory(data_path, ec)) return "no folder " + data_path;
  if (!HoldsLibrary(data_path)) return "no " + std::string(Bootstrap::kNewLibraryFileName) + " in " + data_path;
  const std::string temp = state + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << data_path << "\n" << apk_path << "\n";
    out.close();
    if (!out) return "cannot write " + temp;
  }
  fs::rename(temp, state, ec);
  return ec ? "cannot write " + state + ": " + ec.message() : "";
}

}  // namespace

void Bootstrap::SetStateFolder(std::string folder) { S().folder = std::move(folder); }

std::string Bootstrap::get_arch_abi() { return S().abi; }

void Bootstrap::SetArchAbi(std::string abi) { S().abi = std::move(abi); }

std::string Bootstrap::use_data_dir(const std::string& data_path, const std::string& apk_path) {
  if (S().hook) return S().hook(data_path, apk_path);
  return Switch(data_path, apk_path);
}

void Bootstrap::SetUseDataDirHook(std::function<std::string(const std::string&, const std::string&)> hook) {
  S().hook = std::move(hook);
}

void Bootstrap::Start(const std::string& stateFolder) {
  S().folder = stateFolder;
  S().active.clear();
  std::ifstream in(StatePath(), std::ios::binary);
  std::string dir;
  if (in) std::getline(in, dir);
  if (!dir.empty()) {
    if (HoldsLibrary(dir)) {
      S().active = dir;
    } else {
      engine::Log::Warning("bootstrap: " + dir + " holds no " + kNewLibraryFileName + "; using the packaged library");
    }
  }
  if (S().active.empty()) {
    engine::Log::Info(std::string("bootstrap: native library ") + kLibraryFileName + " (packaged), engine data " +
                      engine::Application::dataPath() + " (packaged)");
  } else {
    engine::Log::Info("bootstrap: native library " + activeLibraryPath() + ", engine data " +
                      (fs::path(S().active) / kDataFolderName).string());
  }
}

const std::string& Bootstrap::activeDataDir() { return S().active; }

std::string Bootstrap::activeLibraryPath() {
  if (S().active.empty()) return kLibraryFileName;
  return (fs::path(S().active) / kNewLibraryFileName).string();
}

void Bootstrap::Reset() { S() = State{}; }

}  // namespace device
