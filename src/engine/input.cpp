/*
 * Turns calls made between or during frames into a steady per-frame picture. PressKey stamps a
 * frame number, while InputDriver queues pointer actions and text for a later frame. BeginFrame
 * clears what lasted one frame, then applies the due actions in order, and the getters read the
 * result. It must run after the frame count has advanced and before components read input.
 */
#include "engine/input.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/time.h"

namespace engine {

namespace {

struct Action {
  enum Kind { Press, Move, Release } kind;
  int id;
  glm::vec2 position;
  int64_t frame;  // the first frame that sees it
};

struct Pointer {
  Touch touch;
  int64_t beganFrame = 0;
};

struct State {
  // The frame count at the latest press of each key.
  std::map<KeyCode, int64_t> keys;
  std::vector<Action> actions;
  std::vector<Pointer> touches;  // in the order they began
  Pointer mouse;
  bool mouseHeld = false;
  bool mouseDown = false;
  bool mouseUp = false;
  bool mousePresent = false;
  glm::vec2 mousePos{0};
  std::vector<std::pair<int64_t, std::string>> typed;  // first frame that sees it, text
  std::string inputString;
};

State& S() {
  static State s;
  return s;
}

// Skips an ended touch, so a finger's new press or move never alters the one just lifted.
Pointer* Find(int id) {
  for (auto& p : S().touches)
    if (p.touch.fingerId == id && p.touch.phase != TouchPhase::Ended) return &p;
  return nullptr;
}

void Queue(Action::Kind kind, int id, glm::vec2 pos, int64_t delay = 1) {
  S().actions.push_back({kind, id, pos, Time::frameCount() + delay});
}

// Applies one action; false when it has to wait for the next frame.
bool Apply(const Action& a, int64_t frame) {
  auto& s = S();
  if (a.id == InputDriver::Mouse) {
    s.mousePresent = true;
    switch (a.kind) {
      case Action::Press:
        // Keeps the release visible for its own frame, so a button never reads as gone up and gone
        // down together.
        if (s.mouseUp) return false;
        s.mousePos = a.position;
        // A press while already held only moves the mouse and doesn't report a second button down.
        if (!s.mouseHeld) s.mouseDown = true, s.mouse.beganFrame = frame;
        s.mouseHeld = true;
        break;
      case Action::Move: s.mousePos = a.position; break;
      case Action::Release:
        if (!s.mouseHeld) break;
        if (s.mouse.beganFrame == frame) return false;
        s.mouseHeld = false;
        s.mouseUp = true;
        break;
    }
    return true;
  }
  Pointer* p = Find(a.id);
  switch (a.kind) {
    case Action::Press:
      // A press of a finger already down acts as a move.
      if (p) {
        p->touch.deltaPosition += a.position - p->touch.position;
        p->touch.position = a.position;
        if (p->touch.phase != TouchPhase::Began) p->touch.phase = TouchPhase::Moved;
      } else {
        if (std::any_of(s.touches.begin(), s.touches.end(), [&](const Pointer& q) { return q.touch.fingerId == a.id; }))
          return false;  // the same finger is still listed as ended this frame
        s.touches.push_back({{a.id, a.position, glm::vec2(0), TouchPhase::Began}, frame});
      }
      break;
    case Action::Move:
      if (p) {
        // Adds up over several moves in one frame: from x 0 to 3 and then to 5 gives a delta of 5.
        // A touch in its first frame keeps Began even if it moves.
        p->touch.deltaPosition += a.position - p->touch.position;
        p->touch.position = a.position;
        if (p->touch.phase != TouchPhase::Began) p->touch.phase = TouchPhase::Moved;
      }
      break;
    case Action::Release:
      if (!p) break;
      if (p->beganFrame == frame) return false;
      p->touch.phase = TouchPhase::Ended;
      break;
  }
  return true;
}

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
  auto it = S().keys.find(key);
  // A key pressed at frame 7 reads as down while the count is 8, then no more; entries are kept,
  // not removed.
  return it != S().keys.end() && it->second + 1 == Time::frameCount();
}

void Input::PressKey(KeyCode key) { S().keys[key] = Time::frameCount(); }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) return {};
  return S().touches[static_cast<size_t>(index)].touch;
}

glm::vec3 Input::mousePosition() {
  if (!S().touches.empty()) return glm::vec3(S().touches.front().touch.position, 0);
  return glm::vec3(S().mousePos, 0);
}

bool Input::GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }
bool Input::mousePresent() { return S().mousePresent; }

// Ended touches are removed before the others are reset, so each is listed for one frame, and both
// steps come before the actions, which set this frame's phases and deltas anew.
void Input::BeginFrame() {
  auto& s = S();
  const int64_t frame = Time::frameCount();
  std::erase_if(s.touches, [](const Pointer& p) { return p.touch.phase == TouchPhase::Ended; });
  for (auto& p : s.touches) {
    p.touch.phase = TouchPhase::Stationary;
    p.touch.deltaPosition = glm::vec2(0);
  }
  s.mouseDown = s.mouseUp = false;
  s.inputString.clear();
  std::erase_if(s.typed, [&](const auto& t) {
    if (t.first > frame) return false;
    s.inputString += t.second;
    return true;
  });
  std::vector<Action> later;
  std::vector<int> waiting;  // an action that waits holds back the later ones of its pointer
  for (auto& a : s.actions) {
    bool held = std::find(waiting.begin(), waiting.end(), a.id) != waiting.end();
    // An action not yet due also holds back its pointer's later ones. Press and release both
    // queued in frame 5 fall due in 6: the press applies, the release is refused and moved to 7,
    // where it ends the touch.
    if (a.frame > frame || held || !Apply(a, frame)) {
      later.push_back(a);
      later.back().frame = std::max(a.frame, frame + 1);
      if (!held) waiting.push_back(a.id);
    }
  }
  s.actions.swap(later);
}

void Input::Reset() { S() = State{}; }

void InputDriver::Press(int id, float x, float y) { Queue(Action::Press, id, {x, y}); }
void InputDriver::Move(int id, float x, float y) { Queue(Action::Move, id, {x, y}); }
void InputDriver::Release(int id) { Queue(Action::Release, id, {}); }

const std::string& Input::inputString() { return S().inputString; }

void InputDriver::Type(const std::string& text) { S().typed.emplace_back(Time::frameCount() + 1, text); }

// The release is due one frame after the press, so the touch is seen to begin before it ends.
void InputDriver::Tap(int id, float x, float y) {
  Queue(Action::Press, id, {x, y}, 1);
  Queue(Action::Release, id, {}, 2);
}

}  // namespace engine
