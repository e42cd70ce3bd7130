// The window back end: an SDL2 window that draws the tree, feeds the input queue and reports app events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Backend.h"
#include "engine/sdl/Letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlPainter;

class SdlWindow : public Backend {
 public:
  using Hook = std::function<void()>;

  // Opens a resizable window of this size; check IsOpen (false, logged, when SDL video does not start).
  explicit SdlWindow(int width = 960, int height = 540, const std::string& title = "forge-game");
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Whether the window and its renderer are open.
  bool IsOpen() const { return renderer_ != nullptr; }
  // Whether SDL runs its dummy or offscreen video driver, so nobody sees (or hears) the game.
  bool Unwatched() const { return unwatched_; }

  // Measured time since the last frame, at most a tenth of a second; a fixed 1/60 s under SDL's
  // dummy and offscreen drivers, where nobody watches and runs should repeat.
  float FrameTime() override;
  // Turns pending SDL events into input events (window points mapped onto the virtual screen) and
  // runs the pause, resume and quit hooks.
  void PollEvents() override;
  // Paints the tree into the window and shows it, at most as often as the display refreshes (by vertical
  // sync, or by waiting out the frame where there is none, as under the dummy driver).
  void Draw(const Node& root) override;
  // Whether the window was closed.
  bool QuitRequested() const override { return quitRequested_; }

  // Runs when the app is about to go to the background (a phone may end it there without notice).
  void SetPauseHook(Hook hook) { onPause_ = std::move(hook); }
  // Runs when the app is back in the foreground.
  void SetResumeHook(Hook hook) { onResume_ = std::move(hook); }
  // Runs when the window is closed, before the loop stops.
  void SetQuitHook(Hook hook) { onQuit_ = std::move(hook); }

  // The virtual-screen point (origin lower-left, y up) under a window point (origin top-left).
  Vec2 WindowToScreen(Vec2 windowPoint) const;

 private:
  // The current fit of the virtual screen into the window, in window points (as input arrives).
  Letterbox WindowLetterbox() const;
  void HandleEvent(const SDL_Event& event);
  void UpdateTextInput();
  // Waits until the next frame is due at the display's refresh rate.
  void KeepToDisplayRate();
  // The refresh rate of the window's display in frames a second.
  int DisplayRate() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  bool videoStarted_ = false;
  bool unwatched_ = false;
  bool vsync_ = false;
  bool textInput_ = false;
  bool quitRequested_ = false;
  uint64_t lastCounter_ = 0;
  uint64_t nextFrame_ = 0;
  Hook onPause_, onResume_, onQuit_;
};

}  // namespace engine
