// Delivery of a Java-side string to a named method of a named scene object; runs on the main
// thread from the frame's posted-message phase (JavaRuntime::SendMessage posts it there).
#pragma once

#include <string>

namespace device {

// Finds the scene object by name and sends it the message; logs a warning when it is missing.
void DeliverToScene(const std::string& object, const std::string& method, const std::string& message);

}  // namespace device
