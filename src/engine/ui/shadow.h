// Mesh effects that draw copies of a graphic's mesh behind it: Shadow one copy moved by the
// distance, Outline four at (+x, +y), (+x, -y), (-x, +y), (-x, -y); the copies take the effect
// colour (its alpha times the vertex's with useGraphicAlpha) and come before the original
// vertices and triangles. Main thread.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace engine {

class Shadow : public BaseMeshEffect {
 public:
  glm::vec4 effectColor{0, 0, 0, 128 / 255.0f};
  glm::vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;

  void ModifyMesh(VertexHelper& vh) override;
  void WriteState(std::string& out) const override;

 protected:
  // Puts copies of the original vertices moved by each offset ahead of them.
  void ApplyCopies(VertexHelper& vh, const glm::vec2* offsets, int count) const;
};

class Outline : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
