// A UI text: the text laid out by the text layout in its rectangle, one quad per drawn code unit.
// Its pixels per unit are the canvas's scale factor: the layout runs in pixels and the mesh is
// divided back into canvas units. A subclass may override the populate step. Main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_generator.h"

namespace engine {

class Font;

class Text : public Graphic {
 public:
  Text();

  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 24;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  void SetText(std::string value) {
    text = std::move(value);
    SetVerticesDirty();
  }
  float pixelsPerUnit() const;
  // The layout's settings for a rectangle of `extents` (in canvas units).
  TextGenerationSettings GetGenerationSettings(glm::vec2 extents) const;
  virtual float preferredWidth() const;
  virtual float preferredHeight() const;
  // The layout of the last build (in pixels).
  const TextGenerator& cachedTextGenerator() const { return generator_; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void WriteState(std::string& out) const override;

  TextGenerator generator_;
};

}  // namespace engine
