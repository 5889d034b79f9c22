/*
 * Plays the server side of connection tests over plain POSIX sockets. Run(), on the server's own
 * thread, accepts clients and reads from the newest one, while the test thread sends and closes on
 * that client's descriptor directly. The client list, the flags and the received bytes are shared
 * under mutex_, and cv_ wakes the waiting test when Run() changes them. StalledListener has no
 * thread: it only keeps an accept queue full.
 */
#include "support/game_server.h"

#include "support/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace qrva::test {
namespace {

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
// caller owns the returned descriptor.
int ListenOnLoopback(int backlog, uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("socket");
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a = LoopbackAddress(0);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) Fail("bind");
  if (::listen(fd, backlog) < 0) Fail("listen");
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// send may accept only part of the bytes, so the loop continues with the rest. MSG_NOSIGNAL turns
// a connection closed by the peer into an exception, where SIGPIPE would end the test process.
void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t r = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail("send");
    }
    bytes.remove_prefix(static_cast<size_t>(r));
  }
}

}  // namespace

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

GameServer::GameServer() {
  // Listening starts before the thread does, so port() is valid at once and a client can connect
  // before the first accept.
  listenFd_ = ListenOnLoopback(8, port_);
  thread_ = std::thread([this] { Run(); });
}

GameServer::~GameServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The descriptors are closed only after the join, since Run() may still be polling them. Entries
  // of -1 were already closed by CloseAbortive().
  thread_.join();
  for (int fd : clients_)
    if (fd >= 0) ::close(fd);
  ::close(listenFd_);
}

void GameServer::Run() {
  std::vector<char> buf(65536);
  for (;;) {
    int client;
    bool reading;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      // An ended client is left out of the poll. Its stream would stay readable for ever and keep
      // the loop spinning.
      client = currentEnded_ ? -1 : current_;
      reading = reading_;
    }
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {client, POLLIN, 0}};
    int n = (client >= 0 && reading) ? 2 : 1;
    // The 10 ms limit bounds how long a change of stop_ or reading_ goes unnoticed.
    if (::poll(fds, static_cast<nfds_t>(n), 10) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        std::lock_guard lock(mutex_);
        clients_.push_back(fd);
        // A new client takes over as the current one. The earlier descriptor stays open until the
        // destructor but is no longer read.
        current_ = fd;
        currentEnded_ = false;
        cv_.notify_all();
      }
    }
    if (n == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t r = ::recv(client, buf.data(), buf.size(), MSG_DONTWAIT);
      std::lock_guard lock(mutex_);
      if (client != current_) continue;
      if (r > 0) received_.append(buf.data(), static_cast<size_t>(r));
      else if (r == 0 || (errno != EAGAIN && errno != EINTR)) currentEnded_ = true;
      cv_.notify_all();
    }
  }
}

bool GameServer::WaitForClients(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Closed clients still count, because their entries become -1 and are not removed.
  return cv_.wait_for(lock, timeout, [&] { return static_cast<int>(clients_.size()) >= count; });
}

int GameServer::ClientCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(clients_.size());
}

std::string GameServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool GameServer::WaitForReceived(size_t bytes, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, timeout, [&] { return received_.size() >= bytes; });
}

bool GameServer::WaitForClientClosed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // This also holds after CloseAbortive(), which sets currentEnded_ itself. The next accepted
  // client clears it.
  return cv_.wait_for(lock, timeout, [&] { return current_ >= 0 && currentEnded_; });
}

int GameServer::CurrentClient() const {
  std::lock_guard lock(mutex_);
  // Accepting happens on the other thread, so a test should wait for the client before it sends or
  // closes.
  if (current_ < 0) throw std::logic_error("GameServer: no client connected");
  return current_;
}

void GameServer::Send(std::string_view bytes) { SendAll(CurrentClient(), bytes); }

// The cuts are offsets from the start and must ascend within the text: {3, 7} on ten bytes sends
// 0-3, 3-7 and 7-10.
void GameServer::SendSplit(std::string_view bytes, const std::vector<size_t>& cuts, std::chrono::milliseconds pause) {
  size_t at = 0;
  for (size_t cut : cuts) {
    Send(bytes.substr(at, cut - at));
    at = cut;
    std::this_thread::sleep_for(pause);
  }
  Send(bytes.substr(at));
}

void GameServer::CloseOrderly() {
  // Only the sending half is shut down. The descriptor stays open, and Run() goes on recording
  // what the client still sends.
  int fd = CurrentClient();
  ::shutdown(fd, SHUT_WR);
}

void GameServer::CloseAbortive() {
  int fd = CurrentClient();
  // Lingering for zero seconds makes close drop the connection with a reset instead of a FIN.
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  std::lock_guard lock(mutex_);
  ::close(fd);
  // The entry becomes -1 so that the destructor does not close a number the system may have given
  // out again.
  for (int& c : clients_)
    if (c == fd) c = -1;
  currentEnded_ = true;
}

void GameServer::StopReading() {
  std::lock_guard lock(mutex_);
  reading_ = false;
}

void GameServer::ResumeReading() {
  std::lock_guard lock(mutex_);
  reading_ = true;
}

std::string GameServer::Frame(uint16_t cmd, std::string_view body, uint8_t flag) {
  // The length counts the 7 header bytes (4 + 2 + 1) as well, so a 3-byte body gives 10.
  return RawFrame(static_cast<uint32_t>(7 + body.size()), cmd, body, flag);
}

std::string GameServer::RawFrame(uint32_t length, uint16_t cmd, std::string_view rest, uint8_t flag) {
  std::string f;
  // Numbers go out high byte first: a length of 10 becomes 00 00 00 0A. The length is not compared
  // with `rest`, so a frame can claim more or less than it holds.
  f += static_cast<char>(length >> 24);
  f += static_cast<char>(length >> 16);
  f += static_cast<char>(length >> 8);
  f += static_cast<char>(length);
  f += static_cast<char>(cmd >> 8);
  f += static_cast<char>(cmd);
  f += static_cast<char>(flag);
  f.append(rest);
  return f;
}

std::string GameServer::Hex(std::string_view text) {
  std::string out, digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Digits are read in pairs once the spaces are gone; an odd last digit is ignored.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

uint16_t GameServer::UnusedPort() { return static_cast<uint16_t>(UnusedLocalPort()); }

StalledListener::StalledListener() {
  // With a backlog of 0 the kernel queues one connection; once it is queued and never accepted,
  // further handshakes are dropped and the connecting side waits.
  listenFd_ = ListenOnLoopback(0, port_);
  sockaddr_in a = LoopbackAddress(port_);
  for (int i = 0; i < 2; ++i) {
    // Non-blocking sockets let connect return at once, even for the connection that is never
    // completed.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) Fail("socket");
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers_.push_back(fd);
  }
  // Gives the handshakes time to fill the queue before a test connects.
  std::this_thread::sleep_for(50ms);
}

StalledListener::~StalledListener() {
  for (int fd : fillers_) ::close(fd);
  ::close(listenFd_);
}

}  // namespace qrva::test
