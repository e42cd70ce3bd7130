// The input queue and the per-frame pointer, key and axis state.
#include "engine/Input.h"

#include <set>

#include "engine/Log.h"

namespace engine {
namespace {

// Valid buttons are 0 to 2; the arrays below are sized and indexed by this.
constexpr int kButtons = 3;
constexpr float kAxisScale = 0.1f;

struct InputState {
  std::vector<InputEvent> queue;
  bool held[kButtons] = {};
  bool down[kButtons] = {};
  bool up[kButtons] = {};
  std::set<int> keysHeld, keysDown, keysUp;
  Vec2 position{};
  Vec2 frameMove{};
  float frameWheel = 0;
  int touches = 0;
  std::set<std::string, std::less<>> unknownAxes;
};

InputState& State() {
  static InputState state;
  return state;
}

bool ValidButton(int button) { return button >= 0 && button < kButtons; }

}  // namespace

// Nothing in the pointer or key state changes here; that happens when the event is passed to
// Apply.
void Input::Push(InputEvent event) { State().queue.push_back(std::move(event)); }

void Input::PushPointerDown(Vec2 screen, int button, bool touch) {
  // The values follow the member order of InputEvent (kind, position, button, touch, key, text,
  // wheel), so reordering that struct breaks these helpers.
  Push({InputEventKind::PointerDown, screen, button, touch, 0, {}, 0});
}

void Input::PushPointerMove(Vec2 screen, bool touch) { Push({InputEventKind::PointerMove, screen, 0, touch, 0, {}, 0}); }

void Input::PushPointerUp(Vec2 screen, int button, bool touch) {
  Push({InputEventKind::PointerUp, screen, button, touch, 0, {}, 0});
}

void Input::PushKeyDown(int key) { Push({InputEventKind::KeyDown, {}, 0, false, key, {}, 0}); }

void Input::PushKeyUp(int key) { Push({InputEventKind::KeyUp, {}, 0, false, key, {}, 0}); }

void Input::PushText(std::string text) { Push({InputEventKind::Text, {}, 0, false, 0, std::move(text), 0}); }

void Input::PushWheel(float steps) { Push({InputEventKind::Wheel, {}, 0, false, 0, {}, steps}); }

std::vector<InputEvent> Input::TakeQueue() {
  std::vector<InputEvent> events;
  // The swap leaves the queue empty, so events pushed while this batch is handled wait for the
  // next call.
  events.swap(State().queue);
  return events;
}

// Held buttons and keys, the position and the touch count carry over between frames. This must run
// before the frame's Apply calls, or it would wipe what they recorded.
void Input::BeginFrame() {
  auto& s = State();
  for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;
  s.keysDown.clear();
  s.keysUp.clear();
  s.frameMove = {};
  s.frameWheel = 0;
}

void Input::Apply(const InputEvent& e) {
  auto& s = State();
  switch (e.kind) {
    case InputEventKind::PointerDown:
    case InputEventKind::PointerMove:
    case InputEventKind::PointerUp:
      // A press lands where it lands (a finger does not travel there): only moves and releases count.
      if (e.kind != InputEventKind::PointerDown) s.frameMove = s.frameMove + (e.position - s.position);
      // Stored after the difference is taken, and for presses too. From (100, 100), a press at
      // (500, 300) and a move to (510, 300) give a frame move of (10, 0).
      s.position = e.position;
      if (e.kind == InputEventKind::PointerMove) break;
      if (!ValidButton(e.button)) {
        Log::Warning("Pointer button out of range: " + std::to_string(e.button));
        break;
      }
      if (e.kind == InputEventKind::PointerDown) {
        // Tested before held is set, so a repeated press of a held button does not raise the
        // count.
        if (!s.held[e.button] && e.touch) ++s.touches;
        // Press and release in one frame leave down and up both set with held false, so a quick
        // click can still be seen.
        s.held[e.button] = s.down[e.button] = true;
      } else {
        if (s.held[e.button] && e.touch && s.touches > 0) --s.touches;
        s.held[e.button] = false;
        // Set even when the button was not held, unlike a key release.
        s.up[e.button] = true;
      }
      break;
    case InputEventKind::KeyDown:
      // insert reports true only for a key not yet held, so auto-repeat does not count as going
      // down again.
      if (s.keysHeld.insert(e.key).second) s.keysDown.insert(e.key);
      break;
    case InputEventKind::KeyUp:
      // Releasing a key that was not held leaves no trace.
      if (s.keysHeld.erase(e.key) != 0) s.keysUp.insert(e.key);
      break;
    case InputEventKind::Wheel:
      // Events add up: steps of 2 and -0.5 in one frame make GetAxis return 0.15.
      s.frameWheel += e.wheel;
      break;
    // Typed text leaves no state here; it is available only from the event itself.
    case InputEventKind::Text:
      break;
  }
}

// The range test comes first and guards the array index; an unknown button reads as false.
bool Input::GetMouseButton(int button) { return ValidButton(button) && State().held[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && State().down[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && State().up[button]; }
bool Input::GetKey(int key) { return State().keysHeld.count(key) != 0; }
bool Input::GetKeyDown(int key) { return State().keysDown.count(key) != 0; }
bool Input::GetKeyUp(int key) { return State().keysUp.count(key) != 0; }

float Input::GetAxis(std::string_view name) {
  auto& s = State();
  if (name == "Mouse X") return s.frameMove.x * kAxisScale;
  if (name == "Mouse Y") return s.frameMove.y * kAxisScale;
  if (name == "Mouse ScrollWheel") return s.frameWheel * kAxisScale;
  // insert succeeds only the first time, so a name asked for every frame is logged once until
  // Reset.
  if (s.unknownAxes.insert(std::string(name)).second) Log::Error("Unknown input axis: " + std::string(name));
  return 0;
}

Vec2 Input::MousePosition() { return State().position; }

int Input::TouchCount() { return State().touches; }

// Also forgets which axis names were logged, so they can be reported again.
void Input::Reset() { State() = InputState{}; }

}  // namespace engine
