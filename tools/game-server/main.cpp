// game-server: serves the game's scripts and files on the loopback address until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "tools/game-server/GameServerApp.h"
#include "tools/game-server/RootPreparer.h"
#include "tools/game-server/ServerLog.h"
#include "tools/game-server/ServerOptions.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = gameserver::ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "game-server: %s\n%s", error.c_str(), gameserver::ServerOptions::Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(gameserver::ServerOptions::Usage(), stdout);
    return 0;
  }
  // Request paths and other outside text reach the log; escaped, none of it can start a line of its own.
  const gameserver::ServerLog log(stderr);
  if (options->prepare) return gameserver::RootPreparer::Prepare(*options) ? 0 : 1;

  // The signals are taken by this thread alone (sigwait below); the server's threads inherit the block.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  gameserver::GameServerApp app(*options, [] { return engine::Clock::NowTicks(); });
  if (!app.Open() || app.Bind() < 0) return 1;
  std::thread serving([&app] { app.Run(); });
  int received = 0;
  sigwait(&stopSignals, &received);
  engine::Log::Info("game-server: stopping on signal " + std::to_string(received));
  app.Stop();
  serving.join();
  return 0;
}
