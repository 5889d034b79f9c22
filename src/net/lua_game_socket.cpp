/*
 * Runs one game connection: connect opens the socket and starts a receive thread, which cuts the
 * stream into frames and queues them in revList. The caller of updateMSG drains that queue and
 * runs the message function, so received messages are not handled on the receive thread. Errors
 * found by that thread travel through nextFrame, an atomic slot for a single report, while connect
 * and SendMessage report directly. The thread uses cacheBytes and receiveBytes without a lock, so
 * it has to be joined before either is replaced.
 */
#include "net/lua_game_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "core/debuger.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "net/byte_array_helper.h"

namespace {

// The pump's budget is measured on the monotonic clock: the engine's real time only moves between
// frames under a test clock, and would never end a pump.
double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", s);
  return buf;
}

// Accepts numeric addresses only, no host names. The IPv6 attempt serves just to give a more exact
// error text.
sockaddr_in ParseIPv4Endpoint(const std::string& ip, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  if (inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) {
    in6_addr v6;
    if (inet_pton(AF_INET6, ip.c_str(), &v6) == 1)
      throw std::invalid_argument("The address " + ip + " is not an IPv4 address.");
    throw std::invalid_argument("Not a numeric IP address: " + ip);
  }
  if (port < 0 || port > 65535) throw std::out_of_range("The port " + std::to_string(port) + " is out of range.");
  // The port goes in network byte order: 80 is stored as the bytes 00 50.
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

// Sets the current body for the length of one message callback; clears it however the call ends.
class NowBuffScope {
 public:
  explicit NowBuffScope(const std::shared_ptr<ByteBuffer>& body) { LuaGameSocket::NowBuff = body; }
  ~NowBuffScope() { LuaGameSocket::NowBuff.reset(); }
  NowBuffScope(const NowBuffScope&) = delete;
  NowBuffScope& operator=(const NowBuffScope&) = delete;
};

// The repeat count is a static shared by all instances, so it is loaded once, by the first
// constructor to run.
std::once_flag g_repeatLoaded;

}  // namespace

int LuaGameSocket::ReadRepeatMesTimes() { return engine::Prefs::GetInt(kRepeatPreference, 1); }

LuaGameSocket* LuaGameSocket::GetInstance() {
  // Never destroyed: the Lua functions it may hold must not outlive the Lua state at exit.
  static LuaGameSocket* instance = [] {
    auto* s = new LuaGameSocket();
    engine::Log::Info("_repeatMesTimes = " + std::to_string(_repeatMesTimes));
    return s;
  }();
  return instance;
}

LuaGameSocket::LuaGameSocket() : cacheBytes(MaxFrameLength) {
  std::call_once(g_repeatLoaded, [] { _repeatMesTimes = ReadRepeatMesTimes(); });
  resetSocket(AddressFamily::InterNetwork);
}

// The thread is joined first, so it can post nothing more; then a report nobody took is freed.
LuaGameSocket::~LuaGameSocket() {
  Closed();
  delete nextFrame.exchange(nullptr, std::memory_order_acquire);
}

// An empty function is stored as null, which the callers test before calling. Holding the
// functions by shared pointer lets a running call keep its own while new ones are set.
void LuaGameSocket::SetCallBackFunc(ErrorCallback errorFn, MsgCallback msgFn) {
  errorcallBack = errorFn ? std::make_shared<const ErrorCallback>(std::move(errorFn)) : nullptr;
  msgCallBack = msgFn ? std::make_shared<const MsgCallback>(std::move(msgFn)) : nullptr;
}

// Blocks until the receive loop leaves its current pass, so it must not be called on the receive
// thread, which cannot join itself.
void LuaGameSocket::StopThread() {
  if (thread.joinable()) {
    thread.request_stop();
    thread.join();
  }
}

// The family is checked before anything changes, so an unsupported one leaves the running
// connection alone. The new splitter also drops a half-received frame, whose bytes would corrupt
// the next stream.
void LuaGameSocket::resetSocket(AddressFamily family) {
  int af;
  switch (family) {
    case AddressFamily::InterNetwork: af = AF_INET; break;
    case AddressFamily::InterNetworkV6: af = AF_INET6; break;
    default: throw std::invalid_argument("resetSocket: unsupported address family " + std::to_string(static_cast<int>(family)));
  }
  StopThread();
  clientSocket = std::make_shared<TcpSocket>(af, kSocketReceiveBuffer);
  cacheBytes = FrameSplitter(MaxFrameLength);
  receiveBytes.assign(kReadBufferBytes, 0);
}

