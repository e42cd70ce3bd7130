// The SDL2 window: its renderer, frame pacing, and the mapping of SDL events onto the input queue.
#include "engine/sdl/SdlWindow.h"

#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/sdl/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {
namespace {

constexpr float kTargetFrameTime = 1.0f / 60.0f;
// Without vertical sync the loop waits out each frame to the display's refresh rate; a display that does not
// tell its rate (the dummy and offscreen drivers) counts as 60 Hz.
constexpr int kDefaultDisplayRate = 60;
constexpr int kMinDisplayRate = 24;
constexpr int kMaxDisplayRate = 360;
// A stalled frame (a dragged window, a debugger) counts as this long at most.
constexpr float kMaxFrameTime = 0.1f;

int KeyCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LEFT: return Key::Left;
    default: break;
  }
  if (sym > 32 && sym < 127) return std::tolower(static_cast<int>(sym));
  return 0;
}

int PointerButton(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_RIGHT) return 1;
  if (sdlButton == SDL_BUTTON_MIDDLE) return 2;
  return 0;
}

bool UnwatchedDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

SdlWindow::SdlWindow(int width, int height, const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("window: SDL video does not start: ") + SDL_GetError());
    return;
  }
  videoStarted_ = true;
  unwatched_ = UnwatchedDriver();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
                             std::max(1, height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::Error(std::string("window: cannot open the window: ") + SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Log::Error(std::string("window: no renderer: ") + SDL_GetError());
    return;
  }
  SDL_RendererInfo info;
  // The software renderer accepts the vertical-sync flag without waiting for anything, so only an
  // accelerated renderer on a real display is trusted to keep the pace.
  vsync_ = !unwatched_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  painter_ = std::make_unique<SdlPainter>(renderer_, SDL_GetWindowPixelFormat(window_));
  // Text input (a phone's on-screen keyboard) is on only while an input field is selected.
  SDL_StopTextInput();
  lastCounter_ = SDL_GetPerformanceCounter();
}

SdlWindow::~SdlWindow() {
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

float SdlWindow::FrameTime() {
  if (unwatched_) return kTargetFrameTime;
  uint64_t now = SDL_GetPerformanceCounter();
  double seconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  return std::clamp(static_cast<float>(seconds), 0.0f, kMaxFrameTime);
}

void SdlWindow::PollEvents() {
  if (!videoStarted_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  UpdateTextInput();
}

void SdlWindow::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (!quitRequested_) {
        quitRequested_ = true;
        if (onQuit_) onQuit_();
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (onPause_) onPause_();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (onResume_) onResume_();
      break;
    // Touches arrive as finger events; SDL's mouse copies of them are skipped so each counts once.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      Vec2 at = WindowToScreen({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      int button = PointerButton(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) Input::PushPointerDown(at, button);
      else Input::PushPointerUp(at, button);
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::PushPointerMove(WindowToScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      float steps = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      Input::PushWheel(steps);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int w = 1, h = 1;
      if (window_) SDL_GetWindowSize(window_, &w, &h);
      Vec2 at = WindowToScreen({event.tfinger.x * static_cast<float>(w), event.tfinger.y * static_cast<float>(h)});
      if (event.type == SDL_FINGERDOWN) Input::PushPointerDown(at, 0, true);
      else if (event.type == SDL_FINGERUP) Input::PushPointerUp(at, 0, true);
      else Input::PushPointerMove(at, true);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int key = KeyCode(event.key.keysym.sym);
      // Held keys repeat only for Backspace, so holding it keeps deleting.
      if (key == 0 || (event.key.repeat && key != Key::Backspace)) break;
      if (event.type == SDL_KEYDOWN) Input::PushKeyDown(key);
      else Input::PushKeyUp(key);
      break;
    }
    case SDL_TEXTINPUT:
      Input::PushText(event.text.text);
      break;
    default:
      break;
  }
}

void SdlWindow::Draw(const Node& root) {
  if (!renderer_) return;
  painter_->Paint(root);
  SDL_RenderPresent(renderer_);
  if (!vsync_) KeepToDisplayRate();
}

void SdlWindow::KeepToDisplayRate() {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t period = frequency / static_cast<uint64_t>(DisplayRate());
  uint64_t now = SDL_GetPerformanceCounter();
  // A frame that ran late starts the count again instead of rushing the next ones.
  if (nextFrame_ == 0 || now > nextFrame_ + period) nextFrame_ = now;
  nextFrame_ += period;
  if (now < nextFrame_) SDL_Delay(static_cast<uint32_t>((nextFrame_ - now) * 1000 / frequency));
}

int SdlWindow::DisplayRate() const {
  SDL_DisplayMode mode;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
    return std::clamp(mode.refresh_rate, kMinDisplayRate, kMaxDisplayRate);
  return kDefaultDisplayRate;
}

Letterbox SdlWindow::WindowLetterbox() const {
  int w = 1, h = 1;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return Letterbox(w, h);
}

Vec2 SdlWindow::WindowToScreen(Vec2 windowPoint) const {
  Vec2 v = WindowLetterbox().WindowToVirtual(windowPoint);
  return {v.x, Letterbox::kVirtualHeight - v.y};
}

void SdlWindow::UpdateTextInput() {
  bool wanted = InputField::Selected() != nullptr;
  if (wanted == textInput_) return;
  textInput_ = wanted;
  if (wanted) SDL_StartTextInput();
  else SDL_StopTextInput();
}

}  // namespace engine
