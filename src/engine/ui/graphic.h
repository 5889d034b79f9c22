// The UI's drawable parts. Nothing is drawn here: each keeps the mesh it would draw, with its
// material and textures, for the terminal view, Lua and tests. A changed graphic is rebuilt at
// the canvas update (Canvas::ForceUpdateCanvases, run by the frame loop after the late callbacks):
// its populate step fills a vertex helper, then each active mesh effect on its object changes it,
// in component order. A graphic under a canvas with raycastTarget on is what pointer hits land
// on; Raycast lets a kind of graphic refine the rectangle test. Masks limit the hits of the
// graphics below them to their own rectangle. Main thread.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/mesh.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Camera;
class Canvas;
class Material;
class RectTransform;
class Texture;

class Graphic : public UIBehaviour {
 public:
  glm::vec4 color{1, 1, 1, 1};
  // Whether pointer hits land on this part.
  bool raycastTarget = true;
  // The colour a tint transition of a selectable multiplies in (white when none).
  glm::vec4 tintColor{1, 1, 1, 1};
  // The material set on the component; null takes the kind's default.
  std::shared_ptr<Material> material;

  // Called for a screen point already inside the rectangle; true keeps the hit.
  virtual bool Raycast(glm::vec2 /*screenPoint*/, const Camera* /*eventCamera*/) const { return true; }

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above the object, or null.
  Canvas* canvas() const;
  virtual std::shared_ptr<Material> defaultMaterial() const;
  // What the graphic draws with: its material, else the kind's default.
  virtual std::shared_ptr<Material> materialForRendering() const;
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }

  // Marks the graphic for the next canvas update.
  void SetVerticesDirty() { dirty_ = true; }
  void SetMaterialDirty() { dirty_ = true; }
  void SetAllDirty() { dirty_ = true; }
  // Marked, or something it is built from changed since the last build.
  bool NeedsRebuild() const;
  // Builds the mesh and the material state now.
  void Rebuild();

  // What the last build gave.
  const UIMesh& drawnMesh() const { return drawn_; }
  const std::shared_ptr<Material>& drawnMaterial() const { return drawnMaterial_; }
  const std::shared_ptr<Texture>& drawnTexture() const { return drawnTexture_; }
  const std::shared_ptr<Texture>& drawnAlphaTexture() const { return drawnAlpha_; }

  // On a pixel-perfect canvas in a screen mode, rounded to whole screen pixels; else unchanged.
  glm::vec2 PixelAdjustPoint(glm::vec2 point) const;
  Rect GetPixelAdjustedRect() const;

  void OnEnable() override;
  void OnDisable() override;

  Graphic() = default;
  // A copy is built anew.
  Graphic(const Graphic& o)
      : UIBehaviour(o), color(o.color), raycastTarget(o.raycastTarget), tintColor(o.tintColor), material(o.material) {}

 protected:
  // Fills the helper; the base draws the rectangle as one quad in the colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Sets the drawn material and textures; a kind may then set its alpha texture.
  virtual void UpdateMaterial();
  void SetDrawnAlphaTexture(std::shared_ptr<Texture> t) { drawnAlpha_ = std::move(t); }
  // Appends the values a build depends on, so that a change of any is seen at the canvas update.
  virtual void WriteState(std::string& out) const;

  template <class T>
  static void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }

 private:
  void State(std::string& out) const;

  bool dirty_ = true;
  std::string state_;
  UIMesh drawn_;
  std::shared_ptr<Material> drawnMaterial_;
  std::shared_ptr<Texture> drawnTexture_;
  std::shared_ptr<Texture> drawnAlpha_;
};

// Changes the mesh of the graphic on its object after each build, only while active; enabling or
// disabling it marks the graphic.
class BaseMeshEffect : public UIBehaviour {
 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  Graphic* graphic() const;
  // Values the effect depends on (see Graphic::WriteState).
  virtual void WriteState(std::string& /*out*/) const {}

  void OnEnable() override;
  void OnDisable() override;

};

// Hits of the graphics below pass only inside the rectangle of this object.
class Mask : public UIBehaviour {
 public:
  bool showMaskGraphic = true;
};

class RectMask2D : public UIBehaviour {};

}  // namespace engine

// The kinds of graphic, for the code that reaches them through this header.
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
