/*
 * Gathers the host's identity and hardware figures once, on the first Get, and keeps them in a
 * shared optional. Set fills the same optional with chosen values, and Reset empties it so that
 * the next Get asks the host again. One mutex guards the optional in all three.
 */
#include "device/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace device::SystemInfo {

namespace {

// A file that cannot be opened gives an empty string, which Host tests for.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Takes the first "model name" line: "model name : X" gives "X". A system whose cpuinfo has no
// such line gives "unknown".
std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  }
  return "unknown";
}

SystemInfoValues Host() {
  SystemInfoValues v;
  // A stable per-machine identifier, as the phone's is per device.
  v.deviceUniqueIdentifier = FirstLine("/etc/machine-id");
  if (v.deviceUniqueIdentifier.empty()) v.deviceUniqueIdentifier = "00000000000000000000000000000000";
  utsname u{};
  if (uname(&u) == 0) {
    v.operatingSystem = std::string(u.sysname) + " " + u.release;
  }
  v.processorType = CpuModel();
  // May be 0, which the standard library returns when the count is not known.
  v.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  // Divides by pages per megabyte instead of multiplying to bytes, which keeps the numbers small:
  // 4194304 pages of 4096 bytes are 4194304 / 256 = 16384 megabytes.
  if (pages > 0 && pageSize > 0) v.systemMemorySize = static_cast<int>(pages / (1024 * 1024 / pageSize));
  v.graphicsDeviceName = "Null Device";  // nothing renders
  v.graphicsMemorySize = 0;
  return v;
}

std::mutex g_mutex;
std::optional<SystemInfoValues> g_values;

}  // namespace

// The reference points into the shared optional: a later Set shows through it, and it must not be
// kept past a Reset.
const SystemInfoValues& Get() {
  std::lock_guard lock(g_mutex);
  if (!g_values) g_values = Host();
  return *g_values;
}

void Set(const SystemInfoValues& values) {
  std::lock_guard lock(g_mutex);
  g_values = values;
}

void Reset() {
  std::lock_guard lock(g_mutex);
  g_values.reset();
}

}  // namespace device::SystemInfo
