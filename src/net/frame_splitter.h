// Cuts the game server's byte stream into frames (4-byte total length, 2-byte command, flag byte,
// body). Driven by the connection's receive thread, one read at a time; it keeps the bytes of an
// unfinished frame between reads, growing and consuming that buffer in place.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

class FrameSplitter {
 public:
  static constexpr uint32_t kHeaderLength = 7;
  static constexpr uint32_t kMinCommand = 1000;
  static constexpr uint64_t kDefaultMaxFrameLength = 16u * 1024 * 1024;

  class Listener {
   public:
    virtual ~Listener() = default;
    // A whole frame; body is empty when the frame has no body (length 7).
    virtual void OnFrame(uint16_t cmd, std::span<const uint8_t> body) = 0;
    // A frame whose command is below 1000; it is skipped.
    virtual void OnErrorCmd(uint16_t cmd) = 0;
  };

  // A stream the splitter cannot go on with: a frame length below 7, or above the maximum.
  class FrameError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  explicit FrameSplitter(uint64_t maxFrameLength = kDefaultMaxFrameLength) : maxFrameLength_(maxFrameLength) {}

  // Joins the bytes to the kept ones and hands every whole frame to the listener, in order.
  // Throws FrameError for a length the stream cannot go on with; frames before it were delivered.
  void Feed(std::span<const uint8_t> bytes, Listener& listener);
  // Forgets the kept bytes.
  void Reset();
  size_t PendingBytes() const { return buffer_.size(); }
  uint64_t MaxFrameLength() const { return maxFrameLength_; }

 private:
  std::vector<uint8_t> buffer_;  // the kept bytes of an unfinished frame, from its first byte
  uint64_t maxFrameLength_;
};
