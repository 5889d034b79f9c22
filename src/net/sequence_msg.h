// The receive queue: one writer (the receive thread) and one reader (the main thread's pump),
// without a lock. Frames sit in chunks of 100 slots; chunks are never reused, and the reader drops
// a chunk once it has read all of it and the writer has linked the next one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "net/msg_object.h"

struct LinkMsg {
  static constexpr uint32_t kSlots = 100;

  std::atomic<uint32_t> count{0};  // slots written; published by the writer with release
  uint32_t pos = 0;                // slots read; the reader's own
  std::array<MsgObject, kSlots> msgList;
  std::atomic<LinkMsg*> next{nullptr};  // linked by the writer, with release, once made
};

class SequenceMsg {
 public:
  SequenceMsg();
  ~SequenceMsg();
  SequenceMsg(const SequenceMsg&) = delete;
  SequenceMsg& operator=(const SequenceMsg&) = delete;

  // Writer side: stores the frame in the next slot.
  void Add(MsgObject msg);
  // Reader side: the oldest frame, or false when none is published yet.
  bool Pop(MsgObject& out);
  // Reader side, with the writer stopped: drops every frame and starts again with one chunk.
  void Clear();

 private:
  LinkMsg* readMsg;
  LinkMsg* writeMsg;
};
