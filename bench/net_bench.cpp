// Game-server connection costs: frames split per second by frame size, the pump's time per
// delivered message, and the body codec per field.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lua/lua_state.h"
#include "lua/registry.h"
#include "net/byte_buffer.h"
#include "net/frame_splitter.h"
#include "net/lua_game_socket.h"

namespace {

// Builds one frame of frameLength bytes in all: the length in four big-endian bytes, counting
// themselves, then cmd in two, a zero byte, and 'x' for the body. Frame(1200, 11) gives 0 0 0 11,
// then 04 B0 in hex, 0 and a 4-byte body. frameLength must be at least 7, since the header is
// written by index without a check.
std::string Frame(uint16_t cmd, size_t frameLength) {
  std::string f(frameLength, 'x');
  f[0] = static_cast<char>(frameLength >> 24);
  f[1] = static_cast<char>(frameLength >> 16);
  f[2] = static_cast<char>(frameLength >> 8);
  f[3] = static_cast<char>(frameLength);
  f[4] = static_cast<char>(cmd >> 8);
  f[5] = static_cast<char>(cmd);
  f[6] = 0;
  return f;
}

struct CountFrames : FrameSplitter::Listener {
  size_t frames = 0;
  void OnFrame(uint16_t, std::span<const uint8_t> body) override {
    benchmark::DoNotOptimize(body.data());
    ++frames;
  }
  void OnErrorCmd(uint16_t) override {}
};

// Frames of the given total length, fed in the receive thread's 2048-byte reads; the 1 MiB case
// shows that joining a large frame read by read stays linear.
void BM_SplitFrames(benchmark::State& state) {
  const size_t length = static_cast<size_t>(state.range(0));
  // Only whole frames are appended, so each pass ends on a frame boundary and one splitter can
  // serve all iterations with nothing left over. Length 7 makes 37,450 frames, 262,150 bytes, so
  // the last read is 6 bytes; 1 MiB makes a single frame.
  std::string stream;
  while (stream.size() < 256 * 1024) stream += Frame(1200, length);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  FrameSplitter splitter;
  CountFrames count;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += 2048)
      splitter.Feed(std::span<const uint8_t>(bytes + at, std::min<size_t>(2048, stream.size() - at)), count);
  }
  state.SetItemsProcessed(static_cast<int64_t>(count.frames));
  state.SetBytesProcessed(static_cast<int64_t>(stream.size() * state.iterations()));
}
BENCHMARK(BM_SplitFrames)->Arg(7)->Arg(64)->Arg(4096)->Arg(1 << 20);

// A loopback server that sends one batch of frames per request, for the pump benchmark.
class BatchServer {
 public:
  // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
  // back for port(). Listening starts here, so a client can connect before Accept is called.
  BatchServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd_, 1);
    socklen_t len = sizeof a;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~BatchServer() {
    if (client_ >= 0) ::close(client_);
    ::close(listenFd_);
  }
  uint16_t port() const { return port_; }
  void Accept() { client_ = ::accept(listenFd_, nullptr, nullptr); }
  void Send(const std::string& bytes) {
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    for (size_t at = 0; at < bytes.size();) {
      ssize_t r = ::send(client_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (r <= 0) return;
      at += static_cast<size_t>(r);
    }
  }

 private:
  int listenFd_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
};

// Time per message the pump spends handing queued frames (with a 4-byte body) to a no-op
// message function. Only the pump calls are timed; the receive thread fills the queue between.
template <class Install>
void PumpBench(benchmark::State& state, Install install) {
  constexpr int kBatch = 2000;
  BatchServer server;
  LuaGameSocket socket;
  size_t delivered = 0;
  install(socket, delivered);
  // accept blocks until the connection arrives, so it runs beside connect; the join makes client_
  // visible to this thread before the first Send.
  std::thread accept([&] { server.Accept(); });
  socket.connect("127.0.0.1", server.port());
  accept.join();
  std::string batch;
  // 2,000 frames of 11 bytes are 22,000 bytes, or 11 reads of 2048: about 110 ms of the wait
  // below.
  for (int i = 0; i < kBatch; ++i) batch += Frame(1200, 11);
  size_t total = 0;
  for (auto _ : state) {
    server.Send(batch);
    // 22 KB at 2048 bytes per 10 ms pass: well queued after this.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // delivered grows over the whole run and is not reset, so the target moves up by kBatch:
    // 2,000, then 4,000.
    const size_t target = total + kBatch;
    auto start = std::chrono::steady_clock::now();
    while (delivered < target) socket.updateMSG();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    total = target;
  }
  state.SetItemsProcessed(static_cast<int64_t>(total));
  // Closed while delivered still exists: the callbacks refer to it, and being declared after
  // socket it is destroyed first.
  socket.Closed();
}

