/*
 * Reads picture sizes from PNG and JPEG headers and stores a texture either as encoded bytes or as
 * RGBA8 pixels. LoadImage and SetPixels check their input before changing anything, then fill one
 * form and clear the other, so a texture never holds both. The sampling methods work on the pixel
 * form, and the download handler passes a finished response body through LoadImage.
 */
#include "engine/texture.h"

#include <algorithm>
#include <cmath>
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
  // The 24 bytes are the signature (8), the first chunk's length (4) and type (4), then width and
  // height (4 each). A size beyond the int range turns negative and is refused below.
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
    // The length counts its own two bytes but not the marker's two: a segment at 2 with length 16
    // puts the next marker at 20.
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
  pixels_.clear();
  return true;
}

bool Texture::SetPixels(int width, int height, std::vector<glm::u8vec4> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  bytes_.clear();
  return true;
}

bool Texture::SetPixel(int x, int y, glm::u8vec4 c) {
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
  return true;
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
  if (pixels_.empty()) return {0, 0, 0, 0};
  // Pixels exist here, so width and height are at least 1 and the clamp bounds are in order.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

glm::vec4 Texture::GetPixelBilinear(float u, float v) const {
  if (pixels_.empty() || !std::isfinite(u) || !std::isfinite(v)) return glm::vec4(0);
  // Pixel centres sit at half-pixel coordinates.
  float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(width_) - 0.5f;
  float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(height_) - 0.5f;
  // floor, not a plain cast: at u = 0 and width 4, fx is -0.5, x0 is -1 and tx is 0.5, and the
  // clamp in GetPixel makes both neighbours the edge pixel.
  int x0 = static_cast<int>(std::floor(fx));
  int y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0);
  float ty = fy - static_cast<float>(y0);
  auto px = [&](int x, int y) { return glm::vec4(GetPixel(x, y)) / 255.0f; };
  glm::vec4 bottom = glm::mix(px(x0, y0), px(x0 + 1, y0), tx);
  glm::vec4 top = glm::mix(px(x0, y0 + 1), px(x0 + 1, y0 + 1), tx);
  return glm::mix(bottom, top, ty);
}

void DownloadHandlerTexture::OnBufferComplete(std::string bytes) {
  auto tex = std::make_shared<Texture>();
  if (tex->LoadImage(bytes)) texture_ = tex;
  // When the handler is not readable, a body that parsed as a picture is not passed on to the base
  // handler.
  if (!readable_ && texture_) return;
  DownloadHandlerBuffer::OnBufferComplete(std::move(bytes));
}

}  // namespace engine
