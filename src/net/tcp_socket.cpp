/*
 * Wraps one TCP descriptor and an atomic flag that says whether the stream is usable.
 * ConnectWithin raises the flag, while an orderly close by the peer, a failed read or send,
 * Shutdown and Close lower it. Reads and sends pass per-call flags to avoid blocking, so the
 * descriptor's own mode matters only during the connect. A socket whose flag has fallen refuses
 * further sends.
 */
#include "net/tcp_socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Reads the current flags first so that only O_NONBLOCK changes and other status flags survive.
void SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) ThrowErrno("fcntl");
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  if (fcntl(fd, F_SETFL, flags) < 0) ThrowErrno("fcntl");
}

// Errors that mean "the attempt ended without a connection", as opposed to a misused socket.
bool IsUnreachable(int err) {
  return err == ECONNREFUSED || err == ETIMEDOUT || err == ENETUNREACH || err == EHOSTUNREACH ||
         err == ECONNRESET || err == ECONNABORTED;
}

}  // namespace

TcpSocket::TcpSocket(int family, int receiveBufferBytes) {
  fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd_ < 0) ThrowErrno("socket");
  int one = 1;
  if (setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) < 0 ||
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes) < 0) {
    // The error is saved first because close may overwrite errno. The descriptor must be closed
    // here, since a destructor does not run for an object whose constructor throws.
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    throw std::system_error(err, std::generic_category(), "setsockopt");
  }
}

TcpSocket::~TcpSocket() { Close(); }

TcpSocket::ConnectResult TcpSocket::ConnectWithin(const sockaddr* addr, socklen_t len, int timeoutMs) {
  if (fd_ < 0) throw std::system_error(EBADF, std::generic_category(), "connect");
  SetBlocking(fd_, false);
  int err = 0;
  if (::connect(fd_, addr, len) == 0) {
    err = 0;
  } else if (errno != EINPROGRESS) {
    err = errno;
    if (!IsUnreachable(err)) ThrowErrno("connect");
  } else {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd p{fd_, POLLOUT, 0};
    int r;
    for (;;) {
      // The remaining time is worked out anew after each interrupted poll, so signals cannot
      // stretch the wait: with 3000 ms and a signal after 1200 ms, the next poll gets 1800. The
      // clamp to 0 matters because a negative timeout would make poll wait forever.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      if (r >= 0 || errno != EINTR) break;
    }
    if (r < 0) ThrowErrno("poll");
    if (r == 0) {
      Close();
      return ConnectResult::TimedOut;
    }
    // Writability only says that the attempt has ended, not that it succeeded; SO_ERROR holds the
    // outcome, with 0 meaning connected.
    socklen_t elen = sizeof err;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &elen) < 0) ThrowErrno("getsockopt");
    if (err != 0 && !IsUnreachable(err)) throw std::system_error(err, std::generic_category(), "connect");
  }
  // A refused attempt also gets here: the descriptor stays open and blocking again, with the flag
  // still false.
  SetBlocking(fd_, true);
  if (err != 0) return ConnectResult::Refused;
  connected_.store(true, std::memory_order_release);
  return ConnectResult::Connected;
}

// A return of 0 has two meanings, which the caller tells apart with Connected(): still true means
// nothing has arrived yet, false means the peer has closed. n must be above 0, because a
// zero-length recv also returns 0 and would be taken for a close.
size_t TcpSocket::Receive(uint8_t* buffer, size_t n) {
  for (;;) {
    ssize_t r = ::recv(fd_, buffer, n, MSG_DONTWAIT);
    if (r > 0) return static_cast<size_t>(r);
    if (r == 0) {
      connected_.store(false, std::memory_order_release);
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    int err = errno;
    connected_.store(false, std::memory_order_release);
    throw std::system_error(err, std::generic_category(), "recv");
  }
}

void TcpSocket::SendAll(const uint8_t* data, size_t n, int timeoutMs) {
  auto fail = [this](int err) {
    connected_.store(false, std::memory_order_release);
    throw std::system_error(err, std::generic_category(), "send");
  };
  // A stream cut by an earlier failed or timed-out send takes no further bytes.
  if (!Connected()) fail(ENOTCONN);
  // The socket stays blocking for the connect's sake; each send here is non-blocking and the
  // waits in between share one deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  // A partial send moves the pointer on: if 600 of 1000 bytes are taken, the next pass offers the
  // remaining 400. The deadline is checked only when the kernel takes nothing, so even a timeout
  // of 0 sends what fits at once.
  while (n > 0) {
    ssize_t r = ::send(fd_, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r >= 0) {
      data += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) fail(errno);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) fail(ETIMEDOUT);
    // Poll's result needs no further handling: after a timeout or a socket error the loop tries
    // send again, and that call or the deadline check settles the matter.
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) fail(errno);
  }
}

// The descriptor stays open, so its number cannot be reused while a receive thread may still be
// calling recv on it.
void TcpSocket::Shutdown() {
  connected_.store(false, std::memory_order_release);
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::Close() {
  connected_.store(false, std::memory_order_release);
  if (fd_ >= 0) {
    ::close(fd_);
    // With -1 stored, a second Close, such as the destructor's, cannot close a number the system
    // has since given to something else.
    fd_ = -1;
  }
}
