/*
 * Keeps one process-wide active target and, per texture, a render count and the last camera.
 */
#include "engine/render_texture.h"

#include "engine/camera.h"

namespace engine {

namespace {
std::shared_ptr<RenderTexture>& Active() {
  static std::shared_ptr<RenderTexture> active;
  return active;
}
}  // namespace

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return Active(); }

// The slot shares ownership, so the active texture stays alive until another or null replaces it.
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) { Active() = std::move(texture); }

Camera* RenderTexture::lastCamera() const { return lastCamera_.get(); }

void RenderTexture::RecordRender(Camera* camera) {
  ++renderCount_;
  lastCamera_ = HandleOf(camera);
}

}  // namespace engine
