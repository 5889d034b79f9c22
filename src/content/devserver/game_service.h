// The dev server's game server: a TCP listener on 127.0.0.1 that speaks the game's frame format
// (client frames: 4-byte big-endian total length, 2-byte command, body; server frames add a flag
// byte after the command) with a small demo protocol. The service's thread accepts; each client is
// served on a thread of its own, so an idle or half-sent client never holds up another. Every
// wait is bounded so that Stop returns promptly.
//
// Demo protocol (bodies in the message body codec: big-endian numbers, strings as a 2-byte length
// and the bytes):
//   1001 login   {account s, token s}  -> 2001 {code i (0 ok, 1 refused), roleId i, name s, level t}
//   1002 chat    {text s}              -> 2002 {seq i, text s}   (the text echoed, numbered)
//   1003 ping    {clientTime l}        -> 2003 {clientTime l, serverTime l}
//   1004 logout  {}                    -> 2004 {} and the server closes the connection
//   any other command                  -> 2999 {cmd t}
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content/devserver/dev_server.h"

namespace devserver {

class GameService : public Service {
 public:
  static constexpr uint32_t kMaxFrameLength = 64 * 1024;

  // port 0: a free one. Listening starts in the constructor, so the address is known before the
  // HTTP listener (whose init answer hands it out) starts.
  explicit GameService(int port = 0);
  ~GameService() override;

  bool listening() const { return listenFd_ >= 0; }
  int port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  void Mount(httplib::Server&) override {}
  void Stopping() override { Stop(); }
  void Stop();

  // Commands received, in order (tests).
  std::vector<uint16_t> Commands() const;

 private:
  void Run();
  void Serve(int fd);
  // Ends the connection threads that have finished (all of them when `all`).
  void Reap(bool all);
  // Answers one client frame; false ends the connection.
  bool Handle(int fd, uint16_t cmd, const std::string& body);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Connection> connections_;  // the accepting thread's own
  mutable std::mutex mutex_;
  std::vector<uint16_t> commands_;
  int seq_ = 0;
};

}  // namespace devserver