void LuaGameSocket::Closed() {
  StopThread();
  if (clientSocket && clientSocket->Connected()) {
    clientSocket->Shutdown();
    clientSocket->Close();
  }
  clientSocket.reset();
}

bool LuaGameSocket::isConnect() const { return clientSocket && clientSocket->Connected(); }

void LuaGameSocket::Report(ErrorCode code, const std::string& text) {
  auto fn = errorcallBack;  // the callback may replace the functions while it runs
  if (!fn) throw std::logic_error("LuaGameSocket: no error function is set (report " + std::to_string(static_cast<int>(code)) + ")");
  (*fn)(static_cast<int>(code), text);
}

// The release side of the exchange makes the report's fields visible to the thread that takes it;
// the acquire side makes a replaced report's fields visible here before it is deleted.
void LuaGameSocket::Post(ErrorCode code, std::string text) {
  // A later report replaces one the pump has not taken yet; the replaced one is ours to free.
  delete nextFrame.exchange(new PendingReport{code, std::move(text)}, std::memory_order_acq_rel);
}

void LuaGameSocket::connect(const std::string& ip, int port) {
  ErrorCode result;
  std::string text;
  try {
    // Closing joins the old thread before the queue is cleared; the other way round, it could
    // still add messages of the previous connection.
    Closed();
    revList.Clear();
    _ip = ip;
    _port = port;
    Debuger::Log("connect socket:" + ip + ";" + std::to_string(port));
    sockaddr_in endpoint = ParseIPv4Endpoint(ip, port);
    resetSocket(AddressFamily::InterNetwork);
    Debuger::Log("connectStart:" + SecondsText(engine::Time::realtimeSinceStartup()));
    auto r = clientSocket->ConnectWithin(reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint, kConnectWaitMs);
    Debuger::Log(std::string("connectCallback:") + (clientSocket->Connected() ? "True" : "False"));
    if (r == TcpSocket::ConnectResult::Connected && clientSocket->Connected()) {
      Debuger::Log("connectSuccess:" + SecondsText(engine::Time::realtimeSinceStartup()));
      // The thread holds its own reference to the socket, but uses this object through a plain
      // pointer, so the object must outlive it; the destructor's join ensures that.
      thread = std::jthread([this, s = clientSocket](std::stop_token st) { ReceiveLoop(st, s); });
      result = ErrorCode::ConnectSuccess;
    } else {
      result = ErrorCode::ConnectFailed;
    }
  } catch (const std::exception& e) {
    result = ErrorCode::ConnectException;
    text = e.what();
  }
  // Called outside the try block, so an exception thrown by the error function reaches the caller
  // and is not reported as a connect failure.
  Report(result, text);
}

void LuaGameSocket::SendMessage(uint16_t cmd, const std::shared_ptr<ByteBuffer>& body) {
  if (!clientSocket || !clientSocket->Connected()) {
    if (body) body->Close();
    Report(ErrorCode::SendMessageFailed, "");
    return;
  }
  // A position still at 6 means no field was written, so a frame of the 6 header bytes alone is
  // sent from a temporary body.
  if (!body || body->GetSize() == ByteBuffer::kHeaderRoom) {
    ByteBuffer headerOnly;
    SendBody(cmd, headerOnly);
  } else if (_repeatMesTimes == 1 || cmd == kNoRepeatCommand) {
    SendBody(cmd, *body);
  } else {
    for (int i = 0; i < _repeatMesTimes; ++i) {
      // SendBody closes the body it is given, so each round needs a copy. The copies share one
      // storage, and each writes the same header over the same bytes.
      ByteBuffer copy(body.get());
      SendBody(cmd, copy);
    }
  }
}

// With one int written, length is 10; the header then becomes 00 00 00 0A plus the command, 03 E8
// for 1000, and 10 bytes are sent.
void LuaGameSocket::SendBody(uint16_t cmd, ByteBuffer& body) {
  // Taken before the seek, which would make GetSize return 0.
  const int length = body.GetSize();
  body.Seek(0, 0);
  body.WriteInt(length);
  body.WriteUShort(cmd);
  // The shared storage must be fetched before Close, after which the body no longer gives it out.
  auto bytes = body.GetStorage();
  body.Close();
  try {
    // A forward seek with no write after it can leave the position beyond the storage; the send
    // would then read past the array.
    if (static_cast<size_t>(length) > bytes->size())
      throw std::out_of_range("frame length " + std::to_string(length) + " passes the body's " +
                              std::to_string(bytes->size()) + " stored bytes");
    clientSocket->SendAll(bytes->data(), static_cast<size_t>(length), SendTimeoutMs);
  } catch (const std::exception& e) {
    Debuger::Log("reset connect=" + std::to_string(length));
    Report(ErrorCode::SendMessageException, e.what());
  }
}

