// A one-line text field. A click selects it (and so focuses it); while focused, what is typed in a
// frame (Input::inputString, see InputDriver::Type) is added one UTF-16 code unit at a time, each
// passed through the character validation: the built-in kind, or, once validators are added, all
// of them in order with the last one's answer counting; an answer of 0 drops the unit. The
// character limit (0 = none) counts code units. Losing the selection ends the edit. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  // Numbered as the engine numbers them.
  enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
  // (text so far, position of the new unit, the unit) -> the unit to add, or 0 for none.
  using Validator = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

  Handle<Text> textComponent;
  int characterLimit = 0;
  CharacterValidation characterValidation = CharacterValidation::None;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  std::string text() const;
  // Cut to the character limit; onValueChanged when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  void AddValidator(Validator v) { validators_.push_back(std::move(v)); }
  size_t validatorCount() const { return validators_.size(); }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: onEndEdit with the text.
  void DeactivateInputField();
  // Validates and appends one code unit; true when it was added.
  bool Append(char16_t unit);
  // The built-in validation of one unit.
  char16_t Validate(const std::u16string& text, int pos, char16_t ch) const;

  void OnPointerClick(PointerEvent& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void Update() override;
  void OnDisable() override;

 private:
  void Changed(bool notify);

  std::u16string text_;
  std::vector<Validator> validators_;
  bool focused_ = false;
};

}  // namespace engine
