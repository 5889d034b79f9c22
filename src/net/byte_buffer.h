// A message body of big-endian fields. Lua builds writers and hands them to the connection's send;
// the receive thread builds readers over received bodies and hands them to the main thread, after
// which only the main thread touches them. One thread at a time uses a body.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/voice_string.h"

class ByteBuffer {
 public:
  // Room for the send header (4-byte total length, 2-byte command) in front of the fields.
  static constexpr int kHeaderRoom = 6;
  // The string form's count is 16 bits wide.
  static constexpr size_t kMaxStringBytes = 65535;
  // How far past the written end Seek may go: the next write zero-fills the gap, so an unbounded
  // position would let one write allocate gigabytes.
  static constexpr int64_t kMaxSeekGap = 64 * 1024;

  // Writer: an empty growable store positioned after the header room.
  ByteBuffer();
  // Shared copy: a second writer over source's storage, fixed at its present capacity and
  // positioned at source's position. A closed source gives a body without a store (logged).
  explicit ByteBuffer(const ByteBuffer* source);
  // Reader over the given body bytes, which it owns.
  explicit ByteBuffer(std::vector<uint8_t> data);
  // Reader without data: a zeroed 16-byte body.
  explicit ByteBuffer(std::nullptr_t);

  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  bool IsReader() const { return reader_; }

  // Writer operations. Any use after Close (other than Close) raises std::logic_error; so does
  // any writer operation on a reader.
  int GetSize() const;
  // Raises std::out_of_range for a position before the start or more than kMaxSeekGap past the
  // written end (the header room counts as written); the position is then unchanged.
  void Seek(int64_t offset, int origin);
  void Close();
  void WriteBoolean(bool v);
  void WriteByte(uint8_t v);
  void WriteSByte(int8_t v);
  void WriteShort(int16_t v);
  void WriteUShort(uint16_t v);
  void WriteInt(int32_t v);
  void WriteUInt(uint32_t v);
  void WriteLong(int64_t v);
  void WriteULong(uint64_t v);
  // Raises std::length_error, before appending anything, for more than 65535 UTF-8 bytes.
  void WriteString(std::string_view text);
  // Raises std::invalid_argument for an absent value.
  void WriteVoiceString(const VoiceString* v);
  std::vector<uint8_t> ToBytes() const;
  // The store's own storage (its size is the capacity, possibly beyond the written length).
  std::span<const uint8_t> GetBuffer() const;
  // The storage itself, shared, so a send can release the store and still hold the bytes.
  std::shared_ptr<const std::vector<uint8_t>> GetStorage() const;

  // Reader operations. A fixed-width read past the end raises std::out_of_range and leaves the
  // position; a bad string count raises with the position already past the count.
  bool ReadBoolean();
  uint8_t ReadByte();
  int8_t ReadSByte();
  int16_t ReadShort();
  uint16_t ReadUShort();
  int32_t ReadInt();
  uint32_t ReadUInt();
  int64_t ReadLong();
  uint64_t ReadULong();
  std::string ReadString();
  std::shared_ptr<VoiceString> ReadVoiceString();
  void Reset();
  uint32_t Position() const { return index_; }

  // The body bytes of a reader; the scratch bytes of a writer.
  const std::vector<uint8_t>& GetM_data() const { return m_data_; }
  std::string GetM_dataStr() const;

 private:
  struct Store {
    std::shared_ptr<std::vector<uint8_t>> storage;  // size() is the capacity
    size_t position = kHeaderRoom;
    size_t length = 0;
    bool expandable = true;
  };

  Store& WriterStore();
  const Store& WriterStore() const;
  void RequireReader() const;
  // Appends a then b as one write: either both fit or nothing is written.
  void Append(const uint8_t* a, size_t na, const uint8_t* b = nullptr, size_t nb = 0);
  template <class T>
  void WriteField(T v);

  bool reader_ = false;
  std::unique_ptr<Store> stream_;
  std::vector<uint8_t> m_data_;
  uint32_t index_ = 0;
};
