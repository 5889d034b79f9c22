/*
 * Holds the application and screen settings in two process-wide structures, each created on first
 * use, which the static methods read and write. Setters store what they are given and touch no
 * real display or network. Two of the path setters also derive a second path until that one is set
 * explicitly. Quit and Restart only raise flags, which the frame loop has to poll. Nothing here
 * locks, so access belongs on one thread.
 */
#include "engine/application.h"

#include "engine/log.h"
#include "engine/text.h"

namespace engine {

namespace {

// The member initialisers are the start-up defaults; Reset assigns a fresh copy, so a new field is
// covered by it as soon as it has an initialiser.
struct AppState {
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string dataPath;
  std::string persistentDataPath;
  std::string streamingAssetsPath;
  // True once the streaming path was set explicitly; from then on SetDataPath leaves that path
  // alone.
  bool streamingSet = false;
  std::string temporaryCachePath;
  // The same for the cache path and SetPersistentDataPath.
  bool cacheSet = false;
  bool quit = false;
  bool restart = false;
  int exitCode = 0;
  std::vector<std::string> opened;
  int targetFrameRate = -1;
  bool runInBackground = false;
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string deviceModel = "Linux Headless";
  std::string engineVersion = "1.0.0";
  std::string version = "1.0";
  std::string identifier = "com.vorel.qrva";
};

// A local static is built on first use, so code running during static initialisation can call it
// too. The string getters return references into it: they stay valid after a setter or Reset but
// show the new text, so copy a value that must not change.
AppState& A() {
  static AppState s;
  return s;
}

struct ScreenState {
  int sleepTimeout = Screen::SystemSetting;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool portrait = false;
  bool portraitUpsideDown = false;
  bool landscapeLeft = true;
  bool landscapeRight = true;
  int width = 1280;
  int height = 720;
  int refreshRate = 60;
  bool fullScreen = true;
  float dpi = 320;
};

ScreenState& S() {
  static ScreenState s;
  return s;
}

}  // namespace

RuntimePlatform Application::platform() { return A().platform; }
void Application::SetPlatform(RuntimePlatform p) { A().platform = p; }
// Follows the platform that was set, not the host; with the default, Android, it is true.
bool Application::isMobilePlatform() {
  return A().platform == RuntimePlatform::Android || A().platform == RuntimePlatform::IPhonePlayer;
}

const std::string& Application::dataPath() { return A().dataPath; }
void Application::SetDataPath(std::string path) {
  A().dataPath = std::move(path);
  if (!A().streamingSet) A().streamingAssetsPath = "jar:file://" + A().dataPath + "!/assets";
}
const std::string& Application::persistentDataPath() { return A().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) {
  A().persistentDataPath = std::move(path);
  // "/data/files" gives "/data/files/cache"; the directory is not created here.
  if (!A().cacheSet) A().temporaryCachePath = A().persistentDataPath + "/cache";
}
const std::string& Application::streamingAssetsPath() { return A().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path) {
  A().streamingAssetsPath = std::move(path);
  // Marks the path as explicit even when it is empty, so the order of this call and SetDataPath
  // does not matter.
  A().streamingSet = true;
}
const std::string& Application::temporaryCachePath() { return A().temporaryCachePath; }
void Application::SetTemporaryCachePath(std::string path) {
  A().temporaryCachePath = std::move(path);
  A().cacheSet = true;
}

void Application::Quit(int exitCode) {
  if (A().quit) return;  // the first request decides the exit status
  A().quit = true;
  A().exitCode = exitCode;
}
// Restart also counts as a quit request, so a loop that tests only quitRequested ends as well.
// Whichever of Quit and Restart comes first wins: a Restart after Quit(3) is ignored, and a Quit
// after Restart leaves the exit code at 0.
void Application::Restart() {
  if (A().quit) return;
  A().quit = true;
  A().restart = true;
}
bool Application::quitRequested() { return A().quit; }
bool Application::restartRequested() { return A().restart; }
int Application::exitCode() { return A().exitCode; }

void Application::OpenURL(const std::string& url) {
  if (!text::IsHttpAddress(url)) {
    Log::Warning("OpenURL: only http and https addresses are opened: " + url);
    return;
  }
  // Repeated addresses are kept, in the order they were opened.
  A().opened.push_back(url);
}
const std::vector<std::string>& Application::openedURLs() { return A().opened; }

int Application::targetFrameRate() { return A().targetFrameRate; }
// Stored unchanged; zero or a negative value is left for the reader to turn into the default.
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
bool Application::runInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool run) { A().runInBackground = run; }
NetworkReachability Application::internetReachability() { return A().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { A().reachability = r; }
const std::string& Application::deviceModel() { return A().deviceModel; }
void Application::SetDeviceModel(std::string model) { A().deviceModel = std::move(model); }
const std::string& Application::engineVersion() { return A().engineVersion; }
void Application::SetEngineVersion(std::string v) { A().engineVersion = std::move(v); }
const std::string& Application::version() { return A().version; }
void Application::SetVersion(std::string v) { A().version = std::move(v); }
const std::string& Application::identifier() { return A().identifier; }
void Application::SetIdentifier(std::string id) { A().identifier = std::move(id); }
ThreadPriority Application::backgroundLoadingPriority() { return A().backgroundLoadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority p) { A().backgroundLoadingPriority = p; }

// Also clears the quit and restart requests, the opened addresses and both explicit-path marks, so
// the path setters derive again.
void Application::Reset() { A() = AppState{}; }

int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int t) { S().sleepTimeout = t; }
ScreenOrientation Screen::orientation() { return S().orientation; }
// Independent of the autorotate flags; neither is checked against the other.
void Screen::SetOrientation(ScreenOrientation o) { S().orientation = o; }
bool Screen::autorotateToPortrait() { return S().portrait; }
bool Screen::autorotateToPortraitUpsideDown() { return S().portraitUpsideDown; }
bool Screen::autorotateToLandscapeLeft() { return S().landscapeLeft; }
bool Screen::autorotateToLandscapeRight() { return S().landscapeRight; }
void Screen::SetAutorotateToPortrait(bool v) { S().portrait = v; }
void Screen::SetAutorotateToPortraitUpsideDown(bool v) { S().portraitUpsideDown = v; }
void Screen::SetAutorotateToLandscapeLeft(bool v) { S().landscapeLeft = v; }
void Screen::SetAutorotateToLandscapeRight(bool v) { S().landscapeRight = v; }
int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
Resolution Screen::currentResolution() { return {S().width, S().height, S().refreshRate}; }
void Screen::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
  S().width = width;
  S().height = height;
  S().fullScreen = fullScreen;
  // Zero or less, as in the default argument, keeps the current rate: SetResolution(1920, 1080) on
  // a fresh screen stays at 60.
  if (refreshRate > 0) S().refreshRate = refreshRate;
}
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
