/*
 * Decodes a message body into typed values, driven by one format character per field. Each field
 * is read from the body and handed to a ReadBuffOutput before the next one, so reading and output
 * advance together. An exception from either side ends the loop, is logged and leaves the earlier
 * values in place. The vector overload runs the same loop with an output that collects.
 */
#include "net/read_buff_format.h"

#include <exception>

#include "engine/log.h"

int ReadBuffFormat(ByteBuffer* body, std::string_view format, ReadBuffOutput& out) {
  if (!body) {
    engine::Log::Error("ReadBuff: there is no message body to read");
    return 0;
  }
  int count = 0;
  try {
    for (char c : format) {
      switch (c) {
        case 'b': out.Boolean(body->ReadBoolean()); break;
        case 'e': out.Number(body->ReadByte()); break;
        case 't': out.Number(body->ReadShort()); break;
        case 'T': out.Number(body->ReadUShort()); break;
        case 'i': out.Number(body->ReadInt()); break;
        case 'I': out.Number(body->ReadUInt()); break;
        // A double holds integers exactly only up to 2^53, so 9007199254740993 arrives as
        // 9007199254740992.
        case 'l': out.Number(static_cast<double>(body->ReadLong())); break;
        case 'L': out.Number(static_cast<double>(body->ReadULong())); break;
        case 's': out.String(body->ReadString()); break;
        // Here continue belongs to the for loop and skips the increment below, so "i,s" counts two
        // values, not three.
        default: continue;
      }
      ++count;
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  return count;
}

namespace {

class VectorOutput : public ReadBuffOutput {
 public:
  explicit VectorOutput(std::vector<ReadBuffValue>& v) : v_(v) {}
  void Boolean(bool b) override { v_.emplace_back(b); }
  void Number(double d) override { v_.emplace_back(d); }
  void String(std::string&& s) override { v_.emplace_back(std::move(s)); }

 private:
  std::vector<ReadBuffValue>& v_;
};

}  // namespace

// The count can be dropped because it equals values.size(): each counted field appended exactly
// one element.
std::vector<ReadBuffValue> ReadBuffFormat(ByteBuffer* body, std::string_view format) {
  std::vector<ReadBuffValue> values;
  VectorOutput out(values);
  ReadBuffFormat(body, format, out);
  return values;
}
