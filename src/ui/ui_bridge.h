// Keeps a separate text object in step with its owner: when IsUpdate is set the text follows the
// owner's world position after the frame's work; it is shown and hidden with the component and
// destroyed at once with it. Main thread.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ui/text.h"

namespace Assets::Code::_UI {

class UiBridge : public engine::Component {
 public:
  engine::Handle<engine::Text> TextComponent;
  bool IsUpdate = false;

  // The text of TextComponent ("" without one).
  std::string text() const;
  void SetText(const std::string& value);

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void AfterCopy(const engine::CopyMap& map) override { map.Remap(TextComponent); }
};

}  // namespace Assets::Code::_UI
