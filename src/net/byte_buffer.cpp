/*
 * Writes big-endian fields into a growable store or decodes them from an owned byte array; reader_
 * fixes which of the two a body does. A write encodes into the scratch bytes of m_data_ and passes
 * through Append, the one place that grows the storage and moves the written end. A read decodes
 * from m_data_ at index_ and then advances it. Writer calls go through WriterStore and reads
 * through RequireReader, so a call of the wrong kind, or one after Close, raises std::logic_error
 * before it touches any bytes.
 */
#include "net/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/log.h"
#include "net/byte_array_helper.h"
#include "net/utf8_text.h"

namespace {
// A writer encodes one field at a time here, at most 8 bytes wide. The same size gives the zeroed
// body of a reader without data.
constexpr size_t kScratchBytes = 16;
constexpr size_t kMinCapacity = 64;
}  // namespace

ByteBuffer::ByteBuffer() : stream_(std::make_unique<Store>()), m_data_(kScratchBytes) {
  stream_->storage = std::make_shared<std::vector<uint8_t>>();
}

// For a closed or reading source the constructor returns with stream_ null and reader_ false, so
// the new body behaves like a closed writer: its writer operations raise std::logic_error.
ByteBuffer::ByteBuffer(const ByteBuffer* source) : m_data_(kScratchBytes) {
  if (!source) throw std::invalid_argument("ByteBuffer: the source body is absent");
  if (source->reader_ || !source->stream_) {
    engine::Log::Error("ByteBuffer: cannot share the store of a closed or reading body");
    return;
  }
  stream_ = std::make_unique<Store>();
  stream_->storage = source->stream_->storage;
  // The copy sees the whole storage as its bytes and can never reallocate it, so whatever it
  // writes lands in the source's bytes.
  stream_->length = stream_->storage->size();
  stream_->position = source->stream_->position;
  stream_->expandable = false;
}

ByteBuffer::ByteBuffer(std::vector<uint8_t> data) : reader_(true), m_data_(std::move(data)) {}

ByteBuffer::ByteBuffer(std::nullptr_t) : reader_(true), m_data_(kScratchBytes) {}

// The reader test comes first because a reader has no stream_ either and would otherwise be
// reported as closed.
ByteBuffer::Store& ByteBuffer::WriterStore() {
  if (reader_) throw std::logic_error("ByteBuffer: a reading body has no store");
  if (!stream_) throw std::logic_error("ByteBuffer: the body is closed");
  return *stream_;
}

const ByteBuffer::Store& ByteBuffer::WriterStore() const {
  return const_cast<ByteBuffer*>(this)->WriterStore();
}

void ByteBuffer::RequireReader() const {
  if (!reader_) throw std::logic_error("ByteBuffer: a writing body cannot be read");
}

// This is the write position, not the written length: seeking back makes it smaller. A fresh
// writer gives 6, and 10 after one WriteInt.
int ByteBuffer::GetSize() const { return static_cast<int>(WriterStore().position); }

// Origin 0 counts from the start, 1 from the position, 2 from the written end. With 10 bytes
// written, the highest position accepted is 10 + 65536 = 65546. Nothing is allocated or zeroed
// here; Append does that at the next write.
void ByteBuffer::Seek(int64_t offset, int origin) {
  Store& s = WriterStore();
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<int64_t>(s.position); break;
    case 2: base = static_cast<int64_t>(s.length); break;
    default: throw std::invalid_argument("ByteBuffer.Seek: unknown origin " + std::to_string(origin));
  }
  const int64_t end = static_cast<int64_t>(std::max<size_t>(s.length, kHeaderRoom));
  // Compared before adding, so no offset can overflow the sum.
  if (offset < -base) throw std::out_of_range("ByteBuffer.Seek: position before the beginning");
  if (offset > end + kMaxSeekGap - base)
    throw std::out_of_range("ByteBuffer.Seek: position more than " + std::to_string(kMaxSeekGap) +
                            " bytes past the end of the body");
  int64_t target = base + offset;
  if (target > INT32_MAX) throw std::out_of_range("ByteBuffer.Seek: position too large");
  // Assigned only after the checks above, so a refused seek leaves the position as it was.
  s.position = static_cast<size_t>(target);
}

// Drops only this body's hold on the storage; shared copies and holders of GetStorage keep the
// bytes alive. A second call, or a call on a reader, does nothing.
void ByteBuffer::Close() {
  if (!reader_) stream_.reset();
}

// For the first WriteInt of a new writer, position is 6 and end is 10; the capacity becomes
// max(10, 0, 64) = 64, bytes 0 to 5 are zeroed, the field lands in 6 to 9, and position and length
// become 10.
void ByteBuffer::Append(const uint8_t* a, size_t na, const uint8_t* b, size_t nb) {
  Store& s = WriterStore();
  size_t end = s.position + na + nb;
  if (end > s.storage->size()) {
    if (!s.expandable) throw std::out_of_range("ByteBuffer: a shared copy cannot grow beyond its storage");
    // A new array rather than a resize: shared copies keep the storage they were made over.
    size_t cap = std::max({end, s.storage->size() * 2, kMinCapacity});
    auto bigger = std::make_shared<std::vector<uint8_t>>(cap);
    std::copy_n(s.storage->begin(), s.length, bigger->begin());
    s.storage = std::move(bigger);
  }
  uint8_t* data = s.storage->data();
  // Clears the gap left by a forward seek or by the header room, since the bytes past length may
  // be left over in shared storage.
  if (s.position > s.length) std::memset(data + s.length, 0, s.position - s.length);
  if (na) std::memcpy(data + s.position, a, na);
  if (nb) std::memcpy(data + s.position + na, b, nb);
  s.position = end;
  // A write behind the end, such as filling in the header, must not shorten the body.
  s.length = std::max(s.length, end);
}

