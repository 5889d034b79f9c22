/*
 * Wraps one OpenSSL digest context per object: the constructor allocates and starts it, Update
 * feeds it, and HexDigest finishes it, restarts it and spells the bytes as hex.
 */
#include "engine/md5.h"

#include <openssl/evp.h>

#include <new>

namespace engine {

namespace {
EVP_MD_CTX* Ctx(void* p) { return static_cast<EVP_MD_CTX*>(p); }
}  // namespace

Md5::Md5() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_) throw std::bad_alloc();
  Reset();
}

Md5::~Md5() { EVP_MD_CTX_free(Ctx(ctx_)); }

void Md5::Reset() { EVP_DigestInit_ex(Ctx(ctx_), EVP_md5(), nullptr); }

void Md5::Update(const void* data, size_t size) {
  // With size 0 the pointer is not passed on, so an empty view with null data is accepted.
  if (size > 0) EVP_DigestUpdate(Ctx(ctx_), data, size);
}

std::string Md5::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(Ctx(ctx_), digest, &n);
  // A finished context must be initialised again before it takes more data.
  Reset();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(2 * n, '0');
  for (unsigned int i = 0; i < n; ++i) {
    // High half first: byte 0x3f becomes "3" then "f".
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return out;
}

std::string Md5::Hex(const void* data, size_t size) {
  Md5 m;
  m.Update(data, size);
  return m.HexDigest();
}

}  // namespace engine
