// The system clipboard of the device stand-in: what the text editor's copy and the activity's
// clipboard method put there, readable by tests. Main thread.
#pragma once

#include <string>

namespace device::Clipboard {

void Set(const std::string& text);
std::string Get();

}  // namespace device::Clipboard
