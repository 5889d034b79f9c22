// HttpUtil downloading ten 20 MB files at once from a loopback server, beside the time its
// 50 ms pause per read alone requires, and the curl command fetching the same files.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/http_util.h"
#include "content/thread_pool.h"
#include "content/www_download_file.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"

namespace {

namespace fs = std::filesystem;
using Assets::Code::_Net::HttpUtil;

// Compares two ways of fetching ten files at once from an HTTP server that runs on a thread inside
// this process. Both benchmarks use the same server, started on first use, and save into their own
// emptied folder. The HttpUtil run is driven by stepping the player until every completion
// callback has arrived, and it times itself. The curl run starts one external command per pass and
// is measured by wall clock.
constexpr int kFiles = 10;
constexpr std::size_t kFileSize = 20u * 1024 * 1024;

class Server {
 public:
  Server() : body_(kFileSize, '\0') {
    uint32_t x = 12345;
    for (auto& c : body_) {
      x = x * 1664525u + 1013904223u;
      // The top byte is taken because the low bits of such a generator repeat after very short
      // periods.
      c = static_cast<char>(x >> 24);
    }
    // The number in the path is ignored: all URLs return the same body.
    server_.Get(R"(/f/(\d+))", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "application/octet-stream");
    });
    // Binding happens before the thread starts, so the port is already known when Url is first
    // called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    // The thread uses server_, so it must end before the members are destroyed; destroying a
    // joinable thread would also end the program.
    thread_.join();
  }
  std::string Url(int i) const { return "http://127.0.0.1:" + std::to_string(port_) + "/f/" + std::to_string(i); }

 private:
  std::string body_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

Server& SharedServer() {
  static Server s;
  return s;
}

// The process id keeps simultaneous runs apart, and removing the folder first means no earlier
// file is left in it.
fs::path Folder(const char* name) {
  fs::path p = fs::temp_directory_path() / ("qrva-bench-" + std::to_string(::getpid())) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void BM_HttpUtilTenFiles(benchmark::State& state) {
  Server& server = SharedServer();
  engine::Log::SetEnabled(false);  // the pool's lines are not what is measured
  engine::Player::Reset();
  engine::Log::SetMainThread();
  engine::GameObject::Create(Assets::Code::_Net::WwwDownLoadFile::ObjectName);
  Assets::Code::_Net::WwwDownLoadFile::Instance();
  fs::path dir = Folder("httputil");
  for (auto _ : state) {
    int done = 0, failed = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFiles; ++i) {
      // The callbacks capture local variables by reference and change plain ints without a lock.
      // They must therefore run on the thread that steps the player, and all before this pass
      // ends.
      HttpUtil::ThreadDownloadFile((dir / ("f" + std::to_string(i))).string(), server.Url(i), nullptr,
                                   [&](int32_t r) {
                                     ++done;
                                     failed += r != 0;
                                   });
    }
    // A failed download must also call back, since only the callbacks end this loop. The 2 ms
    // sleep bounds how finely the finish is seen.
    while (done < kFiles) {
      engine::Player::Step(0.016);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (failed) state.SkipWithError("a download failed");
  }
  // The pool gets up to 60 seconds to finish its work before the player is reset.
  qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60));
  engine::Player::Reset();
  engine::Log::SetEnabled(true);
  // What the pauses alone require: one 50 ms pause per read of at most one pooled buffer; the
  // files run at once, so the run takes at least as long as one file's pauses.
  double reads = std::ceil(static_cast<double>(kFileSize) / HttpUtil::buffSize.load());
  state.counters["pauses_alone_s"] = reads * 0.050;
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(kFiles * kFileSize) / (1024 * 1024),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(dir);
}
BENCHMARK(BM_HttpUtilTenFiles)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_CurlCommandTenFiles(benchmark::State& state) {
  Server& server = SharedServer();
  fs::path dir = Folder("curl");
  // --fail turns an HTTP error status into a non-zero exit code, which the check in the loop
  // relies on.
  std::string cmd = "curl --silent --no-progress-meter --show-error --fail --parallel --parallel-max 10";
  for (int i = 0; i < kFiles; ++i) cmd += " -o " + (dir / ("f" + std::to_string(i))).string() + " " + server.Url(i);
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(kFiles * kFileSize) / (1024 * 1024),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(dir);
}
// The transfer happens in a child process, whose CPU time is not this one's, so the rate has to
// use real time.
BENCHMARK(BM_CurlCommandTenFiles)->UseRealTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
