#include "content/md5_hex.h"

#include <fcntl.h>
#include <nettle/md5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace VOVudu::Update {

namespace {

std::string ToHex(const uint8_t* digest, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return out;
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string Md5Hex(const void* data, size_t size) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, size, static_cast<const uint8_t*>(data));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  return ToHex(digest, MD5_DIGEST_SIZE);
}

std::string Md5Hex(std::istream& stream) {
  md5_ctx ctx;
  md5_init(&ctx);
  constexpr size_t kChunk = 1 << 16;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  while (stream) {
    stream.read(buf.get(), kChunk);
    const auto n = stream.gcount();
    if (n > 0) md5_update(&ctx, static_cast<size_t>(n), reinterpret_cast<const uint8_t*>(buf.get()));
  }
  if (stream.bad()) throw std::runtime_error("MD5: the stream could not be read");
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  return ToHex(digest, MD5_DIGEST_SIZE);
}

std::string Md5OfFile(const std::string& path, int64_t* size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    if (size) *size = -1;
    return "";
  }
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path);
  ::posix_fadvise(f.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  constexpr size_t kChunk = 1 << 20;
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kChunk]);
  md5_ctx ctx;
  md5_init(&ctx);
  int64_t total = 0;
  for (;;) {
    ssize_t n = ::read(f.fd, buf.get(), kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "read " + path);
    }
    if (n == 0) break;
    md5_update(&ctx, static_cast<size_t>(n), buf.get());
    total += n;
  }
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  if (size) *size = total;
  return ToHex(digest, MD5_DIGEST_SIZE);
}

}  // namespace VOVudu::Update
