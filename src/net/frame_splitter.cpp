#include "net/frame_splitter.h"

#include <cstring>
#include <string>

#include "core/debuger.h"

namespace {

uint32_t BigU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

void FrameSplitter::Reset() {
  buffer_.clear();
}

void FrameSplitter::Feed(std::span<const uint8_t> bytes, Listener& listener) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  const size_t end = buffer_.size();
  size_t pos = 0;
  while (end - pos >= kHeaderLength) {
    const uint8_t* p = buffer_.data() + pos;
    const uint64_t length = BigU32(p);
    const uint64_t remaining = end - pos;
    // Refused before anything of it is kept, so a length field cannot make us hold gigabytes.
    if (length > maxFrameLength_) {
      throw FrameError("frame length " + std::to_string(length) + " exceeds the maximum " +
                       std::to_string(maxFrameLength_));
    }
    if (remaining < length) {
      if (Debuger::EnableLog)
        Debuger::Log("包的长度不够：" + std::to_string(remaining) + "_" + std::to_string(length));
      break;
    }
    const uint16_t cmd = static_cast<uint16_t>(p[4] << 8 | p[5]);
    // p[6] is the flag byte: part of the header, not interpreted.
    if (cmd < kMinCommand) {
      Debuger::LogError("cmd < 1000:" + std::to_string(cmd));
      listener.OnErrorCmd(cmd);
      pos += length < kHeaderLength ? kHeaderLength : length;
      continue;
    }
    if (length < kHeaderLength) {
      throw FrameError("frame length " + std::to_string(length) + " is below the header's 7 bytes");
    }
    listener.OnFrame(cmd, std::span<const uint8_t>(p + kHeaderLength, length - kHeaderLength));
    pos += length;
  }
  // Move the unfinished frame to the front once per read; later reads append behind it, so a large
  // frame is joined in linear time.
  if (pos == end) {
    buffer_.clear();
  } else if (pos > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos, end - pos);
    buffer_.resize(end - pos);
  }
}
