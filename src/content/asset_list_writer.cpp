#include "content/asset_list_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "content/file_utils.h"

namespace VOVudu::Update {

namespace {

using Assets::Plugins::Code::FileUtils;

void SyncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;  // gone meanwhile: nothing of it to lose
  ::fsync(fd);
  ::close(fd);
}

// The files, then their folders (each once), so that both the bytes and the renames are on disk.
void SyncFiles(const std::vector<std::string>& files) {
  std::set<std::string> folders;
  for (const auto& f : files) {
    SyncPath(f, O_RDONLY);
    auto parent = std::filesystem::path(f).parent_path();
    folders.insert(parent.empty() ? "." : parent.string());
  }
  for (const auto& d : folders) SyncPath(d, O_RDONLY | O_DIRECTORY);
}

class Writer {
 public:
  static Writer& Get() {
    static Writer w;
    return w;
  }

  void Write(const std::string& path, std::string text, std::vector<std::string> syncFirst) {
    {
      std::lock_guard lock(mutex_);
      auto& job = jobs_[path];
      job.text = std::move(text);
      job.queued = true;
      for (auto& f : syncFirst) job.sync.push_back(std::move(f));
      if (!job.listed) {
        job.listed = true;
        order_.push_back(path);
      }
    }
    cv_.notify_all();
  }

  bool Wait(const std::string& path) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
      auto it = jobs_.find(path);
      return it == jobs_.end() || (!it->second.queued && !it->second.busy);
    });
    auto it = jobs_.find(path);
    return it == jobs_.end() || it->second.lastOk;
  }

 private:
  struct Job {
    std::string text;
    std::vector<std::string> sync;
    bool queued = false;  // a text waits
    bool listed = false;  // in order_
    bool busy = false;    // being written
    bool lastOk = true;
  };

  Writer() : thread_([this] { Loop(); }) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      cv_.wait(lock, [&] { return stop_ || !order_.empty(); });
      if (order_.empty()) return;  // stopping with nothing left to write
      const std::string path = std::move(order_.front());
      order_.pop_front();
      auto& job = jobs_[path];
      job.listed = false;
      std::string text = std::move(job.text);
      std::vector<std::string> sync = std::move(job.sync);
      job.text.clear();
      job.sync.clear();
      job.queued = false;
      job.busy = true;
      lock.unlock();
      SyncFiles(sync);
      const bool ok = FileUtils::WriteFile(path, text);
      lock.lock();
      auto& after = jobs_[path];
      after.busy = false;
      after.lastOk = ok;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable done_;
  std::map<std::string, Job> jobs_;
  std::deque<std::string> order_;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the rest exists
};

}  // namespace

void AssetListWriter::Write(const std::string& filePath, std::string text, std::vector<std::string> syncFirst) {
  Writer::Get().Write(filePath, std::move(text), std::move(syncFirst));
}

bool AssetListWriter::Wait(const std::string& filePath) { return Writer::Get().Wait(filePath); }

}  // namespace VOVudu::Update