void BM_PumpIntoNoOpCallback(benchmark::State& state) {
  PumpBench(state, [](LuaGameSocket& socket, size_t& delivered) {
    socket.SetCallBackFunc([](int, const std::string&) {},
                           [&delivered](int, const std::shared_ptr<ByteBuffer>& body) {
                             benchmark::DoNotOptimize(body.get());
                             ++delivered;
                           });
  });
}
// Manual time keeps the send and the 200 ms wait out of the result; the fixed 15 iterations hold
// those waits to about 3 seconds.
BENCHMARK(BM_PumpIntoNoOpCallback)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// The same into a Lua function that does nothing: the binding layer's call and the body's
// userdata are what a message costs on top of the pump.
void BM_PumpIntoNoOpLuaFunction(benchmark::State& state) {
  // Declared ahead of onMsg and outliving the socket made inside PumpBench, so the function's
  // references, the callback's copy included, go before the state does.
  lua::LuaState lua;
  lua::RegisterAll(lua);
  lua.DoString("function onMsg(cmd, body) end");
  lua::LuaFunction onMsg = lua.GetFunction("onMsg");
  PumpBench(state, [&](LuaGameSocket& socket, size_t& delivered) {
    socket.SetCallBackFunc([](int, const std::string&) {},
                           [&delivered, onMsg](int cmd, const std::shared_ptr<ByteBuffer>& body) {
                             onMsg(cmd, body);
                             ++delivered;
                           });
  });
  lua.ReleasePendingObjects();
}
BENCHMARK(BM_PumpIntoNoOpLuaFunction)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

constexpr int kFields = 1000;

template <class Write>
void EncodeBench(benchmark::State& state, Write write) {
  for (auto _ : state) {
    ByteBuffer w;
    for (int i = 0; i < kFields; ++i) write(w, i);
    benchmark::DoNotOptimize(w.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}

// Encodes the fields once, outside the timing, then reads the same buffer in each iteration after
// Reset. read must take the type that write put in, since both run kFields times over the same
// bytes.
template <class Write, class Read>
void DecodeBench(benchmark::State& state, Write write, Read read) {
  ByteBuffer w;
  for (int i = 0; i < kFields; ++i) write(w, i);
  std::vector<uint8_t> all = w.ToBytes();
  ByteBuffer r(std::vector<uint8_t>(all.begin() + 6, all.end()));
  for (auto _ : state) {
    r.Reset();
    for (int i = 0; i < kFields; ++i) read(r);
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}

void WriteInt(ByteBuffer& w, int i) { w.WriteInt(i); }
// Widened before the shift, as shifting a 32-bit int by 33 is undefined. i = 1 gives
// 8,589,934,592, so only i = 0 fits in 32 bits.
void WriteLong(ByteBuffer& w, int i) { w.WriteLong(int64_t{i} << 33); }
// Only the low 8 bits are kept: i = 999 writes 231.
void WriteByte(ByteBuffer& w, int i) { w.WriteByte(static_cast<uint8_t>(i)); }
void WriteString(ByteBuffer& w, int) { w.WriteString("玩家名字abc"); }

void BM_EncodeByte(benchmark::State& s) { EncodeBench(s, WriteByte); }
void BM_EncodeInt(benchmark::State& s) { EncodeBench(s, WriteInt); }
void BM_EncodeLong(benchmark::State& s) { EncodeBench(s, WriteLong); }
void BM_EncodeString(benchmark::State& s) { EncodeBench(s, WriteString); }
void BM_DecodeByte(benchmark::State& s) { DecodeBench(s, WriteByte, [](ByteBuffer& r) { benchmark::DoNotOptimize(r.ReadByte()); }); }
void BM_DecodeInt(benchmark::State& s) { DecodeBench(s, WriteInt, [](ByteBuffer& r) { benchmark::DoNotOptimize(r.ReadInt()); }); }
void BM_DecodeLong(benchmark::State& s) { DecodeBench(s, WriteLong, [](ByteBuffer& r) { benchmark::DoNotOptimize(r.ReadLong()); }); }
void BM_DecodeString(benchmark::State& s) {
  DecodeBench(s, WriteString, [](ByteBuffer& r) { benchmark::DoNotOptimize(r.ReadString()); });
}
BENCHMARK(BM_EncodeByte);
BENCHMARK(BM_EncodeInt);
BENCHMARK(BM_EncodeLong);
BENCHMARK(BM_EncodeString);
BENCHMARK(BM_DecodeByte);
BENCHMARK(BM_DecodeInt);
BENCHMARK(BM_DecodeLong);
BENCHMARK(BM_DecodeString);

}  // namespace

BENCHMARK_MAIN();
