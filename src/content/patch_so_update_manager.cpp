#include "content/patch_so_update_manager.h"

#include "content/update_manager.h"
#include "engine/game_object.h"

namespace VOVudu::Update {

UpdateManager* PatchSOUpdateManager::updater() const {
  return gameObject() ? gameObject()->GetComponent<UpdateManager>() : nullptr;
}

engine::Routine PatchSOUpdateManager::GetLocalPatchSoVersion() {
  if (auto* u = updater()) {
    auto done = std::move(u->GetLocalVersionComplete);
    u->GetLocalVersionComplete = nullptr;
    if (done) done();
  }
  co_return;
}

void PatchSOUpdateManager::CheckUpdater() {
  if (auto* u = updater()) u->CheckUpdateRes();
}

}  // namespace VOVudu::Update
