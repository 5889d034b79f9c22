// A scriptable game server on 127.0.0.1 for connection tests: it accepts clients on an ephemeral
// port, records every byte it receives, sends scripted bytes whole or cut at chosen points, and
// closes in order or abortively. Runs its own thread; every wait is bounded.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qrva::test {

using namespace std::chrono_literals;

// The IPv4 address 127.0.0.1:port.
sockaddr_in LoopbackAddress(uint16_t port);

class GameServer {
 public:
  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  uint16_t port() const { return port_; }

  // Waits until `count` clients have been accepted in all.
  bool WaitForClients(int count = 1, std::chrono::milliseconds timeout = 3s);
  int ClientCount() const;
  // Every byte received from every client, in arrival order.
  std::string Received() const;
  bool WaitForReceived(size_t bytes, std::chrono::milliseconds timeout = 3s);
  // Waits until the current client has closed its side (its stream ended).
  bool WaitForClientClosed(std::chrono::milliseconds timeout = 3s);

  // Sends to the current client in one call.
  void Send(std::string_view bytes);
  // Sends the bytes cut at the given offsets, pausing between the chunks so that the client reads
  // each chunk on its own.
  void SendSplit(std::string_view bytes, const std::vector<size_t>& cuts, std::chrono::milliseconds pause = 80ms);
  // Ends the current client's connection with a FIN, or with a reset (SO_LINGER 0).
  void CloseOrderly();
  void CloseAbortive();
  // Leaves received bytes in the kernel buffers until resumed, so the client's sends back up.
  void StopReading();
  void ResumeReading();

  // A server frame: 4-byte total length, 2-byte command, flag byte, body.
  static std::string Frame(uint16_t cmd, std::string_view body = {}, uint8_t flag = 0);
  // A frame header with any length field, followed by whatever bytes are given.
  static std::string RawFrame(uint32_t length, uint16_t cmd, std::string_view rest = {}, uint8_t flag = 0);
  // Bytes from hexadecimal text such as "00 0A FF".
  static std::string Hex(std::string_view text);
  // A loopback port that refuses connections (UnusedLocalPort: held, never listened on).
  static uint16_t UnusedPort();

 private:
  void Run();
  int CurrentClient() const;

  int listenFd_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<int> clients_;
  int current_ = -1;
  bool currentEnded_ = false;
  bool reading_ = true;
  bool stop_ = false;
  std::string received_;
  std::thread thread_;
};

// A loopback listener whose accept queue is full, so a further connect to it neither succeeds
// nor fails until it gives up: the stand-in for an unreachable server.
class StalledListener {
 public:
  StalledListener();
  ~StalledListener();
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;
  uint16_t port() const { return port_; }

 private:
  int listenFd_ = -1;
  std::vector<int> fillers_;
  uint16_t port_ = 0;
};

}  // namespace qrva::test
