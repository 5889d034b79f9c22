#include "engine/texture.h"

#include <cstdint>

namespace engine {

namespace {

uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
         uint32_t(uint8_t(b[at + 3]));
}

uint32_t Be16(const std::string& b, size_t at) { return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1])); }

bool PngSize(const std::string& b, int& w, int& h) {
  static const char kSig[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 24 || b.compare(0, 8, kSig, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
  w = static_cast<int>(Be32(b, 16));
  h = static_cast<int>(Be32(b, 20));
  return w > 0 && h > 0;
}

bool JpegSize(const std::string& b, int& w, int& h) {
  if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
  size_t i = 2;
  while (i + 9 < b.size()) {
    if (uint8_t(b[i]) != 0xFF) return false;
    uint8_t marker = uint8_t(b[i + 1]);
    uint32_t len = Be16(b, i + 2);
    // Start-of-frame markers carry the size; C4, C8 and CC are not frames.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      h = static_cast<int>(Be16(b, i + 5));
      w = static_cast<int>(Be16(b, i + 7));
      return w > 0 && h > 0;
    }
    i += 2 + len;
  }
  return false;
}

}  // namespace

bool Texture::LoadImage(std::string bytes) {
  int w = 0, h = 0;
  if (!PngSize(bytes, w, h) && !JpegSize(bytes, w, h)) return false;
  width_ = w;
  height_ = h;
  bytes_ = std::move(bytes);
  return true;
}

void DownloadHandlerTexture::OnBufferComplete(std::string bytes) {
  auto tex = std::make_shared<Texture>();
  if (tex->LoadImage(bytes)) texture_ = tex;
  if (!readable_ && texture_) return;
  DownloadHandlerBuffer::OnBufferComplete(std::move(bytes));
}

}  // namespace engine
