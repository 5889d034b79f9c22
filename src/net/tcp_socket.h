// The stream socket under the game-server connection: connect with a bounded wait, reads of what
// is available that never block, whole sends bounded in time, shutdown. The main thread
// connects, sends and closes; the receive thread reads. Closing is only done with no reader left.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class TcpSocket {
 public:
  enum class ConnectResult { Connected, Refused, TimedOut };

  // A new stream socket of the family (AF_INET or AF_INET6) with Nagle's algorithm off and the
  // given receive buffer. Throws std::system_error.
  TcpSocket(int family, int receiveBufferBytes);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Connects, waiting at most timeoutMs. A timed-out attempt closes the socket, so a late success
  // cannot leave a connection behind. Throws std::system_error for errors other than the peer
  // being unreachable or refusing.
  ConnectResult ConnectWithin(const sockaddr* addr, socklen_t len, int timeoutMs);

  // Whether the last operation left the socket connected: false before a connect, after the peer
  // closed, after a failed read or send, and after Shutdown or Close.
  bool Connected() const { return connected_.load(std::memory_order_acquire); }
  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Reads at most n of the bytes available now, without blocking. Returns 0 when none are there;
  // marks the socket disconnected when the peer has closed in order (and returns 0). Throws
  // std::system_error on a socket error, after marking the socket disconnected.
  size_t Receive(uint8_t* buffer, size_t n);
  // Sends every byte, looping over partial sends, waiting at most timeoutMs in all for the peer to
  // take them; never raises SIGPIPE. A send that fails or runs out of time throws
  // std::system_error (ETIMEDOUT for the time limit) after marking the socket disconnected: part
  // of the bytes may have gone out, so the stream can no longer be trusted. A socket that is not
  // connected sends nothing and throws (ENOTCONN).
  void SendAll(const uint8_t* data, size_t n, int timeoutMs);
  // Shuts both directions down; errors ignored.
  void Shutdown();
  void Close();

 private:
  int fd_ = -1;
  std::atomic<bool> connected_{false};
};
