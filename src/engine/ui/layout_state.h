// The byte form of the values a layout part is built from (see LayoutBehaviour::WriteState).
#pragma once

#include <string>

namespace engine {

template <class T>
void PutState(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace engine
