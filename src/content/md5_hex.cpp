#include "content/md5_hex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/md5.h"

namespace VOVudu::Update {

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string Md5Hex(const void* data, size_t size) { return engine::Md5::Hex(data, size); }

std::string Md5Hex(std::istream& stream) {
  engine::Md5 md5;
  constexpr size_t kChunk = 1 << 16;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  while (stream) {
    stream.read(buf.get(), kChunk);
    const auto n = stream.gcount();
    if (n > 0) md5.Update(buf.get(), static_cast<size_t>(n));
  }
  if (stream.bad()) throw std::runtime_error("MD5: the stream could not be read");
  return md5.HexDigest();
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
  engine::Md5 md5;
  int64_t total = 0;
  for (;;) {
    ssize_t n = ::read(f.fd, buf.get(), kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "read " + path);
    }
    if (n == 0) break;
    md5.Update(buf.get(), static_cast<size_t>(n));
    total += n;
  }
  if (size) *size = total;
  return md5.HexDigest();
}

}  // namespace VOVudu::Update
