// The input queue (pointer and key events) and the per-frame input state the game reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector.h"

namespace engine {

enum class InputEventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Wheel };

// Screen positions are virtual-screen pixels: 1920 x 1080, origin at the LOWER-left corner, y up
// (the window converts its own coordinates before pushing).
struct InputEvent {
  InputEventKind kind = InputEventKind::PointerMove;
  Vec2 position{};     // pointer events
  int button = 0;      // pointer events: 0 primary, 1 secondary, 2 middle
  bool touch = false;  // pointer events that come from a finger
  int key = 0;         // key events, one of the Key codes or a lower-case ASCII character
  std::string text;    // Text: UTF-8 typed text
  float wheel = 0;     // Wheel: steps, positive away from the user
};

// Key codes for keys that are not printable characters; printable keys use their lower-case ASCII.
struct Key {
  static constexpr int Backspace = 8;
  static constexpr int Tab = 9;
  static constexpr int Return = 13;
  static constexpr int Escape = 27;
  static constexpr int Space = 32;
  static constexpr int Delete = 127;
  static constexpr int Up = 273;
  static constexpr int Down = 274;
  static constexpr int Right = 275;
  static constexpr int Left = 276;
};

class Input {
 public:
  // Queues an event; it takes effect in the next frame's input step.
  static void Push(InputEvent event);
  static void PushPointerDown(Vec2 screen, int button = 0, bool touch = false);
  static void PushPointerMove(Vec2 screen, bool touch = false);
  static void PushPointerUp(Vec2 screen, int button = 0, bool touch = false);
  static void PushKeyDown(int key);
  static void PushKeyUp(int key);
  static void PushText(std::string text);
  static void PushWheel(float steps);

  // Takes every queued event out, oldest first (the input step).
  static std::vector<InputEvent> TakeQueue();
  // Clears the per-frame flags (went down / went up / axes); the input step calls it first.
  static void BeginFrame();
  // Updates the state for one event (the input step calls it for each event in order).
  static void Apply(const InputEvent& event);

  // Whether a pointer button is held, went down this frame, or went up this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Whether a key is held, went down this frame, or went up this frame.
  static bool GetKey(int key);
  static bool GetKeyDown(int key);
  static bool GetKeyUp(int key);
  // "Mouse X" / "Mouse Y": this frame's pointer movement (moves and releases, not the jump to a
  // press) in virtual pixels times 0.1;
  // "Mouse ScrollWheel": this frame's wheel steps times 0.1; any other name 0 (logged once).
  static float GetAxis(std::string_view name);
  // The last pointer position in virtual-screen pixels.
  static Vec2 MousePosition();
  // Number of fingers on the screen.
  static int TouchCount();
  // Forgets the queue and all state (tests).
  static void Reset();
};

}  // namespace engine
