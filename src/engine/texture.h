// A picture asset (Texture2D to Lua): its size, and either its encoded bytes (PNG and JPEG headers
// are read; nothing is decoded, since nothing is drawn) or, when made from pixels, readable RGBA8
// pixels that can be sampled. Also the web-request handler that turns a response into one.
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/web_request.h"

namespace engine {

class Texture : public Object {
 public:
  Texture() = default;
  Texture(int width, int height) : width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& bytes() const { return bytes_; }
  // Takes the encoded picture; false (and the texture unchanged) when its size cannot be read.
  bool LoadImage(std::string bytes);

  // A texture of width x height RGBA8 pixels, rows bottom first; false (unchanged) when the
  // size is not positive or the pixel count does not match.
  bool SetPixels(int width, int height, std::vector<glm::u8vec4> pixels);
  bool isReadable() const { return !pixels_.empty(); }
  // Sets pixel (x, y); false outside the texture or without pixels.
  bool SetPixel(int x, int y, glm::u8vec4 c);
  // Pixel (x, y), clamped to the edges; transparent black without pixels.
  glm::u8vec4 GetPixel(int x, int y) const;
  // Bilinear sample at texture coordinates (0-1 across the texture, clamped), channels 0-1;
  // transparent black without pixels.
  glm::vec4 GetPixelBilinear(float u, float v) const;

  // Whether the program was already told that this texture has no pixels to test hits against.
  bool unreadableLogged = false;

 private:
  int width_ = 0;
  int height_ = 0;
  std::string bytes_;
  std::vector<glm::u8vec4> pixels_;
};

using Texture2D = Texture;

// Keeps the body and reads it as a picture when the request completes.
class DownloadHandlerTexture : public DownloadHandlerBuffer {
 public:
  // `readable`: the picture's bytes stay available to the program.
  explicit DownloadHandlerTexture(bool readable = true) : readable_(readable) {}
  // The picture; null when the request failed or the body is not a picture.
  std::shared_ptr<Texture> texture() const { return texture_; }
  bool readable() const { return readable_; }

 protected:
  void OnBufferComplete(std::string bytes) override;

 private:
  bool readable_;
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine
