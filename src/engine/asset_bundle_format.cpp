/*
 * Converts bundles between their file form and memory. EncodeBody lays out the name, asset table
 * and data as one body, and EncodeFile compresses that body and puts the fixed header in front.
 * Decode runs the other way: ReadHeader, Unpack, a checksum of the body, then ParseBody, each step
 * relying on limits the earlier ones enforced. Reading reports failure with false and a reason,
 * while writing throws. There is no shared mutable state, and the two directions must agree on
 * every offset and field width.
 */
#include "engine/asset_bundle_format.h"

#include <lz4.h>
#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "engine/text.h"

namespace engine {

const char* AssetBundleCompressionName(AssetBundleCompression c) {
  switch (c) {
    case AssetBundleCompression::None: return "none";
    case AssetBundleCompression::LZMA: return "lzma";
    case AssetBundleCompression::LZ4: return "lz4";
  }
  // Reached for a number cast to the enum that matches no enumerator.
  return "unknown";
}

namespace bundle_format {

namespace {

// Top bit of an LZ4 table word: set when the block is stored uncompressed. The low 31 bits are the
// block's size in the payload.
constexpr uint32_t kStoredBit = 0x80000000u;
// Ceiling on the decoder's own memory, separate from the output buffer. Preset 9, the highest
// EncodeFile uses, needs about 65 MiB to decode, so it fits.
constexpr uint64_t kLzmaMemLimit = 128ull << 20;

uint32_t Crc32(std::string_view bytes) {
  return lzma_crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
}

// Least significant byte first whatever the host's byte order: 0x01020304 is written as 04 03 02
// 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  // The cast to uint8_t matters where char is signed: a byte of 0xff would otherwise widen to
  // 0xffffffff and overwrite the higher bytes already collected.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}
uint64_t GetU64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

// Bounds-checked reading of the body.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  size_t pos() const { return pos_; }
  size_t left() const { return s_.size() - pos_; }
  bool U32(uint32_t& v) {
    if (left() < 4) return false;
    v = GetU32(s_.data() + pos_);
    pos_ += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (left() < 8) return false;
    v = GetU64(s_.data() + pos_);
    pos_ += 8;
    return true;
  }
  // A length followed by that many bytes. The length is checked against what remains after it has
  // been read. On failure the position may already be past the length, so callers give up at the
  // first false.
  bool Text(std::string& out) {
    uint32_t n = 0;
    if (!U32(n) || n > kMaxNameLength || left() < n) return false;
    out.assign(s_.data() + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

bool DecodeLzma(std::string_view payload, uint64_t bodySize, std::string& body, std::string& error) {
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&strm, kLzmaMemLimit, 0) != LZMA_OK) {
    error = "cannot start the LZMA decoder";
    return false;
  }
  // The output grows with what the stream really produces, up to the announced size plus one
  // byte, so a header that lies about the size cannot make us allocate it up front.
  const uint64_t cap = bodySize + 1;
  // For a 10,000-byte payload announcing 1,000,000 bytes, the buffer starts at 65,536, then
  // doubles to 131,072, 262,144 and 524,288, and ends at the cap of 1,000,001.
  size_t capacity = static_cast<size_t>(std::min<uint64_t>(cap, std::max<uint64_t>(64 * 1024, payload.size() * 4)));
  body.resize(capacity);
  strm.next_in = reinterpret_cast<const uint8_t*>(payload.data());
  strm.avail_in = payload.size();
  strm.next_out = reinterpret_cast<uint8_t*>(body.data());
  strm.avail_out = capacity;
  lzma_ret ret = LZMA_OK;
  while (true) {
    // All input is supplied at once, hence LZMA_FINISH. A truncated stream ends the loop too,
    // because liblzma returns LZMA_BUF_ERROR once repeated calls make no progress.
    ret = lzma_code(&strm, LZMA_FINISH);
    if (ret != LZMA_OK) break;
    if (strm.avail_out == 0) {
      if (body.size() >= cap) break;
      size_t used = body.size();
      size_t grown = static_cast<size_t>(std::min<uint64_t>(cap, static_cast<uint64_t>(used) * 2));
      body.resize(grown);
      // resize may move the buffer, so the output pointer is rebuilt from the new address.
      strm.next_out = reinterpret_cast<uint8_t*>(body.data()) + used;
      strm.avail_out = grown - used;
    }
  }
  size_t produced = static_cast<size_t>(strm.total_out);
  size_t consumed = static_cast<size_t>(strm.total_in);
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) {
    // Filling the spare byte proves the stream holds more than bodySize; any other early stop
    // counts as damage.
    error = produced >= cap ? "LZMA data is larger than announced" : "LZMA data is damaged";
    body.clear();
    return false;
  }
  // The decoder stops at the end of the first stream, so bytes left over in the payload show up
  // here as consumed being too small.
  if (produced != bodySize || consumed != payload.size()) {
    error = "LZMA data does not match the announced sizes";
    body.clear();
    return false;
  }
  body.resize(produced);
  return true;
}

// The payload is a block count, one word per block, then the blocks back to back. The whole table
// is checked before the body is allocated, and the second loop relies on those checks for its
// bounds.
bool DecodeLz4(std::string_view payload, uint64_t bodySize, uint32_t blockSize, std::string& body, std::string& error) {
  if (blockSize < kMinBlockSize || blockSize > kMaxBlockSize) {
    error = "LZ4 block size out of range";
    return false;
  }
  if (payload.size() < 4) {
    error = "LZ4 block table is missing";
    return false;
  }
  uint64_t count = GetU32(payload.data());
  // Rounded up: 150,000 bytes in blocks of 65,536 make 3 blocks, the last holding 18,928. An empty
  // body has none.
  if (count != (bodySize + blockSize - 1) / blockSize) {
    error = "LZ4 block count does not match the body size";
    return false;
  }
  // Dividing the space instead of multiplying the count keeps the comparison free of overflow.
  if ((payload.size() - 4) / 4 < count) {
    error = "LZ4 block table is truncated";
    return false;
  }
  size_t tableEnd = 4 + static_cast<size_t>(count) * 4;
  uint64_t total = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t word = GetU32(payload.data() + 4 + i * 4);
    uint64_t csize = word & ~kStoredBit;
    uint64_t raw = i + 1 < count ? blockSize : bodySize - (count - 1) * blockSize;
    // LZ4 cannot expand more than about 255 to 1, nor can a stored block differ in size.
    if ((word & kStoredBit) ? csize != raw : (csize == 0 || raw > csize * 256 + 64)) {
      error = "LZ4 block sizes are inconsistent";
      return false;
    }
    total += csize;
  }
  // An exact match keeps each read in the next loop inside the payload and rules out trailing
  // bytes.
  if (total != payload.size() - tableEnd) {
    error = "LZ4 data does not match its block table";
    return false;
  }
  body.resize(static_cast<size_t>(bodySize));
  size_t in = tableEnd;
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t word = GetU32(payload.data() + 4 + i * 4);
    size_t csize = word & ~kStoredBit;
    size_t raw = static_cast<size_t>(i + 1 < count ? blockSize : bodySize - (count - 1) * blockSize);
    char* dst = body.data() + i * static_cast<size_t>(blockSize);
    if (word & kStoredBit) {
      std::memcpy(dst, payload.data() + in, csize);
    } else {
      int got = LZ4_decompress_safe(payload.data() + in, dst, static_cast<int>(csize), static_cast<int>(raw));
      // A block that decodes cleanly but comes out short is refused as well, since it would leave
      // a gap in the body.
      if (got < 0 || static_cast<size_t>(got) != raw) {
        error = "LZ4 block is damaged";
        body.clear();
        return false;
      }
    }
    in += csize;
  }
  return true;
}

