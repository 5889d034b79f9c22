// Shared pieces of the download tests: a bounded wait loop and an engine world with the download
// service on "MainScritp", pumped by stepping frames.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "content/thread_pool.h"
#include "content/www_download_file.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"
#include "support/engine_reset.h"
#include "support/frames.h"

namespace qrva::test {

// Runs step every few milliseconds until done(); the time-out fails the test.
inline bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20),
                     std::source_location where = std::source_location::current()) {
  return StepUntil(step, done, timeout, std::chrono::milliseconds(5), where);
}

// A fresh world with the download service; waits for every pool item before tearing down.
class DownloadWorld {
 public:
  // With a persistent path, the engine's persistent folder is set before the service is made.
  explicit DownloadWorld(const std::string& persistentPath = {}) {
    ResetEngine();
    if (!persistentPath.empty()) engine::Application::SetPersistentDataPath(persistentPath);
    engine::GameObject::Create(Assets::Code::_Net::WwwDownLoadFile::ObjectName);
    service = Assets::Code::_Net::WwwDownLoadFile::Instance();
  }
  ~DownloadWorld() {
    qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20));
    ResetEngine();
  }
  void Frame() { engine::Player::Step(0.02); }
  bool FramesUntil(const std::function<bool()>& done, std::source_location where = std::source_location::current()) {
    return RunUntil([this] { Frame(); }, done, std::chrono::seconds(20), where);
  }

  Assets::Code::_Net::WwwDownLoadFile* service = nullptr;
};

}  // namespace qrva::test
