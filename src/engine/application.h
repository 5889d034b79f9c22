// What the program knows about its platform and how it was started: paths, quit and restart,
// opened addresses, frame rate, reachability, device. Set by the program's main and by tests;
// read on the main thread. Screen holds the display settings.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Numbered as the engine numbers them.
enum class RuntimePlatform { OSXEditor = 0, OSXPlayer = 1, WindowsPlayer = 2, WindowsEditor = 7, IPhonePlayer = 8,
                             Android = 11, LinuxPlayer = 13, LinuxEditor = 16 };
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
// How much of each frame background loads may take; numbered as the engine numbers them.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
 public:
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static bool isMobilePlatform();

  // The application package (on the phone, the path of the installed package file).
  static const std::string& dataPath();
  // Also sets the streaming-assets address to "jar:file://" + path + "!/assets" unless one was set.
  static void SetDataPath(std::string path);
  static const std::string& persistentDataPath();
  // Also sets the temporary-cache path to path + "/cache" unless one was set.
  static void SetPersistentDataPath(std::string path);
  static const std::string& streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  static const std::string& temporaryCachePath();
  static void SetTemporaryCachePath(std::string path);

  // Asks the frame loop to end after this frame with the exit code.
  static void Quit(int exitCode = 0);
  // Asks the frame loop to end after this frame so that the program starts again.
  static void Restart();
  static bool quitRequested();
  static bool restartRequested();
  static int exitCode();

  // Opens an http or https address in the browser (recorded, nothing opens); other schemes are
  // refused with a warning.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();

  // Frames per second of the real-time loop; zero or below means the platform default (30).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool runInBackground();
  static void SetRunInBackground(bool run);

  // The priority of background (asynchronous) loads; below normal by default.
  static ThreadPriority backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority p);

  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);

  static const std::string& deviceModel();
  static void SetDeviceModel(std::string model);
  // The engine's version text.
  static const std::string& engineVersion();
  static void SetEngineVersion(std::string v);
  // The application's own version text and package name.
  static const std::string& version();
  static void SetVersion(std::string v);
  static const std::string& identifier();
  static void SetIdentifier(std::string id);

  // Back to the start-up defaults (Player::Reset).
  static void Reset();
};

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               AutoRotation = 5 };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
};

class Screen {
 public:
  // Sleep timeout in seconds; NeverSleep and SystemSetting are the engine's special values.
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int t);

  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
  static bool autorotateToPortrait();
  static bool autorotateToPortraitUpsideDown();
  static bool autorotateToLandscapeLeft();
  static bool autorotateToLandscapeRight();
  static void SetAutorotateToPortrait(bool v);
  static void SetAutorotateToPortraitUpsideDown(bool v);
  static void SetAutorotateToLandscapeLeft(bool v);
  static void SetAutorotateToLandscapeRight(bool v);

  static int width();
  static int height();
  static float dpi();
  static void SetDpi(float dpi);
  static Resolution currentResolution();
  static void SetResolution(int width, int height, bool fullScreen = true, int refreshRate = 0);
  static bool fullScreen();

  static void Reset();
};

}  // namespace engine
