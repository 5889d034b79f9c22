// The asset-list reader on arbitrary bytes: never crashes, and what it keeps writes and reads back
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/asset_update_info.h"
#include "content/content_path.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Log::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto table = VOVudu::Update::ParseAssetList(text);
  for (const auto& e : table) {
    if (!VOVudu::Update::IsSafeContentPath(e.Path)) std::abort();
  }
  auto again = VOVudu::Update::ParseAssetList(VOVudu::Update::SerializeAssetList(table));
  if (again.size() != table.size()) std::abort();
  auto a = table.begin();
  for (auto b = again.begin(); b != again.end(); ++a, ++b) {
    // Text that was not UTF-8 is replaced on writing; everything else comes back as it was.
    if (a->Path == b->Path && !(*a == *b)) std::abort();
  }
  return 0;
}
