#include "net/sequence_msg.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

MsgObject Msg(int cmd) {
  MsgObject m;
  m.cmd = cmd;
  return m;
}

TEST(SequenceMsg, KeepsOrderAcrossChunks) {
  SequenceMsg q;
  MsgObject m;
  EXPECT_FALSE(q.Pop(m));
  for (int i = 0; i < 250; ++i) q.Add(Msg(i));
  for (int i = 0; i < 250; ++i) {
    ASSERT_TRUE(q.Pop(m));
    EXPECT_EQ(m.cmd, i);
  }
  EXPECT_FALSE(q.Pop(m));
  q.Add(Msg(250));
  ASSERT_TRUE(q.Pop(m));
  EXPECT_EQ(m.cmd, 250);
}

TEST(SequenceMsg, ClearReleasesBodiesAndStartsAgain) {
  SequenceMsg q;
  auto body = std::make_shared<ByteBuffer>(std::vector<uint8_t>{1});
  std::weak_ptr<ByteBuffer> watch = body;
  MsgObject m;
  m.cmd = 1;
  m.buffer = std::move(body);
  q.Add(std::move(m));
  for (int i = 0; i < 150; ++i) q.Add(Msg(i));
  q.Clear();
  EXPECT_TRUE(watch.expired());
  MsgObject out;
  EXPECT_FALSE(q.Pop(out));
  q.Add(Msg(7));
  ASSERT_TRUE(q.Pop(out));
  EXPECT_EQ(out.cmd, 7);
}

TEST(SequenceMsgThreaded, OneWriterOneReaderSeeEveryFrameInOrder) {
  SequenceMsg q;
  constexpr int kFrames = 20000;
  std::thread writer([&] {
    for (int i = 0; i < kFrames; ++i) {
      MsgObject m = Msg(i);
      m.buffer = std::make_shared<ByteBuffer>(std::vector<uint8_t>{static_cast<uint8_t>(i)});
      q.Add(std::move(m));
    }
  });
  int next = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (next < kFrames && std::chrono::steady_clock::now() < deadline) {
    MsgObject m;
    if (!q.Pop(m)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(m.cmd, next);
    ASSERT_EQ(m.buffer->ReadByte(), static_cast<uint8_t>(next));
    ++next;
  }
  writer.join();
  EXPECT_EQ(next, kFrames);
}

}  // namespace
