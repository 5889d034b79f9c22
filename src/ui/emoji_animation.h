// A frame animation on an object's UI image (animated emoji pictures): frames at frameSpeed per
// second, the last one held pauseTime milliseconds longer. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace UI {

class EmojiAnimation : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Sprite>> frameList;
  int frameSpeed = 2;     // frames per second
  int pauseTime = 1000;   // ms
  float curPauseTime = 0;  // s
  int index = 0;
  engine::Handle<engine::Image> image;
  float time = 0;  // s
  float changeTime = 0;

  void Start() override;
  void Update() override;
};

// Registers EmojiText and EmojiAnimation by name (scenes, templates, AddComponent).
void RegisterEmojiComponentTypes();

}  // namespace UI
