// Stands in for the client main loop until it is built: the component that start-up adds to its
// object at the hand-over. It records the values handed to it and logs its start.
#pragma once

#include <string>

#include "engine/component.h"

class LaunchHandOver : public engine::Component {
 public:
  bool LoadByResource = false;
  bool m_useTargetFrameRate = true;
  int m_targetFPS = 30;
  std::string CommandLineArgs;

  // What the values were when Start ran (tests check they were in place by then).
  bool startedWithValues = false;
  int startedWithFPS = 0;

  void Start() override;
};
