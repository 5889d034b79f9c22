/*
 * Feeds FrameSplitter pieces of a byte stream and records what it hands to its listener. A frame
 * has seven bytes ahead of its body, and its length field counts those as well. Incomplete frames
 * are kept between calls to Feed until the rest arrives. Commands below 1000 are reported and
 * skipped, while a length the stream cannot go on with throws.
 */
#include "net/frame_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_server.h"
#include "net/net_test_log.h"

namespace {

using qrva::test::GameServer;

// Keeps what the splitter reports, in order. The body is copied into a string because a span does
// not own its bytes.
struct Recorder : FrameSplitter::Listener {
  struct Frame {
    uint16_t cmd;
    std::string body;
    // Lets whole vectors of frames be compared in one check.
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> frames;
  std::vector<uint16_t> errorCmds;
  void OnFrame(uint16_t cmd, std::span<const uint8_t> body) override {
    frames.push_back({cmd, std::string(body.begin(), body.end())});
  }
  void OnErrorCmd(uint16_t cmd) override { errorCmds.push_back(cmd); }
};

// Passes the size with the pointer, so zero bytes inside a frame survive.
void Feed(FrameSplitter& s, const std::string& bytes, Recorder& r) {
  s.Feed(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), r);
}

TEST(FrameSplitter, TwoFramesInOneReadInOrder) {
  FrameSplitter s;
  Recorder r;
  Feed(s, GameServer::Frame(1200, "ab") + GameServer::Frame(1000), r);
  EXPECT_EQ(r.frames, (std::vector<Recorder::Frame>{{1200, "ab"}, {1000, ""}}));
  EXPECT_EQ(s.PendingBytes(), 0u);
}

TEST(FrameSplitter, FrameOverThreeReadsComesOnceAfterTwoShortLines) {
  qrva::test::NetLog log;
  FrameSplitter s;
  Recorder r;
  std::string f = GameServer::Frame(1300, "0123456789");  // 17 bytes
  // The reads bring 8, 5 and 4 bytes. After each of the first two the log names what is held and
  // what is needed, 8_17 and 13_17; the third completes the frame.
  Feed(s, f.substr(0, 8), r);
  Feed(s, f.substr(8, 5), r);
  EXPECT_TRUE(r.frames.empty());
  Feed(s, f.substr(13), r);
  EXPECT_EQ(r.frames, (std::vector<Recorder::Frame>{{1300, "0123456789"}}));
  EXPECT_EQ(log.Starting("包的长度不够："), (std::vector<std::string>{"包的长度不够：8_17", "包的长度不够：13_17"}));
}

TEST(FrameSplitter, FewerThanSevenBytesWaitWithoutALine) {
  qrva::test::NetLog log;
  FrameSplitter s;
  Recorder r;
  std::string f = GameServer::Frame(1200, "xy");
  // Five bytes are less than the seven ahead of a body, so the splitter waits without logging. The
  // other four complete the frame of 7 + 2 bytes.
  Feed(s, f.substr(0, 5), r);
  EXPECT_EQ(s.PendingBytes(), 5u);
  EXPECT_TRUE(log.Starting("包的长度不够：").empty());
  Feed(s, f.substr(5), r);
  EXPECT_EQ(r.frames, (std::vector<Recorder::Frame>{{1200, "xy"}}));
}

TEST(FrameSplitter, CommandBelow1000IsSkippedAndReported) {
  qrva::test::NetLog log;
  FrameSplitter s;
  Recorder r;
  // The second bad frame claims a length of 3, less than the seven bytes ahead of a body, yet it
  // is skipped and 1001 is still found. With a command of 1000 or more, a length that short
  // throws, as the next test shows.
  Feed(s, GameServer::RawFrame(12, 999, "abcde") + GameServer::Frame(1000, "ok") +
              GameServer::RawFrame(3, 5) + GameServer::Frame(1001), r);
  EXPECT_EQ(r.errorCmds, (std::vector<uint16_t>{999, 5}));
  EXPECT_EQ(r.frames, (std::vector<Recorder::Frame>{{1000, "ok"}, {1001, ""}}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"cmd < 1000:999", "cmd < 1000:5"}));
}

TEST(FrameSplitter, LengthsTheStreamCannotGoOnWith) {
  struct Row {
    const char* name;
    std::string bytes;
    uint64_t max;
  };
  const Row rows[] = {
      {"length 5, command 2000", GameServer::RawFrame(5, 2000), FrameSplitter::kDefaultMaxFrameLength},
      {"length 0", GameServer::RawFrame(0, 1200), FrameSplitter::kDefaultMaxFrameLength},
      {"above the maximum", GameServer::RawFrame(16 * 1024 * 1024 + 1, 1200), FrameSplitter::kDefaultMaxFrameLength},
      {"4 GiB field", GameServer::RawFrame(0xFFFFFFFF, 1200), FrameSplitter::kDefaultMaxFrameLength},
      {"above a small maximum", GameServer::Frame(1200, std::string(100, 'x')), 64},
  };
  for (const Row& row : rows) {
    FrameSplitter s(row.max);
    Recorder r;
    // The good frame and the bad one arrive in the same call, so the throw must come after the
    // first was delivered. The last row is 7 + 100 = 107 bytes against a maximum of 64.
    EXPECT_THROW(Feed(s, GameServer::Frame(1100) + row.bytes, r), FrameSplitter::FrameError) << row.name;
    EXPECT_EQ(r.frames.size(), 1u) << row.name << ": frames before it are delivered";
  }
}

TEST(FrameSplitter, FrameAtTheMaximumIsAccepted) {
  FrameSplitter s(64);
  Recorder r;
  // 7 + 57 = 64, so the maximum itself is still allowed.
  Feed(s, GameServer::Frame(1200, std::string(57, 'x')), r);
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].body.size(), 57u);
}

TEST(FrameSplitter, LargeFrameJoinedReadByRead) {
  FrameSplitter s;
  Recorder r;
  std::string body(1 << 20, '\0');
  // The pattern runs through the 256 byte values, zero included.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  std::string stream = GameServer::Frame(1200, body) + GameServer::Frame(1201, "tail");
  // The last of the 513 reads holds 18 bytes: the final 7 of the large body and the whole 11-byte
  // tail frame.
  for (size_t at = 0; at < stream.size(); at += 2048) Feed(s, stream.substr(at, 2048), r);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[0].body, body);
  EXPECT_EQ(r.frames[1], (Recorder::Frame{1201, "tail"}));
  EXPECT_EQ(s.PendingBytes(), 0u);
}

TEST(FrameSplitter, ResetForgetsKeptBytes) {
  FrameSplitter s;
  Recorder r;
  // Nine of the frame's ten bytes are kept. Without the Reset, the first byte of the next frame
  // would complete it and the stream would be read out of step.
  Feed(s, GameServer::Frame(1200, "abc").substr(0, 9), r);
  s.Reset();
  Feed(s, GameServer::Frame(1201), r);
  EXPECT_EQ(r.frames, (std::vector<Recorder::Frame>{{1201, ""}}));
}

}  // namespace
