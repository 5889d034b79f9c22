/*
 * Holds the fog switch in one process-wide state object, which Reset replaces with a freshly built
 * default.
 */
#include "engine/render_settings.h"

namespace engine {

namespace {

struct RenderState {
  bool fog = false;
};

RenderState& R() {
  static RenderState s;
  return s;
}

}  // namespace

bool RenderSettings::fog() { return R().fog; }
void RenderSettings::SetFog(bool on) { R().fog = on; }
void RenderSettings::Reset() { R() = RenderState{}; }

}  // namespace engine
