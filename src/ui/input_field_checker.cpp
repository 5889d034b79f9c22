/*
 * Registers a stateless filter on the field, judging each UTF-16 unit alone; without a field
 * nothing happens.
 */
#include "ui/input_field_checker.h"

char16_t InputFieldChecker::Check(const std::u16string&, int, char16_t addedChar) {
  return addedChar >= 0xD800 && addedChar <= 0xDFFF ? char16_t(0) : addedChar;
}

void InputFieldChecker::Start() {
  if (engine::InputField* f = inputField.get()) f->AddValidator(&InputFieldChecker::Check);
}
