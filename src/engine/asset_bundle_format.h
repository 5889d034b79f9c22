// The asset-bundle file format. Little-endian throughout.
//
//   header (48 bytes)
//     0  magic "QRVABNDL"          8  format version (1)      12  compression (0 none, 1 LZMA, 2 LZ4)
//    16  body size (uncompressed)  24  payload size (bytes after the header)
//    32  LZ4 block size (0 unless LZ4)   36  CRC-32 of the body   40  reserved (0)
//    44  CRC-32 of bytes 0..43
//   payload
//     none: the body; LZMA: one .xz stream of the whole body (transfer form);
//     LZ4:  block count, one size word per block (high bit: stored uncompressed), the blocks (run-time form)
//   body
//     bundle name (u32 length + bytes), asset count (u32),
//     per asset: name (u32 length + bytes), type (u32), offset (u64, into the data), size (u64),
//     the data
//
// Decoding checks every size and offset against the bytes that are there and caps what a
// header may announce, so damaged input fails with a reason instead of reading out of bounds.
// Encoding is deterministic: the same assets give the same bytes.
// Pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AssetBundleCompression : uint32_t { None = 0, LZMA = 1, LZ4 = 2 };

const char* AssetBundleCompressionName(AssetBundleCompression c);

// How a bundle is to be compressed when it is written or recompressed.
struct BuildCompression {
  AssetBundleCompression compression = AssetBundleCompression::LZ4;
  uint32_t blockSize = 128 * 1024;  // LZ4 only
  uint32_t lzmaPreset = 6;          // LZMA only

  static BuildCompression Uncompressed() { return {AssetBundleCompression::None, 0, 0}; }
  // The transfer form: one LZMA stream, smallest on the wire.
  static BuildCompression LZMA() { return {AssetBundleCompression::LZMA, 0, 6}; }
  // The run-time form: independent LZ4 blocks, fast to load.
  static BuildCompression LZ4Runtime() { return {AssetBundleCompression::LZ4, 128 * 1024, 0}; }
};

namespace bundle_format {

constexpr char kMagic[8] = {'Q', 'R', 'V', 'A', 'B', 'N', 'D', 'L'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 48;
// Limits a header may not exceed: a damaged or hostile file must not make us allocate more.
constexpr uint64_t kMaxBodySize = 1ull << 30;
constexpr uint32_t kMinBlockSize = 1024;
constexpr uint32_t kMaxBlockSize = 16u << 20;
constexpr uint32_t kMaxNameLength = 4096;

struct Entry {
  std::string name;
  uint32_t type = 0;
  uint64_t offset = 0;  // into data
  uint64_t size = 0;
};

struct Decoded {
  std::string name;
  AssetBundleCompression compression = AssetBundleCompression::None;
  std::vector<Entry> entries;
  std::string body;       // the whole uncompressed body
  size_t dataOffset = 0;  // where the data starts inside body
  bool decompressionFailed = false;  // set when Decode failed inside the LZMA or LZ4 data

  std::string_view Data(const Entry& e) const { return std::string_view(body).substr(dataOffset + e.offset, e.size); }
};

// Reads a whole bundle file. False with a reason when it is not a sound bundle.
bool Decode(std::string_view file, Decoded& out, std::string& error);

// Builds the body from the bundle name and assets (in the given order; data concatenated).
struct Asset {
  std::string name;
  uint32_t type = 0;
  std::string bytes;
};
std::string EncodeBody(const std::string& bundleName, const std::vector<Asset>& assets);

// Wraps a body into a file with the given compression. Throws std::runtime_error when the
// compressor fails, std::invalid_argument for sizes outside the format's limits.
std::string EncodeFile(std::string_view body, const BuildCompression& compression);

}  // namespace bundle_format
}  // namespace engine
