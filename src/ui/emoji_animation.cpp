/*
 * Steps a UI image through a list of sprites: Start caches the image and the time per frame, and
 * Update adds up elapsed time and shows the next sprite when the hold is over.
 */
#include "ui/emoji_animation.h"

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "ui/emoji_text.h"

namespace UI {

void EmojiAnimation::Start() {
  auto* img = gameObject()->GetComponent<engine::Image>();
  image = img ? engine::HandleOf(img) : engine::Handle<engine::Image>();
  changeTime = frameSpeed > 0 ? 1.0f / static_cast<float>(frameSpeed) : 0;
  if (!frameList.empty() && image) image->SetSprite(frameList[0]);
}

void EmojiAnimation::Update() {
  if (frameList.size() < 2) return;
  time += engine::Time::deltaTime();
  if (time < changeTime + curPauseTime) return;
  time = 0;
  index = (index + 1) % static_cast<int>(frameList.size());
  if (image) image->SetSprite(frameList[index]);
  // With the defaults, 2 frames per second and 1000 ms, the last frame stays 0.5 + 1 = 1.5 s and
  // the others 0.5 s.
  curPauseTime = index == static_cast<int>(frameList.size()) - 1 ? static_cast<float>(pauseTime) / 1000 : 0;
}

void RegisterEmojiComponentTypes() {
  engine::ComponentRegistry::Register<EmojiText>("EmojiText");
  engine::ComponentRegistry::Register<EmojiAnimation>("EmojiAnimation");
}

}  // namespace UI
