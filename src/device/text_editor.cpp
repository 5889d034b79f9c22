/*
 * Copies the selected range of a text to the clipboard, leaving the clipboard alone when the range
 * is empty.
 */
#include "device/text_editor.h"

#include <algorithm>

#include "device/clipboard.h"

namespace device {

void TextEditor::Copy() const {
  // The text may have been shortened since SelectAll: a selection of 0 to 10 over four characters
  // copies four.
  size_t end = std::min(selectionEnd_, text.size());
  if (selectionStart_ >= end) return;
  Clipboard::Set(text.substr(selectionStart_, end - selectionStart_));
}

}  // namespace device
