#include "device/clipboard.h"

#include <mutex>

namespace device::Clipboard {

namespace {
std::mutex g_mutex;
std::string g_text;
}  // namespace

void Set(const std::string& text) {
  std::lock_guard lock(g_mutex);
  g_text = text;
}

std::string Get() {
  std::lock_guard lock(g_mutex);
  return g_text;
}

}  // namespace device::Clipboard