template <class T>
void ByteBuffer::WriteField(T v) {
  // Checked before the encoding because m_data_ holds the body itself in a reader, and the next
  // line would overwrite its first bytes.
  WriterStore();
  ByteArrayHelper::write(m_data_.data(), v);
  Append(m_data_.data(), sizeof(T));
}

void ByteBuffer::WriteBoolean(bool v) { WriteField(v); }
void ByteBuffer::WriteByte(uint8_t v) { WriteField(v); }
// The bit pattern is kept, so -1 is stored as FF.
void ByteBuffer::WriteSByte(int8_t v) { WriteField(static_cast<uint8_t>(v)); }
void ByteBuffer::WriteShort(int16_t v) { WriteField(v); }
void ByteBuffer::WriteUShort(uint16_t v) { WriteField(v); }
void ByteBuffer::WriteInt(int32_t v) { WriteField(v); }
void ByteBuffer::WriteUInt(uint32_t v) { WriteField(v); }
void ByteBuffer::WriteLong(int64_t v) { WriteField(v); }
void ByteBuffer::WriteULong(uint64_t v) { WriteField(static_cast<int64_t>(v)); }

// Sanitizing comes before counting, because it may change the number of bytes. The text "abc"
// becomes 00 03 61 62 63.
void ByteBuffer::WriteString(std::string_view text) {
  WriterStore();
  std::string utf8 = utf8_text::Sanitize(text);
  // The count must equal the bytes that follow, so a text the 16-bit count cannot hold is refused.
  if (utf8.size() > kMaxStringBytes)
    throw std::length_error("ByteBuffer.WriteString: " + std::to_string(utf8.size()) +
                            " bytes exceed the string form's 65535");
  ByteArrayHelper::write(m_data_.data(), static_cast<uint16_t>(utf8.size()));
  Append(m_data_.data(), 2, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

void ByteBuffer::WriteVoiceString(const VoiceString* v) {
  WriterStore();
  if (!v) throw std::invalid_argument("ByteBuffer.WriteVoiceString: the value is absent");
  WriteString(v->value);
}

// Copies up to the written end, wherever the position stands, header room included. For a shared
// copy that is the whole capacity.
std::vector<uint8_t> ByteBuffer::ToBytes() const {
  const Store& s = WriterStore();
  return std::vector<uint8_t>(s.storage->begin(), s.storage->begin() + static_cast<ptrdiff_t>(s.length));
}

// The span does not keep the storage alive: a write that grows the store replaces the array, so
// take the span again after writing.
std::span<const uint8_t> ByteBuffer::GetBuffer() const { return *WriterStore().storage; }

std::shared_ptr<const std::vector<uint8_t>> ByteBuffer::GetStorage() const { return WriterStore().storage; }

// In each fixed-width read the index moves only after the decode has succeeded, by the width of
// the field.
bool ByteBuffer::ReadBoolean() { RequireReader(); auto v = ByteArrayHelper::toBool(m_data_, index_); index_ += 1; return v; }
uint8_t ByteBuffer::ReadByte() { RequireReader(); auto v = ByteArrayHelper::toByte(m_data_, index_); index_ += 1; return v; }
int8_t ByteBuffer::ReadSByte() { RequireReader(); auto v = ByteArrayHelper::toSByte(m_data_, index_); index_ += 1; return v; }
int16_t ByteBuffer::ReadShort() { RequireReader(); auto v = ByteArrayHelper::toShort(m_data_, index_); index_ += 2; return v; }
uint16_t ByteBuffer::ReadUShort() { RequireReader(); auto v = ByteArrayHelper::toUShort(m_data_, index_); index_ += 2; return v; }
int32_t ByteBuffer::ReadInt() { RequireReader(); auto v = ByteArrayHelper::toInt(m_data_, index_); index_ += 4; return v; }
uint32_t ByteBuffer::ReadUInt() { RequireReader(); auto v = ByteArrayHelper::toUInt(m_data_, index_); index_ += 4; return v; }
int64_t ByteBuffer::ReadLong() { RequireReader(); auto v = ByteArrayHelper::toLong(m_data_, index_); index_ += 8; return v; }
uint64_t ByteBuffer::ReadULong() { RequireReader(); auto v = ByteArrayHelper::toULong(m_data_, index_); index_ += 8; return v; }

std::string ByteBuffer::ReadString() {
  int16_t count = ReadShort();
  if (count < 0) throw std::out_of_range("ByteBuffer.ReadString: negative count " + std::to_string(count));
  size_t n = static_cast<size_t>(count);
  // Subtracting the index from the size, once it is known not to exceed it, avoids a sum that
  // could wrap. A count of 8 with 5 bytes left is refused.
  if (index_ > m_data_.size() || m_data_.size() - index_ < n)
    throw std::out_of_range("ByteBuffer.ReadString: " + std::to_string(n) + " bytes pass the end of the body");
  std::string_view raw(reinterpret_cast<const char*>(m_data_.data()) + index_, n);
  index_ += static_cast<uint32_t>(n);
  return utf8_text::Sanitize(raw);
}

std::shared_ptr<VoiceString> ByteBuffer::ReadVoiceString() { return std::make_shared<VoiceString>(ReadString()); }

void ByteBuffer::Reset() {
  RequireReader();
  index_ = 0;
}

std::string ByteBuffer::GetM_dataStr() const { return ByteArrayHelper::ByteToString(m_data_); }
