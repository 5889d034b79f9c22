#include "content/asset_list_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
      job.fromTable = false;
      Queue(path, job, std::move(syncFirst));
    }
    cv_.notify_all();
  }

  void Keep(const std::string& path, AssetInfoTable table) {
    std::lock_guard lock(mutex_);
    auto& job = jobs_[path];
    job.table = std::make_shared<AssetInfoTable>(std::move(table));
    job.changes.clear();
    job.dropTable = false;
  }

  void Apply(const std::string& path, std::vector<AssetUpdateInfo> changes, std::vector<std::string> syncFirst) {
    {
      std::lock_guard lock(mutex_);
      auto& job = jobs_[path];
      for (auto& c : changes) job.changes.push_back(std::move(c));
      job.text.clear();
      job.fromTable = true;
      Queue(path, job, std::move(syncFirst));
    }
    cv_.notify_all();
  }

  void Drop(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) return;
    if (it->second.queued || it->second.busy) {
      it->second.dropTable = true;  // the writes queued before still need it
    } else {
      it->second.table.reset();
      it->second.changes.clear();
    }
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
    // The writer's copy of the table and the changes not yet set into it; a queued write of
    // fromTable makes its text from them.
    std::shared_ptr<AssetInfoTable> table;
    std::vector<AssetUpdateInfo> changes;
    bool fromTable = false;
    bool dropTable = false;
    std::vector<std::string> sync;
    bool queued = false;  // a text waits
    bool listed = false;  // in order_
    bool busy = false;    // being written
    bool lastOk = true;
  };

  void Queue(const std::string& path, Job& job, std::vector<std::string> syncFirst) {
    job.queued = true;
    for (auto& f : syncFirst) job.sync.push_back(std::move(f));
    if (!job.listed) {
      job.listed = true;
      order_.push_back(path);
    }
  }

  // The text of a queued write that is made from the kept table: the changes set into the copy
  // first (off the lock; the copy is the writer's). None when there is no copy.
  static std::optional<std::string> TableText(const std::shared_ptr<AssetInfoTable>& table,
                                              const std::vector<AssetUpdateInfo>& changes) {
    if (!table) return std::nullopt;
    for (const auto& c : changes) table->Set(c);
    return SerializeAssetList(*table);
  }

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
      const bool fromTable = job.fromTable;
      std::shared_ptr<AssetInfoTable> table = job.table;
      std::vector<AssetUpdateInfo> changes = std::move(job.changes);
      job.text.clear();
      job.sync.clear();
      job.changes.clear();
      job.queued = false;
      job.busy = true;
      lock.unlock();
      std::optional<std::string> made;
      if (fromTable || !changes.empty()) made = TableText(table, changes);
      SyncFiles(sync);
      const bool ok = fromTable ? made && FileUtils::WriteFile(path, *made) : FileUtils::WriteFile(path, text);
      lock.lock();
      auto& after = jobs_[path];
      after.busy = false;
      after.lastOk = ok;
      if (after.dropTable && !after.queued) {
        after.table.reset();
        after.changes.clear();
        after.dropTable = false;
      }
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

void AssetListWriter::Keep(const std::string& filePath, AssetInfoTable table) {
  Writer::Get().Keep(filePath, std::move(table));
}

void AssetListWriter::Apply(const std::string& filePath, std::vector<AssetUpdateInfo> changes,
                            std::vector<std::string> syncFirst) {
  Writer::Get().Apply(filePath, std::move(changes), std::move(syncFirst));
}

void AssetListWriter::Drop(const std::string& filePath) { Writer::Get().Drop(filePath); }

bool AssetListWriter::Wait(const std::string& filePath) { return Writer::Get().Wait(filePath); }

bool AssetListWriter::Busy(const std::string& filePath) { return Writer::Get().Busy(filePath); }

}  // namespace VOVudu::Update
