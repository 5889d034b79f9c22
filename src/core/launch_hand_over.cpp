#include "core/launch_hand_over.h"

#include "engine/log.h"

void LaunchHandOver::Start() {
  startedWithValues = true;
  startedWithFPS = m_targetFPS;
  engine::Log::Info("Client_Main: handed over (target frame rate " + std::to_string(m_targetFPS) +
                    (m_useTargetFrameRate ? ", on)" : ", off)"));
}
