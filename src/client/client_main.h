// The component that start-up adds to its object when the update run has ended: it applies the
// frame-rate and log settings, creates the in-game download service and starts Client, then
// forwards the engine's frame, late, physics, pause and quit callbacks to it once it is running.
// Main thread (engine callbacks).
#pragma once

#include <string>

#include "engine/component.h"

class Client;

class Client_Main : public engine::Component {
 public:
  // The scene contract: the root object kept through scene loads, and the two overlay objects that
  // sit beside this object under the same parent (the FPS overlay under its own object name).
  static constexpr const char* kKeepObjectName = "Don'tDestroy";
  static constexpr const char* kLogViewerName = "Reporter";
  static constexpr int kShaderMaximumLOD = 200;

  bool m_useTargetFrameRate = true;
  int m_targetFPS = 30;
  bool LoadByResource = true;
  static inline bool IsLoadByResource = true;
  std::string CommandLineArgs;
  Client* m_client = nullptr;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

 private:
  bool Running() const;
  void ShowOverlays();
};
