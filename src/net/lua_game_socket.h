// The client's one TCP connection to the game server. Lua connects, sends bodies with a command
// and receives every server frame through its message function, one at a time, on the main thread:
// a receive thread cuts the stream into frames and queues them, and `Client` pumps the queue once
// per frame (`updateMSG`). Results and failures reach Lua's error function as ErrorCode values.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/byte_buffer.h"
#include "net/frame_splitter.h"
#include "net/sequence_msg.h"
#include "net/tcp_socket.h"

// The address families Lua names, numbered as the platform's socket library numbers them.
enum class AddressFamily : int { InterNetwork = 2, InterNetworkV6 = 23 };

class LuaGameSocket {
 public:
  enum class ErrorCode : int {
    None = -1,
    ConnectSuccess = 0,
    ConnectFailed = 1,
    ConnectException = 2,
    ReceiveFailed = 6,
    ReceiveException = 7,
    ReceiveErrorCmd = 8,
    SendMessageFailed = 11,
    SendMessageException = 12,
    UpdateMsgOverFlow = 16,
    UpdateMsgOverFlow2 = 17,
  };

  using ErrorCallback = std::function<void(int code, const std::string& text)>;
  using MsgCallback = std::function<void(int cmd, const std::shared_ptr<ByteBuffer>& body)>;

  static constexpr int kReceiveHeaderLength = 7;
  static constexpr int kReadBufferBytes = 2048;
  static constexpr int kSocketReceiveBuffer = 16384;
  static constexpr int kConnectWaitMs = 3000;
  static constexpr int kReceiveSleepMs = 10;
  static constexpr double kPumpBudgetSeconds = 0.1;
  static constexpr uint16_t kNoRepeatCommand = 10000;
  static constexpr const char* kRepeatPreference = "RepeatSendSocketMessageTimes";

  // The process-wide connection, made on first call.
  static LuaGameSocket* GetInstance();

  // Tests make their own connections; the program uses GetInstance.
  LuaGameSocket();
  ~LuaGameSocket();
  LuaGameSocket(const LuaGameSocket&) = delete;
  LuaGameSocket& operator=(const LuaGameSocket&) = delete;

  void SetCallBackFunc(ErrorCallback errorFn, MsgCallback msgFn);
  // A new unconnected socket and empty partial-frame buffer. A running receive thread is stopped
  // first, so it never reads a released socket.
  void resetSocket(AddressFamily family);
  // Stops the receive thread, shuts a connected socket down and drops it. Safe at any time.
  void Closed();
  // Blocks for up to 3000 ms; reports 0, 1 or 2 through the error function before returning.
  void connect(const std::string& ip, int port);
  // Frames and sends the body (repeated per the repeat preference); reports 11 or 12 at once. A
  // send the server does not take within SendTimeoutMs reports 12 and leaves the socket
  // disconnected.
  void SendMessage(uint16_t cmd, const std::shared_ptr<ByteBuffer>& body);
  // The per-frame pump: the pending receive report, then queued frames for up to 0.1 s.
  void updateMSG();
  // Delivers a body given as hexadecimal text to the message function at once.
  void dispatchMsgByLua(int cmd, std::string_view hexText);
  bool isConnect() const;

  const std::string& ip() const { return _ip; }
  int port() const { return _port; }
  // The current socket, for tests that look at its state.
  const TcpSocket* socket() const { return clientSocket.get(); }

  int32_t debug_nohandler = 0;

  // The body of the message being delivered to Lua; empty between messages.
  static inline std::shared_ptr<ByteBuffer> NowBuff;
  // How many times a body is sent, read once from the preference store when the class is first used.
  static inline int _repeatMesTimes = 1;
  // The longest frame the receive side accepts; a longer length field ends the receive thread
  // with ReceiveException before anything of it is kept. Applies from the next connect.
  static inline uint64_t MaxFrameLength = FrameSplitter::kDefaultMaxFrameLength;

  // The longest a send may block the main thread waiting for the server to take its bytes.
  static inline int SendTimeoutMs = 5000;

  // The repeat count as the preference store holds it (1 when unset).
  static int ReadRepeatMesTimes();

 private:
  struct PendingReport {
    ErrorCode code;
    std::string text;
  };

  void Report(ErrorCode code, const std::string& text);
  void Post(ErrorCode code, std::string text);
  void SendBody(uint16_t cmd, ByteBuffer& body);
  void StopThread();
  void ReceiveLoop(std::stop_token stop, std::shared_ptr<TcpSocket> socket);

  std::shared_ptr<TcpSocket> clientSocket;
  std::vector<uint8_t> receiveBytes;
  FrameSplitter cacheBytes;
  SequenceMsg revList;
  std::jthread thread;
  std::shared_ptr<const ErrorCallback> errorcallBack;
  std::shared_ptr<const MsgCallback> msgCallBack;
  std::atomic<PendingReport*> nextFrame{nullptr};
  std::string _ip;
  int _port = 0;
};
