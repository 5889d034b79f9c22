// The one reset of the engine stand-in between tests: a fresh world (no objects, routines, posted
// work, frame hooks or scene; time, application, screen, preferences and input back to their start)
// owned by the calling thread.
#pragma once

namespace qrva::test {

void ResetEngine();

}  // namespace qrva::test
