// The body reader over arbitrary bytes: any sequence of reads either succeeds or raises, never
// reads outside the body, and a failed fixed-width read leaves the position where it was.
// hostlib.ReadBuff's format reading runs over the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/log.h"
#include "net/byte_buffer.h"
#include "net/read_buff_format.h"
#include "net/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogType, const std::string&) {});
    return true;
  }();
  (void)quiet;

  FuzzedDataProvider in(data, size);
  std::string ops = in.ConsumeRandomLengthString(32);
  std::vector<uint8_t> body = in.ConsumeRemainingBytes<uint8_t>();
  const size_t n = body.size();

  ByteBuffer r(body);
  for (char op : ops) {
    const uint32_t before = r.Position();
    bool fixed = true;
    try {
      switch (static_cast<uint8_t>(op) % 14) {
        case 0: r.ReadBoolean(); break;
        case 1: r.ReadByte(); break;
        case 2: r.ReadSByte(); break;
        case 3: r.ReadShort(); break;
        case 4: r.ReadUShort(); break;
        case 5: r.ReadInt(); break;
        case 6: r.ReadUInt(); break;
        case 7: r.ReadLong(); break;
        case 8: r.ReadULong(); break;
        case 9:
          fixed = false;
          if (!utf8_text::IsValid(r.ReadString())) std::abort();
          break;
        case 10: fixed = false; r.ReadVoiceString(); break;
        case 11: fixed = false; r.Reset(); break;
        case 12: fixed = false; (void)r.GetM_dataStr(); break;
        default: fixed = false; break;
      }
    } catch (const std::exception&) {
      if (fixed && r.Position() != before) std::abort();
    }
    if (r.Position() > n) std::abort();
  }

  ByteBuffer again(body);
  for (const ReadBuffValue& v : ReadBuffFormat(&again, ops)) {
    if (auto* s = std::get_if<std::string>(&v); s && !utf8_text::IsValid(*s)) std::abort();
  }
  if (again.Position() > n) std::abort();
  return 0;
}
