// Lua face of ByteBuffer: the whole class. `New()` makes a writer, `New(body)` a shared copy of
// a writer, `New(bytes)` a reader over the string's bytes. 64-bit fields are the binding layer's
// exact int64/uint64 values. VoiceString is registered without any member: Lua only holds the
// values a read returned and hands them back to WriteVoiceString.
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "net/byte_buffer.h"

namespace {

void Register(lua::LuaState& s) {
  lua::ClassBuilder<VoiceString>(s, "VoiceString");
  lua::ClassBuilder<ByteBuffer>(s, "ByteBuffer")
      .Constructor([] { return std::make_shared<ByteBuffer>(); })
      .Constructor([](ByteBuffer& source) { return std::make_shared<ByteBuffer>(&source); })
      .Constructor([](std::vector<uint8_t> bytes) { return std::make_shared<ByteBuffer>(std::move(bytes)); })
      .Method("GetSize", &ByteBuffer::GetSize)
      .Method("Seek", &ByteBuffer::Seek)
      .Method("Close", &ByteBuffer::Close)
      .Method("WriteBoolean", &ByteBuffer::WriteBoolean)
      .Method("WriteByte", &ByteBuffer::WriteByte)
      .Method("WriteSByte", &ByteBuffer::WriteSByte)
      .Method("WriteShort", &ByteBuffer::WriteShort)
      .Method("WriteUShort", &ByteBuffer::WriteUShort)
      .Method("WriteInt", &ByteBuffer::WriteInt)
      .Method("WriteUInt", &ByteBuffer::WriteUInt)
      .Method("WriteLong", &ByteBuffer::WriteLong)
      .Method("WriteULong", &ByteBuffer::WriteULong)
      .Method("WriteString", [](ByteBuffer& b, std::string_view text) { b.WriteString(text); })
      .Method("WriteVoiceString", &ByteBuffer::WriteVoiceString)
      .Method("ReadBoolean", &ByteBuffer::ReadBoolean)
      .Method("ReadByte", &ByteBuffer::ReadByte)
      .Method("ReadSByte", &ByteBuffer::ReadSByte)
      .Method("ReadShort", &ByteBuffer::ReadShort)
      .Method("ReadUShort", &ByteBuffer::ReadUShort)
      .Method("ReadInt", &ByteBuffer::ReadInt)
      .Method("ReadUInt", &ByteBuffer::ReadUInt)
      .Method("ReadLong", &ByteBuffer::ReadLong)
      .Method("ReadULong", &ByteBuffer::ReadULong)
      .Method("ReadString", &ByteBuffer::ReadString)
      .Method("ReadVoiceString", &ByteBuffer::ReadVoiceString)
      .Method("Reset", &ByteBuffer::Reset)
      .Method("ToBytes", &ByteBuffer::ToBytes)
      .Method("GetBuffer", [](const ByteBuffer& b) {
        auto span = b.GetBuffer();
        return std::vector<uint8_t>(span.begin(), span.end());
      })
      .Method("GetM_data", [](const ByteBuffer& b) { return b.GetM_data(); })
      .Method("GetM_dataStr", &ByteBuffer::GetM_dataStr);
}

lua::Registrar registrar("ByteBuffer", Register);

}  // namespace
