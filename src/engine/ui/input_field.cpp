/*
 * Keeps the edited text as UTF-16 and copies it to the text component as UTF-8 on each change.
 * Typed input goes from Update through Append, which checks the limit and the validators, while
 * SetText and SetTextWithoutNotify apply only the limit. Focus begins with a click or selection
 * and ends through DeactivateInputField, whichever event caused it.
 */
#include "engine/ui/input_field.h"

#include "engine/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/utf16.h"

namespace engine {

namespace {
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool Latin(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
}  // namespace

std::string InputField::text() const { return Utf16ToUtf8(text_); }

void InputField::SetText(const std::string& value) {
  std::u16string v = Utf8ToUtf16(value);
  if (characterLimit > 0 && v.size() > static_cast<size_t>(characterLimit)) v.resize(static_cast<size_t>(characterLimit));
  // Compared after the cut: with a limit of 3, setting "abcd" over "abc" raises no event.
  if (v == text_) return;
  text_ = std::move(v);
  Changed(true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Utf8ToUtf16(value);
  if (characterLimit > 0 && text_.size() > static_cast<size_t>(characterLimit))
    text_.resize(static_cast<size_t>(characterLimit));
  Changed(false);
}

void InputField::Changed(bool notify) {
  // The text component is updated first, so listeners find it already showing the new text.
  if (Text* t = textComponent.get()) t->SetText(text());
  if (notify) onValueChanged.Invoke(text());
}

char16_t InputField::Validate(const std::u16string& t, int pos, char16_t ch) const {
  switch (characterValidation) {
    case CharacterValidation::None: return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      if (Digit(ch)) return ch;
      // A minus is taken only as the first unit, so after "12" it is refused; Decimal also takes
      // one point, at any position.
      if (ch == u'-' && pos == 0 && t.find(u'-') == std::u16string::npos) return ch;
      if (ch == u'.' && characterValidation == CharacterValidation::Decimal && t.find(u'.') == std::u16string::npos)
        return ch;
      return 0;
    }
    case CharacterValidation::Alphanumeric: return Digit(ch) || Latin(ch) ? ch : 0;
    case CharacterValidation::Name:
      if (Latin(ch) || ch == u' ' || ch == u'\'') return ch;
      // Units outside ASCII pass, except surrogates, so characters that need two units are
      // refused.
      return ch >= 0x80 && !(ch >= 0xD800 && ch <= 0xDFFF) ? ch : 0;
    case CharacterValidation::EmailAddress: {
      if (Digit(ch) || Latin(ch)) return ch;
      if (ch == u'@') return t.find(u'@') == std::u16string::npos ? ch : 0;
      static const std::u16string kAllowed = u"!#$%&'*+-/=?^_`{|}~.";
      return kAllowed.find(ch) != std::u16string::npos ? ch : 0;
    }
  }
  return ch;
}

bool InputField::Append(char16_t unit) {
  if (characterLimit > 0 && text_.size() >= static_cast<size_t>(characterLimit)) return false;
  const int pos = static_cast<int>(text_.size());
  char16_t out = unit;
  if (validators_.empty()) {
    out = Validate(text_, pos, unit);
  } else {
    for (auto& v : validators_)
      if (v) out = v(text_, pos, unit);
  }
  if (out == 0) return false;
  text_.push_back(out);
  Changed(true);
  return true;
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  // Deselecting and disabling both come here; this test keeps onEndEdit to one call per edit. The
  // flag is cleared before the event, so a listener calling back in returns at once.
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text());
}

void InputField::OnPointerClick(PointerEvent&) {
  if (!IsActive() || !IsInteractable()) return;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  // Also gives focus when there is no current event system to select the object.
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::Update() {
  if (!focused_) return;
  const std::string& typed = Input::inputString();
  if (typed.empty()) return;
  // A refused unit is skipped and the rest are still tried.
  for (char16_t u : Utf8ToUtf16(typed)) Append(u);
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace engine
