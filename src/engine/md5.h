// A running MD5 over OpenSSL's EVP interface: feed bytes as they come, read the digest once as 32
// lower-case hexadecimal digits. One object serves one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Update(const void* data, size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // The digest of everything fed since construction or the last Reset; the state starts again.
  std::string HexDigest();
  void Reset();

  static std::string Hex(const void* data, size_t size);

 private:
  void* ctx_;
};

}  // namespace engine
