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

namespace qrva::test {

// Runs step every few milliseconds until done() or the time runs out; returns done().
inline bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A fresh world with the download service; waits for every pool item before tearing down.
class DownloadWorld {
 public:
  // With a persistent path, the engine's persistent folder is set before the service is made.
  explicit DownloadWorld(const std::string& persistentPath = {}) {
    engine::Player::Reset();
    engine::Log::SetMainThread();
    if (!persistentPath.empty()) engine::Application::SetPersistentDataPath(persistentPath);
    engine::GameObject::Create(Assets::Code::_Net::WwwDownLoadFile::ObjectName);
    service = Assets::Code::_Net::WwwDownLoadFile::Instance();
  }
  ~DownloadWorld() {
    qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20));
    engine::Player::Reset();
  }
  void Frame() { engine::Player::Step(0.02); }
  bool FramesUntil(const std::function<bool()>& done) {
    return RunUntil([this] { Frame(); }, done);
  }

  Assets::Code::_Net::WwwDownLoadFile* service = nullptr;
};

}  // namespace qrva::test
