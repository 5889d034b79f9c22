// A picture asset: its encoded bytes and its size (PNG and JPEG headers are read; nothing is
// decoded, since nothing is drawn), and the web-request handler that turns a response into one.
// Main thread.
#pragma once

#include <memory>
#include <string>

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

 private:
  int width_ = 0;
  int height_ = 0;
  std::string bytes_;
};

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
