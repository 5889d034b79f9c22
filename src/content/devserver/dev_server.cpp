#include "content/devserver/dev_server.h"

#include <chrono>

namespace devserver {

namespace {

// The listener's pool: every accepted connection is one task, so the tasks count the connections.
class CountingPool : public httplib::ThreadPool {
 public:
  CountingPool(size_t threads, std::shared_ptr<std::atomic<size_t>> count)
      : httplib::ThreadPool(threads), count_(std::move(count)) {}
  void enqueue(std::function<void()> fn) override {
    count_->fetch_add(1);
    httplib::ThreadPool::enqueue(std::move(fn));
  }

 private:
  std::shared_ptr<std::atomic<size_t>> count_;
};

}  // namespace

DevServer::DevServer() {
  server_.new_task_queue = [count = connections_] { return new CountingPool(CPPHTTPLIB_THREAD_POOL_COUNT, count); };
  server_.set_keep_alive_timeout(2);
  // A client may fetch thousands of files over one kept-alive connection.
  server_.set_keep_alive_max_count(100000);
  // Headers and body go out in separate writes: without this a kept-alive connection waits for the
  // client's delayed acknowledgement between them.
  server_.set_tcp_nodelay(true);
  server_.set_read_timeout(5, 0);
  server_.set_write_timeout(5, 0);
}

DevServer::~DevServer() { Stop(); }

bool DevServer::Bind(int port) {
  for (auto& s : services_) s->Mount(server_);
  if (port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    return port_ > 0;
  }
  if (!server_.bind_to_port("127.0.0.1", port)) return false;
  port_ = port;
  return true;
}

bool DevServer::Start(int port) {
  if (!Bind(port)) return false;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool DevServer::Run(int port) {
  if (!Bind(port)) return false;
  return server_.listen_after_bind();
}

void DevServer::Stop() {
  for (auto& s : services_) s->Stopping();
  if (thread_.joinable()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    thread_.join();
  } else {
    server_.stop();
  }
}

}  // namespace devserver
