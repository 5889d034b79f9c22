// The native-library patcher beside the updater on the start-up object. This build patches
// nothing: reading the patch versions ends at once (firing the updater's GetLocalVersionComplete),
// and the check answers "no patch" by handing back to the updater's content check. Main thread.
#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace VOVudu::Update {

class UpdateManager;

class PatchSOUpdateManager : public engine::Component {
 public:
  // Reads the local and the server patch version files; ends by firing GetLocalVersionComplete once.
  engine::Routine GetLocalPatchSoVersion();
  // Patches and restarts the application, or goes on with UpdateManager::CheckUpdateRes.
  void CheckUpdater();

 private:
  UpdateManager* updater() const;
};

}  // namespace VOVudu::Update
