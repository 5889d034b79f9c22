// Meshes of the UI graphics. A UI vertex has a position, an 8-bit RGBA colour and two texture
// coordinates. The vertex helper is what a graphic's populate step fills and what mesh effects
// change: vertices and triangles, quads, and the triangle stream (three entries per triangle, six
// per quad in corner order 0, 1, 2, 2, 3, 0) and back. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

using Color32 = glm::u8vec4;

// Colour channels 0-1 to 0-255 (rounded, clamped) and back.
Color32 ToColor32(const glm::vec4& c);
glm::vec4 ToColor(Color32 c);

struct UIVertex {
  glm::vec3 position{0};
  Color32 color{255, 255, 255, 255};
  glm::vec2 uv0{0};
  glm::vec2 uv1{0};
  bool operator==(const UIVertex&) const = default;
};

// The mesh a graphic draws: vertices and triangle indices.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
};

class VertexHelper {
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(glm::vec3 position, Color32 color, glm::vec2 uv0, glm::vec2 uv1 = glm::vec2(0));
  void AddTriangle(int a, int b, int c);
  // Four corners, triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
  // A quad from its lower-left and upper-right corners and UVs, corners bottom-left, top-left,
  // top-right, bottom-right.
  void AddQuad(glm::vec2 posMin, glm::vec2 posMax, Color32 color, glm::vec2 uvMin, glm::vec2 uvMax);

  const UIVertex& GetUIVertex(int i) const { return vertices_.at(static_cast<size_t>(i)); }
  void SetUIVertex(const UIVertex& v, int i) { vertices_.at(static_cast<size_t>(i)) = v; }
  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  std::vector<int>& indices() { return indices_; }

  // One entry per index, in triangle order.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Replaces the mesh with the stream: its entries become the vertices, three per triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

  void FillMesh(UIMesh& mesh) const;

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
