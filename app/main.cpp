// forge-game: the game in an SDL2 window, or headless with a fixed frame time.
#include "app/DemoScreen.h"
#include "app/Options.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FrameLoop.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/sdl/SdlWindow.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<engine::Backend> MakeBackend(bool headless) {
  if (headless) return std::make_unique<engine::HeadlessBackend>();
  auto window = std::make_unique<engine::SdlWindow>();
  if (!window->IsOpen()) return nullptr;
  // Without a display nobody listens either; the recording back end stays.
  if (!window->Unwatched()) engine::Audio::SetCurrent(std::make_unique<engine::SdlAudio>());
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!Options::Parse(args, options, error)) {
    std::fprintf(stderr, "forge-game: %s\n%s", error.c_str(), Options::Usage());
    return 2;
  }
  if (options.help) {
    std::fputs(Options::Usage(), stdout);
    return 0;
  }
  if (!options.dataDir.empty()) engine::DataFolder::SetRoot(options.dataDir);
  if (options.seed) engine::Random::Seed(*options.seed);
  if (options.clockTicks) engine::Clock::SetFixed(*options.clockTicks);

  std::unique_ptr<engine::Backend> backend = MakeBackend(options.headless);
  if (!backend) return 1;
  if (!DemoScreen::Show(engine::Scene::Root())) return 1;

  engine::FrameLoop loop(*backend);
  int64_t frames = loop.Run(options.frames > 0 ? options.frames : -1);
  engine::Log::Info("forge-game: ran " + std::to_string(frames) + " frames");

  int status = 0;
  if (!options.screenshot.empty() && !engine::SdlScreenshot::Save(engine::Scene::Root(), options.screenshot))
    status = 1;
  // The tree goes before the audio back end and the window it may still use.
  engine::Scene::Reset();
  engine::Audio::SetCurrent(nullptr);
  return status;
}
