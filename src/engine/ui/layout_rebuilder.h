// Runs the UI layout. A rebuild under a rectangle takes the horizontal axis, then the vertical:
// for each, the sizes bottom-up (children before their groups), then the sizes and places top-down
// (an object's fitters, then its groups, then its children), so heights can follow the widths
// just set. Inactive objects are skipped. A change of a layout part, of a group's children or of
// a text's or image's preferred size marks its layout root (the topmost of the groups it sits in,
// or the object itself when it has a fitter or group); the canvas update rebuilds the marked
// roots, outermost first, before it builds the meshes. Main thread.
#pragma once

#include <vector>

namespace engine {

class Graphic;
class LayoutBehaviour;
class RectTransform;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Queues the layout root of rect, if it has one, for the next canvas update.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // The canvas update's step: marks what changed since the last one (the tracked layout parts,
  // and the texts and images among `graphics`), then rebuilds every marked root.
  static void RebuildMarked(const std::vector<Graphic*>& graphics);

  // The topmost of the groups rect sits in, or rect itself when it has a fitter or group; null
  // when rect is in no layout.
  static RectTransform* LayoutRoot(RectTransform* rect);
  // A text or image leaving the canvas update (disabled or destroyed).
  static void Forget(const Graphic* g);

  // Enabled layout parts, whose state the canvas update compares.
  static void Track(LayoutBehaviour* b);
  static void Untrack(LayoutBehaviour* b);

 private:
  // The tracked parts whose state changed since the last update.
  static void MarkChangedParts();
  // A changed text or image whose preferred size changed.
  static void MarkIfResized(Graphic* g);
  static void RebuildRoots();
};

// Registers the layout parts under their type names (see RegisterUiTypes).
void RegisterLayoutTypes();

}  // namespace engine
