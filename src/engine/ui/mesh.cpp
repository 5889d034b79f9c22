/*
 * Builds UI meshes as a vertex list plus an index list, three indices per triangle, and converts
 * colours between float and byte channels. Quads append to what is there, while loading a triangle
 * stream replaces everything.
 */
#include "engine/ui/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color32 ToColor32(const glm::vec4& c) {
  // Clamping comes first so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

glm::vec4 ToColor(Color32 c) { return glm::vec4(c) / 255.0f; }

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(glm::vec3 position, Color32 color, glm::vec2 uv0, glm::vec2 uv1) {
  vertices_.push_back({position, color, uv0, uv1});
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  // Taken before the corners are added, so the indices point at this quad's vertices: after 4
  // existing ones it uses 4 to 7.
  int start = currentVertCount();
  for (const auto& v : quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddQuad(glm::vec2 posMin, glm::vec2 posMax, Color32 color, glm::vec2 uvMin, glm::vec2 uvMax) {
  AddUIVertexQuad({UIVertex{{posMin.x, posMin.y, 0}, color, {uvMin.x, uvMin.y}, {}},
                   UIVertex{{posMin.x, posMax.y, 0}, color, {uvMin.x, uvMax.y}, {}},
                   UIVertex{{posMax.x, posMax.y, 0}, color, {uvMax.x, uvMax.y}, {}},
                   UIVertex{{posMax.x, posMin.y, 0}, color, {uvMax.x, uvMin.y}, {}}});
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  // An index outside the vertex list adds no entry.
  for (int i : indices_)
    if (i >= 0 && i < currentVertCount()) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // The stream must not be this helper's own vertex list, which is emptied here before the stream
  // is read.
  Clear();
  // Leftover entries that form no whole triangle are dropped: 8 entries give 6 vertices.
  size_t n = stream.size() - stream.size() % 3;
  vertices_.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
  indices_.resize(n);
  for (size_t i = 0; i < n; ++i) indices_[i] = static_cast<int>(i);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  mesh.vertices = vertices_;
  mesh.indices = indices_;
}

}  // namespace engine