// Fills the name, entries and dataOffset from out.body, which the reader views in place, so the
// body must not change meanwhile.
bool ParseBody(Decoded& out, std::string& error) {
  Reader r(out.body);
  uint32_t count = 0;
  if (!r.Text(out.name) || !r.U32(count)) {
    error = "bundle table is damaged";
    return false;
  }
  // The smallest entry: name length, type, offset and size, with no name bytes. With 240 bytes
  // left, a count above 10 is refused before the entries are allocated.
  constexpr size_t kMinEntry = 4 + 4 + 8 + 8;
  if (count > r.left() / kMinEntry) {
    error = "bundle table announces more assets than it holds";
    return false;
  }
  out.entries.resize(count);
  for (auto& e : out.entries) {
    if (!r.Text(e.name) || !r.U32(e.type) || !r.U64(e.offset) || !r.U64(e.size)) {
      error = "bundle table is damaged";
      return false;
    }
  }
  // Entry offsets count from here, the first byte after the table.
  out.dataOffset = r.pos();
  uint64_t dataSize = r.left();
  std::unordered_set<std::string> seen;
  for (auto& e : out.entries) {
    // The offset is tested first so that the subtraction cannot wrap, and offset + size is never
    // formed. With 100 data bytes, offset 90 and size 20 fail because 20 exceeds 10; an empty
    // asset at offset 100 passes.
    if (e.name.empty() || e.offset > dataSize || e.size > dataSize - e.offset) {
      error = "asset '" + e.name + "' lies outside the bundle data";
      return false;
    }
    // Lookup by name ignores case, so "Main.lua" and "main.lua" count as the same asset.
    if (!seen.insert(text::LowerAscii(e.name)).second) {
      error = "asset '" + e.name + "' appears twice";
      return false;
    }
  }
  return true;
}

