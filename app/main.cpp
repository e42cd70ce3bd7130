// forge-game: the game in an SDL2 window, or headless with a fixed frame time.
#include "app/DemoScreen.h"
#include "app/GameBackend.h"
#include "app/Options.h"
#include "core/GameMain.h"
#include "core/UI_Common.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FrameLoop.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/sdl/PngWriter.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/sdl/SdlWindow.h"
#include "online/CorutineInstance.h"
#include "online/UI_Login.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The preference store (the save) lives in the data folder under this name.
constexpr const char* kPrefsFile = "prefs.sqlite3";

std::unique_ptr<engine::Backend> MakeBackend(bool headless) {
  if (headless) return std::make_unique<engine::HeadlessBackend>();
  auto window = std::make_unique<engine::SdlWindow>();
  if (!window->IsOpen()) return nullptr;
  // Without a display nobody listens either; the recording back end stays.
  if (!window->Unwatched()) engine::Audio::SetCurrent(std::make_unique<engine::SdlAudio>());
  return window;
}

std::optional<std::vector<uint8_t>> CaptureScreen() {
  std::vector<uint8_t> pixels = engine::SdlScreenshot::Render(engine::Scene::Root());
  if (pixels.empty()) return std::nullopt;
  std::vector<uint8_t> png = engine::PngWriter::Encode(1920, 1080, pixels);
  if (png.empty()) return std::nullopt;
  return png;
}

// Builds the game's first scene and hooks the app's pause, resume and quit to it.
GameMain* StartGame(engine::Backend& backend, bool& quitSaved) {
  GameMain* game = GameMain::CreateFirstScene(engine::Scene::Root());
  if (game == nullptr) return nullptr;
  UI_Common::SetScreenCapture(CaptureScreen);
  if (auto* window = dynamic_cast<engine::SdlWindow*>(&backend)) {
    window->SetPauseHook([] {
      if (GameMain::Inst != nullptr) GameMain::Inst->OnApplicationPause();
    });
    window->SetResumeHook([] {
      if (GameMain::Inst != nullptr) GameMain::Inst->OnApplicationResume();
    });
    window->SetQuitHook([&quitSaved] {
      if (GameMain::Inst != nullptr) GameMain::Inst->OnApplicationQuit();
      quitSaved = true;
    });
  }
  return game;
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
  if (engine::DataFolder::Lock() == engine::DataFolder::LockResult::HeldByAnother) {
    std::fprintf(stderr,
                 "forge-game: another copy of the game is already running on the data folder %s.\n"
                 "Close it first, or give this one another folder with --data-dir.\n",
                 engine::DataFolder::Root().c_str());
    return 1;
  }
  engine::Random::SeedForRun(options.seed);
  if (options.clockTicks) engine::Clock::SetFixed(*options.clockTicks);
  if (!options.server.empty()) CorutineInstance::SetServer(options.server);
  if (!options.backupServer.empty()) CorutineInstance::SetBackupService(options.backupServer);
  UI_Login::SetStartName(options.name);
  if (!engine::Prefs::Open(engine::DataFolder::FullPath(kPrefsFile))) return 1;

  std::unique_ptr<engine::Backend> backend = MakeBackend(options.headless);
  if (!backend) return 1;
  bool quitSaved = false;
  if (options.demo) {
    if (!DemoScreen::Show(engine::Scene::Root())) return 1;
  } else if (StartGame(*backend, quitSaved) == nullptr) {
    return 1;
  }

  GameBackend gameBackend(*backend);
  engine::FrameLoop loop(gameBackend);
  int64_t frames = loop.Run(options.frames > 0 ? options.frames : -1);
  engine::Log::Info("forge-game: ran " + std::to_string(frames) + " frames");
  // Ending the run closes the app, whether the window was closed or the frame count ran out.
  if (!quitSaved && GameMain::Inst != nullptr) GameMain::Inst->OnApplicationQuit();

  int status = 0;
  if (!options.screenshot.empty() && !engine::SdlScreenshot::Save(engine::Scene::Root(), options.screenshot))
    status = 1;
  // The tree goes before the audio back end and the window it may still use.
  engine::Scene::Reset();
  engine::Audio::SetCurrent(nullptr);
  engine::Prefs::Close();
  return status;
}
