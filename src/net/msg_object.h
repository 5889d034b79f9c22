// One received frame on its way from the receive thread to Lua's message function.
#pragma once

#include <cstdint>
#include <memory>

#include "net/byte_buffer.h"

struct MsgObject {
  int32_t cmd = 0;                     // the 16-bit command
  std::shared_ptr<void> obj;           // never set; kept for the record's shape
  std::shared_ptr<ByteBuffer> buffer;  // the body's reader; none for a frame without body
};
