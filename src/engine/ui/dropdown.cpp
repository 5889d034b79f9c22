/*
 * Keeps a chosen index within the option list and mirrors that option into the caption. The
 * methods that alter options or index finish in RefreshShownValue, which clamps again, so code
 * that edits the public options directly must call it afterwards. Only SetValue raises the event,
 * once the caption is up to date.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

int Dropdown::Clamp(int v) const {
  if (options.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
  // Clamped before the compare: with three options and index 2 chosen, SetValue(9) becomes 2 and
  // returns without an event.
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::shared_ptr<Sprite>>& images) {
  for (const auto& i : images) options.push_back({"", i});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  value_ = Clamp(value_);
  const OptionData* o = options.empty() ? nullptr : &options[static_cast<size_t>(value_)];
  if (Text* t = captionText.get()) t->SetText(o ? o->text : std::string());
  if (Image* i = captionImage.get()) {
    i->SetSprite(o ? o->image : nullptr);
    i->SetEnabled(o && o->image);
  }
}

}  // namespace engine
