// A texture that cameras draw into: its size, the bits of its depth buffer (0: none) and the
// active target of the drawing calls (RenderTexture.active). Nothing is drawn: each render of a
// camera whose target it is counts here, with the camera that drew last. Main thread.
#pragma once

#include <memory>

#include "engine/object.h"
#include "engine/texture.h"

namespace engine {

class Camera;

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth) : Texture(width, height), depth(depth) {}

  int depth = 0;

  // The target of the drawing calls; null draws to the screen. Cleared by Player::Reset.
  static const std::shared_ptr<RenderTexture>& active();
  static void SetActive(std::shared_ptr<RenderTexture> texture);

  // What cameras drew into it.
  int renderCount() const { return renderCount_; }
  Camera* lastCamera() const;
  void RecordRender(Camera* camera);

 private:
  int renderCount_ = 0;
  Handle<Camera> lastCamera_;
};

}  // namespace engine
