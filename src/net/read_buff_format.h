// The reading behind hostlib.ReadBuff: one field per format character from a body, in order,
// continuing from the body's read position. Main thread, inside a Lua call.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/byte_buffer.h"

// Where the values go (the Lua face pushes them straight onto the Lua stack).
class ReadBuffOutput {
 public:
  virtual ~ReadBuffOutput() = default;
  virtual void Boolean(bool v) = 0;
  virtual void Number(double v) = 0;
  virtual void String(std::string&& v) = 0;
};

// b bool, e byte, t short, T ushort, i int, I uint, l long, L ulong (as doubles), s string; any
// other character reads nothing. Returns how many values were read. With no body, or on a read
// past the end, the error's message goes to the engine log and the values read so far stand.
int ReadBuffFormat(ByteBuffer* body, std::string_view format, ReadBuffOutput& out);

using ReadBuffValue = std::variant<bool, double, std::string>;
std::vector<ReadBuffValue> ReadBuffFormat(ByteBuffer* body, std::string_view format);
