/*
 * Serves a framed TCP protocol on a loopback port, apart from the HTTP listener. The constructor
 * opens the socket and starts Run, which accepts clients and gives each a thread; there Serve
 * reads a frame, notes its command and passes the body to Handle, which sends one reply. Client
 * threads share the command list and the chat counter under a mutex, while the connection list
 * belongs to the accepting thread. Reads and accepts poll in short slices, so the flag that Stop
 * sets is noticed soon.
 */
#include "content/devserver/game_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace devserver {

namespace {

// Reads of the message body codec over a received body.
class BodyReader {
 public:
  explicit BodyReader(std::string b) : b_(std::move(b)) {}
  // Big-endian: bytes 01 02 read with n = 2 give 258. Too few bytes left gives nothing and leaves
  // the position where it was. n may be at most 8.
  std::optional<uint64_t> Number(size_t n) {
    if (pos_ + n > b_.size()) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b_[pos_ + i]);
    pos_ += n;
    return v;
  }
  std::optional<std::string> String() {
    auto n = Number(2);
    if (!n || pos_ + *n > b_.size()) return std::nullopt;
    std::string s = b_.substr(pos_, *n);
    pos_ += *n;
    return s;
  }

 private:
  std::string b_;
  size_t pos_ = 0;
};

class BodyWriter {
 public:
  BodyWriter& Number(uint64_t v, size_t n) {
    for (size_t i = n; i-- > 0;) s_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  // Echoed text fits the 2-byte length: a client frame of at most 65536 bytes leaves 65528 for a
  // chat string.
  BodyWriter& String(const std::string& v) {
    Number(v.size(), 2);
    s_ += v;
    return *this;
  }
  const std::string& bytes() const { return s_; }

 private:
  std::string s_;
};

// Waits up to the time-out for the socket to become readable; false on time-out or stop.
bool WaitReadable(int fd, const std::atomic<bool>& stop, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!stop.load()) {
    pollfd p{fd, POLLIN, 0};
    // Slices of 50 ms let a stop be noticed well before the time-out. A closed connection also
    // counts as readable; recv then returns 0 and ReadExact fails.
    int r = ::poll(&p, 1, 50);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return false;
}

// Reads exactly n bytes; a client silent for 30 s is dropped.
bool ReadExact(int fd, char* out, size_t n, const std::atomic<bool>& stop) {
  size_t got = 0;
  while (got < n) {
    // The 30 s start afresh after each piece received.
    if (!WaitReadable(fd, stop, std::chrono::seconds(30))) return false;
    ssize_t r = ::recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL, sending to a client that has gone could raise SIGPIPE and end the
    // process.
    ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

bool SendFrame(int fd, uint16_t cmd, const std::string& body) {
  BodyWriter w;
  // 7 is the header itself: 4 length, 2 command and 1 flag bytes. A pong with a 16-byte body has
  // length 23.
  w.Number(7 + body.size(), 4).Number(cmd, 2).Number(0, 1);
  return SendAll(fd, w.bytes() + body);
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Say(const std::string& line) { devserver::Say("gameserver", line); }

}  // namespace

GameService::GameService(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return;
  }
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Run(); });
}

GameService::~GameService() { Stop(); }

void GameService::Stop() {
  stop_ = true;
  // Run polls listenFd_, so it must have ended before the descriptor is closed. A second call,
  // from the destructor after Stopping, finds nothing left to do.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::vector<uint16_t> GameService::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void GameService::Run() {
  while (!stop_.load()) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    Reap(false);
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    Say("client connected");
    // The flag lives apart from the vector, whose elements move when it grows. It is set last,
    // after the close, so Reap joins a thread with almost nothing left to run.
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([this, fd, done] {
                              Serve(fd);
                              ::close(fd);
                              Say("client gone");
                              done->store(true);
                            }),
                            done});
  }
  Reap(true);
}

void GameService::Reap(bool all) {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (all || it->done->load()) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void GameService::Serve(int fd) {
  while (!stop_.load()) {
    char header[6];
    if (!ReadExact(fd, header, sizeof header, stop_)) return;
    BodyReader h(std::string(header, sizeof header));
    uint32_t length = static_cast<uint32_t>(*h.Number(4));
    uint16_t cmd = static_cast<uint16_t>(*h.Number(2));
    // Checked before the subtraction and the allocation: length counts the header, so 6 means an
    // empty body and less would wrap round to a huge size.
    if (length < sizeof header || length > kMaxFrameLength) {
      static const char* kHex = "0123456789abcdef";
      std::string hex;
      for (unsigned char c : header) hex += std::string{kHex[c >> 4], kHex[c & 15], ' '};
      Say("bad frame length " + std::to_string(length) + " (header " + hex + "), closing");
      return;
    }
    std::string body(length - sizeof header, '\0');
    if (!body.empty() && !ReadExact(fd, body.data(), body.size(), stop_)) return;
    {
      // Noted before the answer, so once a client has its reply the command is already in
      // Commands().
      std::lock_guard lock(mutex_);
      commands_.push_back(cmd);
    }
    if (!Handle(fd, cmd, body)) return;
  }
}

bool GameService::Handle(int fd, uint16_t cmd, const std::string& body) {
  BodyReader in(body);
  switch (cmd) {
    case 1001: {
      auto account = in.String();
      auto token = in.String();
      // The dev server checks only that a token came with the login; the token is never printed.
      bool ok = account && token && !account->empty() && !token->empty();
      Say("1001 login account=" + account.value_or("?") + (ok ? " -> 2001 ok, role 7" : " -> 2001 refused"));
      BodyWriter out;
      // Account "Bob" gives 0, 7, "Hero_Bob", 12: 4 + 4 + (2 + 8) + 2 = 20 bytes. A refusal sends
      // the same fields as 1, 0, "", 0, and the connection stays open.
      out.Number(ok ? 0 : 1, 4).Number(ok ? 7 : 0, 4).String(ok ? "Hero_" + *account : "").Number(ok ? 12 : 0, 2);
      return SendFrame(fd, 2001, out.bytes());
    }
    case 1002: {
      std::string text = in.String().value_or("");
      int seq = 0;
      {
        std::lock_guard lock(mutex_);
        seq = ++seq_;
      }
      Say("1002 chat \"" + text + "\" -> 2002 #" + std::to_string(seq));
      BodyWriter out;
      out.Number(static_cast<uint32_t>(seq), 4).String(text);
      return SendFrame(fd, 2002, out.bytes());
    }
    case 1003: {
      uint64_t clientTime = in.Number(8).value_or(0);
      Say("1003 ping -> 2003 pong");
      BodyWriter out;
      out.Number(clientTime, 8).Number(static_cast<uint64_t>(NowMs()), 8);
      return SendFrame(fd, 2003, out.bytes());
    }
    case 1004:
      Say("1004 logout -> 2004, closing");
      SendFrame(fd, 2004, {});
      return false;
    default: {
      Say("unknown command " + std::to_string(cmd) + " -> 2999");
      BodyWriter out;
      out.Number(cmd, 2);
      return SendFrame(fd, 2999, out.bytes());
    }
  }
}

}  // namespace devserver