// What the fixed header announces.
struct Header {
  uint32_t compression;
  uint64_t bodySize;
  uint32_t blockSize;
  uint32_t bodyCrc;
};

// The header's checks, up to the payload's size matching the file.
bool ReadHeader(std::string_view file, Header& hd, std::string& error) {
  if (file.size() < kHeaderSize) {
    error = "file is too short to be an asset bundle";
    return false;
  }
  if (std::memcmp(file.data(), kMagic, sizeof(kMagic)) != 0) {
    error = "not an asset bundle";
    return false;
  }
  const char* h = file.data();
  // The checksum at offset 44 covers the 44 bytes before it and is verified before any other
  // number in the header is used.
  if (GetU32(h + 44) != Crc32(file.substr(0, 44))) {
    error = "bundle header is damaged";
    return false;
  }
  uint32_t version = GetU32(h + 8);
  if (version != kVersion) {
    error = "unsupported bundle format version " + std::to_string(version);
    return false;
  }
  hd = {GetU32(h + 12), GetU64(h + 16), GetU32(h + 32), GetU32(h + 36)};
  uint64_t payloadSize = GetU64(h + 24);
  // Makes the cast in Unpack land on a known enumerator. It relies on LZ4 having the highest
  // value, so a new compression must move this bound.
  if (hd.compression > static_cast<uint32_t>(AssetBundleCompression::LZ4)) {
    error = "unknown bundle compression " + std::to_string(hd.compression);
    return false;
  }
  // Must come before unpacking: the decoders size their buffers and block counts from bodySize.
  if (hd.bodySize > kMaxBodySize) {
    error = "bundle announces a body larger than allowed";
    return false;
  }
  if (payloadSize != file.size() - kHeaderSize) {
    error = payloadSize > file.size() - kHeaderSize ? "bundle file is truncated" : "bundle file has trailing bytes";
    return false;
  }
  return true;
}

// The body from the payload as the header says it is stored.
bool Unpack(std::string_view payload, const Header& hd, Decoded& out, std::string& error) {
  out.compression = static_cast<AssetBundleCompression>(hd.compression);
  switch (out.compression) {
    case AssetBundleCompression::None:
      if (payload.size() != hd.bodySize) {
        error = "bundle body does not match the announced size";
        return false;
      }
      out.body.assign(payload);
      return true;
    case AssetBundleCompression::LZMA:
      // Set for decoder failures alone, which lets a caller tell them from a bad header, size or
      // checksum.
      out.decompressionFailed = !DecodeLzma(payload, hd.bodySize, out.body, error);
      return !out.decompressionFailed;
    case AssetBundleCompression::LZ4:
      out.decompressionFailed = !DecodeLz4(payload, hd.bodySize, hd.blockSize, out.body, error);
      return !out.decompressionFailed;
  }
  return true;
}

}  // namespace

// Replaces whatever out held. On failure the body and entries are empty, but fields such as the
// compression or name may already be filled in.
bool Decode(std::string_view file, Decoded& out, std::string& error) {
  out = Decoded{};
  Header hd;
  if (!ReadHeader(file, hd, error)) return false;
  if (!Unpack(file.substr(kHeaderSize), hd, out, error)) return false;
  // The checksum is of the uncompressed body, so it stays the same when a bundle is recompressed.
  if (Crc32(out.body) != hd.bodyCrc) {
    error = "bundle data is damaged (checksum)";
    out.body.clear();
    return false;
  }
  if (!ParseBody(out, error)) {
    out.body.clear();
    out.entries.clear();
    return false;
  }
  return true;
}

