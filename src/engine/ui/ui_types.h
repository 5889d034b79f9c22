// Registers the UI parts under their type names so that scenes and templates described as JSON can
// carry them. Called once at start-up (and by tests) before any description is read.
#pragma once

namespace engine {

void RegisterUiTypes();

}  // namespace engine
