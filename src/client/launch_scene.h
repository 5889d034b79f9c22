// The client's first scene: the start-up object "Launch" and the scene contract around it, read
// from the package's built-in resource "LaunchScene" (a scene description). qrva-client builds it
// through ClientApp::SetFirstScene; the frame stands for the phone, so the platform is Android.
#pragma once

#include <string>

class LaunchScene {
 public:
  static constexpr const char* ResourceName = "LaunchScene";

  // Registers the component types a start-up scene may name (UI parts, platform components, the
  // launcher, the updater and the stand-in of the client main loop).
  static void RegisterTypes();
  // Registers the types, points the platform at Android and builds the scene's objects; false (and
  // an error line) when the description is missing or unusable.
  static bool Build();
  // Build, then the terminal view of the loading screen and dialogs, answered as `dialogAnswer` says.
  static void BuildWithTerminal(const std::string& dialogAnswer);
};
