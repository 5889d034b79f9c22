/*
 * Rebuilds a mesh as shifted, tinted copies followed by the original, so that drawing in index
 * order leaves the original on top. Shadow and Outline differ only in the offsets they hand to
 * ApplyCopies.
 */
#include "engine/ui/shadow.h"

#include <string>
#include <vector>

namespace engine {

void Shadow::ApplyCopies(VertexHelper& vh, const glm::vec2* offsets, int count) const {
  if (!IsActive()) return;
  std::vector<UIVertex>& verts = vh.vertices();
  std::vector<int>& idx = vh.indices();
  const size_t n = verts.size();
  const size_t m = idx.size();
  std::vector<UIVertex> out;
  std::vector<int> outIdx;
  out.reserve(n * static_cast<size_t>(count + 1));
  outIdx.reserve(m * static_cast<size_t>(count + 1));
  const Color32 c = ToColor32(effectColor);
  // The extra last pass, k == count, appends the original unchanged. Indices move up by the
  // vertices already written: with 4 vertices, index 2 becomes 6 in the second pass.
  for (int k = 0; k <= count; ++k) {
    const int base = static_cast<int>(out.size());
    for (size_t i = 0; i < n; ++i) {
      UIVertex v = verts[i];
      if (k < count) {
        v.position += glm::vec3(offsets[k], 0);
        Color32 col = c;
        // Alphas multiply on a 0 to 255 scale: 128 over a vertex alpha of 128 gives 64.
        if (useGraphicAlpha) col.a = static_cast<uint8_t>(col.a * v.color.a / 255);
        v.color = col;
      }
      out.push_back(v);
    }
    for (size_t i = 0; i < m; ++i) outIdx.push_back(idx[i] + base);
  }
  verts.swap(out);
  idx.swap(outIdx);
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  glm::vec2 d = effectDistance;
  ApplyCopies(vh, &d, 1);
}

void Shadow::WriteState(std::string& out) const {
  out.append(reinterpret_cast<const char*>(&effectColor), sizeof effectColor);
  out.append(reinterpret_cast<const char*>(&effectDistance), sizeof effectDistance);
  out.push_back(useGraphicAlpha ? 1 : 0);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  glm::vec2 d = effectDistance;
  const glm::vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  ApplyCopies(vh, offsets, 4);
}

}  // namespace engine
