#include "content/asset_list_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Files are opened in groups of this many at a time (each group's descriptors stay open until its
// syncs are done).
constexpr size_t kSyncGroup = 256;
// A group's syncs run on this many threads at once: the file system commits syncs that wait at the
// same time together, where one after the other each waits for a commit of its own.
constexpr size_t kSyncThreads = 4;

void SyncFd(int fd) {
  ::fsync(fd);
  ::close(fd);
}

void SyncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd >= 0) SyncFd(fd);  // gone meanwhile: nothing of it to lose
}

void SyncAll(const std::vector<int>& fds) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < fds.size();) SyncFd(fds[i]);
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < std::min(kSyncThreads, fds.size()); ++i) helpers.emplace_back(work);
  work();
  for (auto& h : helpers) h.join();
}

// The files, then their folders (each once), so that both the bytes and the renames are on disk.
// The writeback of a whole group is started before the first sync waits, so the syncs that follow
// mostly find their bytes written and their journal commit done by an earlier one.
void SyncFiles(const std::vector<std::string>& files) {
  std::set<std::string> folders;
  std::vector<int> group;
  for (size_t at = 0; at < files.size(); at += kSyncGroup) {
    group.clear();
    for (size_t i = at; i < std::min(files.size(), at + kSyncGroup); ++i) {
      const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
      group.push_back(fd);
      auto parent = std::filesystem::path(files[i]).parent_path();
      folders.insert(parent.empty() ? "." : parent.string());
    }
    SyncAll(group);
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

  bool Busy(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(path);
    return it != jobs_.end() && (it->second.queued || it->second.busy);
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

bool AssetListWriter::Busy(const std::string& filePath) { return Writer::Get().Busy(filePath); }

}  // namespace VOVudu::Update
