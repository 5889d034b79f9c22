// A drop-down choice: options of text and picture, the chosen index (kept within the options,
// 0 without any) and its caption. onValueChanged runs once for each change of the index. Only
// the choice is kept; no list is shown. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Image;
class Sprite;
class Text;

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };

  Handle<Text> captionText;
  Handle<Image> captionImage;
  std::vector<OptionData> options;
  UIEvent<int> onValueChanged;

  int value() const { return value_; }
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<std::shared_ptr<Sprite>>& images);
  void AddOptions(const std::vector<OptionData>& more);
  // No options, index 0.
  void ClearOptions();
  // Puts the chosen option's text and picture in the caption.
  void RefreshShownValue();

 private:
  int Clamp(int v) const;
  int value_ = 0;
};

}  // namespace engine