namespace {

// Turns the splitter's frames into queued messages and its command errors into reports.
class QueueingListener : public FrameSplitter::Listener {
 public:
  QueueingListener(SequenceMsg& queue, std::function<void(uint16_t)> onErrorCmd)
      : queue_(queue), onErrorCmd_(std::move(onErrorCmd)) {}
  // The body is copied because the span points into the splitter's buffer, which is reused after
  // the call. A frame without a body leaves the buffer null, and the message function receives
  // that null.
  void OnFrame(uint16_t cmd, std::span<const uint8_t> body) override {
    MsgObject m;
    m.cmd = cmd;
    if (!body.empty()) m.buffer = std::make_shared<ByteBuffer>(std::vector<uint8_t>(body.begin(), body.end()));
    queue_.Add(std::move(m));
  }
  void OnErrorCmd(uint16_t cmd) override { onErrorCmd_(cmd); }

 private:
  SequenceMsg& queue_;
  std::function<void(uint16_t)> onErrorCmd_;
};

}  // namespace

// Ends on a stop request, a lost connection or an exception, including a FrameError from the
// splitter; frames cut before that error are already queued. A requested stop is checked before
// posting, so a deliberate close is not reported as a failure.
void LuaGameSocket::ReceiveLoop(std::stop_token stop, std::shared_ptr<TcpSocket> socket) {
  QueueingListener listener(revList, [this](uint16_t cmd) { Post(ErrorCode::ReceiveErrorCmd, std::to_string(cmd)); });
  while (!stop.stop_requested()) {
    if (!socket) return;
    if (!socket->Connected()) {
      Debuger::Log("Failed to clientSocket server.");
      if (!stop.stop_requested()) Post(ErrorCode::ReceiveFailed, "");
      return;
    }
    try {
      size_t n = socket->Receive(receiveBytes.data(), receiveBytes.size());
      if (n > 0) cacheBytes.Feed(std::span<const uint8_t>(receiveBytes.data(), n), listener);
      else if (!socket->Connected()) continue;  // closed by the peer: reported at the top of the pass
    } catch (const std::exception& e) {
      Debuger::Log(std::string("Failed to clientSocket error.") + e.what());
      if (!stop.stop_requested()) Post(ErrorCode::ReceiveException, e.what());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kReceiveSleepMs));
  }
}

// The pending report is delivered before the queued messages. The time is checked after each
// message, so at least one is handled per call however slow it is, and the rest wait for the next
// call.
void LuaGameSocket::updateMSG() {
  std::unique_ptr<PendingReport> pending(nextFrame.exchange(nullptr, std::memory_order_acquire));
  if (pending) Report(pending->code, pending->text);

  const double start = MonotonicSeconds();
  for (;;) {
    MsgObject msg;
    if (!revList.Pop(msg)) return;
    // Read again for each message, since the previous callback may have replaced the function.
    auto fn = msgCallBack;
    if (!fn) throw std::logic_error("LuaGameSocket: no message function is set (cmd " + std::to_string(msg.cmd) + ")");
    {
      NowBuffScope scope(msg.buffer);
      (*fn)(msg.cmd, msg.buffer);
    }
    msg.buffer.reset();
    if (MonotonicSeconds() - start > kPumpBudgetSeconds) return;
  }
}

// Runs the message function at once, bypassing the queue and the time budget. "0A FF" gives a
// reader over two bytes; an empty text gives an empty reader, not a null body as for a received
// frame.
void LuaGameSocket::dispatchMsgByLua(int cmd, std::string_view hexText) {
  auto body = std::make_shared<ByteBuffer>(ByteArrayHelper::StringToByte(hexText));
  auto fn = msgCallBack;
  if (!fn) throw std::logic_error("LuaGameSocket: no message function is set (cmd " + std::to_string(cmd) + ")");
  NowBuffScope scope(body);
  (*fn)(cmd, body);
}
