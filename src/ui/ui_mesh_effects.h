// Small UI pieces: an invisible graphic that still catches pointer hits, and mesh effects for a
// vertical colour gradient, extra spacing between characters, and an image mirrored into halves
// or quarters. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/mesh.h"

namespace engine {
class RectTransform;
}

// Draws nothing; a hit target of its rectangle.
class Empty4Raycast : public engine::Graphic {
 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};

// Every vertex takes the colour between bottomColor and topColor by its height in the mesh; a mesh
// whose vertices share one height takes bottomColor.
class Gradient : public engine::BaseMeshEffect {
 public:
  engine::Color32 topColor{255, 255, 255, 255};
  engine::Color32 bottomColor{0, 0, 0, 255};
  void ModifyMesh(engine::VertexHelper& vh) override;
  void WriteState(std::string& out) const override;
};

// Quad q of the mesh moves right by _textSpacing x q, whatever line it is on.
class TextSpacing : public engine::BaseMeshEffect {
 public:
  float _textSpacing = 1.0f;
  void ModifyMesh(engine::VertexHelper& vh) override;
  void WriteState(std::string& out) const override;
};

namespace UiEffects {

class Mirror : public engine::BaseMeshEffect {
 public:
  // Numbered as the layouts give them.
  enum class MirrorType { Horizontal = 0, Vertical = 1, Quarter = 2 };

  MirrorType m_MirrorType = MirrorType::Horizontal;

  MirrorType mirrorType() const { return m_MirrorType; }
  // A different value marks the graphic.
  void SetMirrorType(MirrorType t);
  // For an image with a sprite: the rectangle takes twice the sprite's size along the mirrored axes.
  void SetNativeSize();
  void ModifyMesh(engine::VertexHelper& vh) override;
  void WriteState(std::string& out) const override;

  // The vertex lists the modify steps borrow; a list is emptied when it comes back.
  static std::unique_ptr<std::vector<engine::UIVertex>> Borrow();
  static void Return(std::unique_ptr<std::vector<engine::UIVertex>> list);
  static size_t pooled();

 private:
  engine::RectTransform* rectTransform();
  void DrawSimple(std::vector<engine::UIVertex>& out, size_t count);
  void DrawSliced(std::vector<engine::UIVertex>& out, size_t count);
  void Reflect(std::vector<engine::UIVertex>& out, size_t count, bool horizontal);

  engine::Handle<engine::RectTransform> rect_;
};

}  // namespace UiEffects
