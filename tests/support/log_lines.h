// Former name of LogCapture, kept only while tests/content/update_manager_test.cpp still includes it;
// new tests include support/log_capture.h.
#pragma once

#include "support/log_capture.h"

namespace qrva::test {

using LogLines = LogCapture;

}  // namespace qrva::test
