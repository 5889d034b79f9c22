/*
 * Holds a shared reference to each kept asset in one static list, so an asset lives at least until
 * UnloadUnused or Clear drops its entry.
 */
#include "engine/runtime_assets.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::shared_ptr<Object>>& List() {
  static std::vector<std::shared_ptr<Object>> assets;
  return assets;
}
}  // namespace

void RuntimeAssets::Add(std::shared_ptr<Object> asset) { List().push_back(std::move(asset)); }

int RuntimeAssets::UnloadUnused() {
  // A count of 1 is the list's own reference; weak ones don't count.
  return static_cast<int>(std::erase_if(List(), [](const std::shared_ptr<Object>& a) { return a.use_count() == 1; }));
}

void RuntimeAssets::Clear() { List().clear(); }

size_t RuntimeAssets::count() { return List().size(); }

}  // namespace engine
