// The engine's text-editing object, as far as the clipboard copy uses it: a text, a selection of
// all of it, and a copy of the selection to the system clipboard. Main thread.
#pragma once

#include <string>

namespace device {

class TextEditor {
 public:
  std::string text;

  void SelectAll() { selectionStart_ = 0, selectionEnd_ = text.size(); }
  // Puts the selected part of the text on the system clipboard; nothing when nothing is selected.
  void Copy() const;

 private:
  size_t selectionStart_ = 0, selectionEnd_ = 0;
};

}  // namespace device
