// The UI event system: turns pointers (touches, else the mouse) into pointer, selection and drag
// events of UI objects, in its frame callback (Update). Hits are raycast-target graphics under an
// enabled canvas whose rectangle holds the point through the canvas's event camera, passing the
// masks and canvas groups above them, ordered by sorting order and then drawing depth (last
// drawn first). An event goes to the nearest object from the hit upward with an active, enabled
// handler of its kind, to each such handler there in component order; enter and exit go to each
// object of the hovered chain. A handler's exception is logged and the others still run.
// Main thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Camera;
class Canvas;
class EventSystem;
class GameObject;
class Graphic;

class BaseEventData : public std::enable_shared_from_this<BaseEventData> {
 public:
  explicit BaseEventData(EventSystem* es = nullptr);
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem() const { return eventSystem_.get(); }
  GameObject* selectedObject() const;
  bool used = false;
  void Use() { used = true; }

 private:
  Handle<EventSystem> eventSystem_;
};

struct RaycastResult {
  Handle<GameObject> gameObject;
  Handle<Camera> eventCamera;
  float distance = 0;
  int sortingOrder = 0;
  int depth = 0;
  int index = 0;
  glm::vec3 worldPosition{0};
  glm::vec3 worldNormal{0, 0, -1};
  glm::vec2 screenPosition{0};
  bool isValid() const { return gameObject.get() != nullptr; }
};

// One per pointer, updated in place from press to release.
class PointerEvent : public BaseEventData {
 public:
  explicit PointerEvent(EventSystem* es = nullptr) : BaseEventData(es) {}

  int pointerId = -1;  // the finger id, or -1 for the mouse
  glm::vec2 position{0};
  glm::vec2 delta{0};
  glm::vec2 pressPosition{0};
  Handle<Camera> pressEventCamera;
  Handle<GameObject> pointerEnter;
  Handle<GameObject> pointerPress;
  Handle<GameObject> rawPointerPress;
  Handle<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Handle<GameObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
};

// Handler kinds, one interface each.
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEvent&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEvent&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEvent&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEvent&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEvent&) = 0; };
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEvent&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEvent&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEvent&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEvent&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEvent&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEvent&) = 0; };
struct IUpdateSelectedHandler { virtual ~IUpdateSelectedHandler() = default; virtual void OnUpdateSelected(BaseEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect(BaseEventData&) = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect(BaseEventData&) = 0; };
struct IMoveHandler { virtual ~IMoveHandler() = default; virtual void OnMove(BaseEventData&) = 0; };
struct ISubmitHandler { virtual ~ISubmitHandler() = default; virtual void OnSubmit(BaseEventData&) = 0; };
struct ICancelHandler { virtual ~ICancelHandler() = default; virtual void OnCancel(BaseEventData&) = 0; };

enum class EventKind {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, InitializePotentialDrag, BeginDrag, Drag,
  EndDrag, Drop, Scroll, UpdateSelected, Select, Deselect, Move, Submit, Cancel
};

class ExecuteEvents {
 public:
  // Calls every active, enabled handler of the kind on go; false when there is none. Pointer
  // kinds need a PointerEvent.
  static bool Execute(GameObject* go, BaseEventData& data, EventKind kind);
  // The nearest object from root upward with such a handler, or null.
  static GameObject* GetEventHandler(GameObject* root, EventKind kind);
  static bool CanHandle(const GameObject* go, EventKind kind);
  // Execute on GetEventHandler(root); returns the object that got it.
  static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventKind kind);
};

class EventSystem : public UIBehaviour {
 public:
  // The first enabled event system, or null.
  static EventSystem* current();

  int pixelDragThreshold = 10;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  bool alreadySelecting() const { return selecting_; }
  // Deselects the old selection and selects go (null: none). data null: a fresh event.
  void SetSelectedGameObject(GameObject* go, BaseEventData* data = nullptr);

  // Every hit under the pointer's position, nearest first.
  std::vector<RaycastResult> RaycastAll(const PointerEvent& e);
  // The live event of a pointer (finger id or -1), or null.
  PointerEvent* GetPointer(int id) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void AfterCopy(const CopyMap&) override {
    selected_ = {};
    selecting_ = false;
    pointers_.clear();
    candidates_.clear();
    masks_.clear();
  }

  // A rectangle a hit is tested against, cached for one frame's pointers.
  struct Area {
    glm::vec3 planePoint{0};
    glm::vec3 normal{0, 0, 1};
    glm::mat4 worldToLocal{1};
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int parentMask = -1;  // the next mask above, index into masks_
  };
  struct Candidate {
    Graphic* graphic = nullptr;
    Camera* camera = nullptr;
    int sortingOrder = 0;
    int depth = 0;
    Area area;
  };

 private:
  void BuildCandidates();
  std::vector<RaycastResult> Hits(glm::vec2 screenPoint) const;
  void Raycast(PointerEvent& e);
  void ProcessTouch(int fingerId, glm::vec2 position, bool pressed, bool released);
  void ProcessMouse();
  void ProcessPress(PointerEvent& e, bool pressed, bool released, bool isTouch);
  void ProcessMove(PointerEvent& e);
  void ProcessDrag(PointerEvent& e);
  void HandlePointerExitAndEnter(PointerEvent& e, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
  std::shared_ptr<PointerEvent> Pointer(int id, bool& created);

  Handle<GameObject> selected_;
  bool selecting_ = false;
  std::map<int, std::shared_ptr<PointerEvent>> pointers_;
  std::vector<Candidate> candidates_;
  std::vector<Area> masks_;
};

}  // namespace engine
