// Keeps characters outside the Basic Multilingual Plane (emoji from a phone keyboard) out of an
// input field: when it starts it adds a validator that drops both halves of a surrogate pair.
// Main thread.
#pragma once

#include "engine/component.h"
#include "engine/ui/input_field.h"

class InputFieldChecker : public engine::Component {
 public:
  engine::Handle<engine::InputField> inputField;

  // The validator: 0 for a surrogate code unit, else the unit.
  static char16_t Check(const std::u16string& text, int charIndex, char16_t addedChar);

  void Start() override;
  void AfterCopy(const engine::CopyMap& map) override { map.Remap(inputField); }
};
