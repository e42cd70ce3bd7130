// scripts/play in a copy of the repository whose game is a stand-in: it starts its own server or refuses clearly.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/game-server/ServerHarness.h"
#include "tests/game-server/ServerProcess.h"

namespace gameserver::test {
namespace {

namespace fs = std::filesystem;

// The stand-in game writes down how it was started and what the server it was given answers.
constexpr const char* kGame = R"script(#!/usr/bin/env bash
here="$(cd "$(dirname "$0")/../../.." && pwd)"
echo "$@" > "$here/game-args"
curl -s -d uid=0 "$2GetTimes.php" > "$here/game-reply"
)script";

std::string Read(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class PlayScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path repo = folder.Path();
    fs::create_directories(repo / "scripts");
    for (const char* script : {"play", "game-server"}) {
      fs::copy_file(fs::path(FORGE_SOURCE_DIR) / "scripts" / script, repo / "scripts" / script);
    }
    fs::create_directories(repo / "build/release/tools/game-server");
    fs::create_symlink(GAME_SERVER_BINARY, repo / "build/release/tools/game-server/game-server");
    folder.Write("build/release/app/forge-game", kGame);
    fs::permissions(repo / "build/release/app/forge-game", fs::perms::owner_all, fs::perm_options::add);
  }

  // Runs the script with the server on the port; returns its exit code, with what it printed in output.
  int Play(int port, std::string* output) {
    const std::string command = "FORGE_SERVER_PORT=" + std::to_string(port) + " bash " +
                                (folder.Path() / "scripts" / "play").string() + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) output->append(buffer, got);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder folder;
};

// Whether nothing listens on the port (closed connections waiting out their time do not count).
bool PortIsFree(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return free;
}

TEST_F(PlayScript, StartsItsOwnServerForTheGameAndStopsItAfterwards) {
  const int port = FreePort();
  std::string output;
  EXPECT_EQ(Play(port, &output), 0) << output;
  EXPECT_EQ(Read(folder.Path() / "game-args"), "--server http://127.0.0.1:" + std::to_string(port) + "/quillmarch/\n");
  EXPECT_EQ(Read(folder.Path() / "game-reply"), "0");
  EXPECT_TRUE(PortIsFree(port));
}

TEST_F(PlayScript, RefusesToStartTheGameWhenAnotherProgramAnswersOnThePort) {
  httplib::Server other;
  other.Post(".*",
             [](const httplib::Request&, httplib::Response& response) { response.set_content("0", "text/plain"); });
  other.Get(".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("", "text/plain"); });
  const int port = other.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { other.listen_after_bind(); });
  std::string output;
  EXPECT_EQ(Play(port, &output), 1) << output;
  EXPECT_NE(output.find("127.0.0.1:" + std::to_string(port) + " is already in use"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(folder.Path() / "game-args"));
  other.stop();
  serving.join();
}

}  // namespace
}  // namespace gameserver::test