// Writes the table first and the data after it, in the same order. Assets of 10, 0 and 5 bytes get
// offsets 0, 10 and 10. Names must differ by more than case, or ParseBody refuses the result.
std::string EncodeBody(const std::string& bundleName, const std::vector<Asset>& assets) {
  if (bundleName.size() > kMaxNameLength) throw std::invalid_argument("bundle name too long");
  std::string body;
  PutU32(body, static_cast<uint32_t>(bundleName.size()));
  body += bundleName;
  PutU32(body, static_cast<uint32_t>(assets.size()));
  uint64_t offset = 0;
  for (auto& a : assets) {
    if (a.name.empty() || a.name.size() > kMaxNameLength) throw std::invalid_argument("bad asset name '" + a.name + "'");
    PutU32(body, static_cast<uint32_t>(a.name.size()));
    body += a.name;
    PutU32(body, a.type);
    PutU64(body, offset);
    PutU64(body, a.bytes.size());
    offset += a.bytes.size();
  }
  for (auto& a : assets) body += a.bytes;
  if (body.size() > kMaxBodySize) throw std::invalid_argument("bundle larger than the format allows");
  return body;
}

std::string EncodeFile(std::string_view body, const BuildCompression& c) {
  if (body.size() > kMaxBodySize) throw std::invalid_argument("bundle larger than the format allows");
  std::string payload;
  uint32_t blockSize = 0;
  switch (c.compression) {
    case AssetBundleCompression::None:
      payload.assign(body);
      break;
    case AssetBundleCompression::LZMA: {
      // Room for the worst case, as the encoder works in a single call; pos then gives the real
      // length.
      payload.resize(lzma_stream_buffer_bound(body.size()));
      size_t pos = 0;
      lzma_ret ret = lzma_easy_buffer_encode(std::min<uint32_t>(c.lzmaPreset, 9), LZMA_CHECK_CRC64, nullptr,
                                             reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                                             reinterpret_cast<uint8_t*>(payload.data()), &pos, payload.size());
      if (ret != LZMA_OK) throw std::runtime_error("LZMA compression failed");
      payload.resize(pos);
      break;
    }
    case AssetBundleCompression::LZ4: {
      blockSize = c.blockSize;
      if (blockSize < kMinBlockSize || blockSize > kMaxBlockSize) throw std::invalid_argument("LZ4 block size out of range");
      size_t count = (body.size() + blockSize - 1) / blockSize;
      std::string table, data;
      PutU32(table, static_cast<uint32_t>(count));
      // Sized by LZ4_compressBound so that even an incompressible block fits.
      std::string scratch(static_cast<size_t>(LZ4_compressBound(static_cast<int>(blockSize))), '\0');
      for (size_t i = 0; i < count; ++i) {
        size_t off = i * blockSize;
        size_t raw = std::min<size_t>(blockSize, body.size() - off);
        int n = LZ4_compress_default(body.data() + off, scratch.data(), static_cast<int>(raw),
                                     static_cast<int>(scratch.size()));
        // A block that does not shrink is stored as it is. A full 65,536-byte block then gets the
        // table word 0x80010000, and DecodeLz4 expects its size to equal the raw size exactly.
        if (n > 0 && static_cast<size_t>(n) < raw) {
          PutU32(table, static_cast<uint32_t>(n));
          data.append(scratch.data(), static_cast<size_t>(n));
        } else {
          PutU32(table, static_cast<uint32_t>(raw) | kStoredBit);
          data.append(body.data() + off, raw);
        }
      }
      payload = std::move(table);
      payload += data;
      break;
    }
  }
  std::string file;
  file.reserve(kHeaderSize + payload.size());
  file.append(kMagic, sizeof(kMagic));
  PutU32(file, kVersion);
  PutU32(file, static_cast<uint32_t>(c.compression));
  PutU64(file, body.size());
  PutU64(file, payload.size());
  // Zero unless the compression is LZ4; the other kinds do not read it.
  PutU32(file, blockSize);
  PutU32(file, Crc32(body));
  PutU32(file, 0);
  // The argument is evaluated before PutU32 appends, so the checksum covers exactly the bytes
  // written so far, as ReadHeader expects. A field added above would shift this one and every
  // offset read there.
  PutU32(file, Crc32(file));
  file += payload;
  return file;
}

}  // namespace bundle_format
}  // namespace engine
