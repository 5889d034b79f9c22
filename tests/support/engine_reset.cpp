/*
 * Resets the player, then makes the calling thread the log's main thread.
 */
#include "support/engine_reset.h"

#include "engine/log.h"
#include "engine/player.h"

namespace qrva::test {

void ResetEngine() {
  engine::Player::Reset();
  engine::Log::SetMainThread();
}

}  // namespace qrva::test
