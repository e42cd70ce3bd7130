// The in-process server used by the contract tests, and the small fixtures they share.
#include "tests/game-server/ServerHarness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/Clock.h"
#include "tools/game-server/TextRules.h"

namespace gameserver::test {

namespace fs = std::filesystem;

// Runs a GameServerApp on a background thread of the test process and talks to it over HTTP on
// loopback. The constructor opens the app, binds it and only then starts the thread and the
// client, so the port is known before a request goes out. Post encodes its fields and hands them
// to PostRaw; NewPlayer and Inherit go through Post. The server reads its time from ticks_, which
// a test moves from another thread, hence the atomic.
TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "game-server-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer; pattern then
  // holds the real name.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
  path_ = fs::canonical(pattern);
}

TempFolder::~TempFolder() {
  std::error_code error;
  fs::remove_all(path_, error);
}

void TempFolder::Write(const std::string& relative, std::string_view bytes) const {
  const fs::path path = path_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string EncodeForm(const FormFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    for (const std::string* text : {&name, &value}) {
      for (const char c : *text) {
        // A plain char may be negative, which std::isalnum does not accept and which would index
        // kHex out of range. The byte 0xC3 splits into 12 and 3 and becomes %C3.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
          body += c;
        } else {
          body += '%';
          body += kHex[byte >> 4];
          body += kHex[byte & 15];
        }
      }
      if (text == &name) body += '=';
    }
  }
  return body;
}

std::string SaveText(int32_t uid, std::string_view name, int64_t money) {
  return "{\"UID\":" + std::to_string(uid) + ", \"PlayerName\":\"" + std::string(name) +
         "\",\"StatusTag\":\"smith\",\"Pwd\":\"\",\"Money\":" + std::to_string(money) +
         ",  \"Note\":\"caf\xC3\xA9 \xF0\x9F\x94\xA8 1.50\",\"Eva\":0.5,\"Record_HighDmg\":1234567,"
         "\"playerAB\":{\"Lv\":12,\"Job\":300,\"Reputation\":77},\"Rate\":\"B\",\"Head\":\"ch_1\","
         "\"Record_VelmoADS\":3,\"Record_TarskADS\":4,\"RebornTimes\":2,\"Record_StageLevel\":40,"
         "\"playerEquip\":{\"WeaponID\":1001,\"WeaponEnhance\":3,\"WeaponBonus\":90}}";
}

ServerHarness::ServerHarness(ServerOptions options, const fs::path& root)
    : root_(root.empty() ? folder_.Path() / "root" : root),
      ticks_(engine::Clock::Ticks({2026, 3, 1, 12, 0, 0, 0, 0})) {
  fs::create_directories(root_);
  // These four settings replace whatever the caller passed; the rest, such as maxBodyBytes, are
  // kept. Port 0 lets the system pick a free port, which Bind returns.
  options.host = "127.0.0.1";
  options.port = 0;
  options.root = root_.string();
  options.db = ":memory:";
  app_ = std::make_unique<GameServerApp>(options, [this] { return ticks_.load(); });
  if (!app_->Open()) {
    ADD_FAILURE() << "the server did not open";
    return;
  }
  port_ = app_->Bind();
  if (port_ < 0) {
    ADD_FAILURE() << "the server did not bind";
    return;
  }
  thread_ = std::thread([this] { app_->Run(); });
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
}

ServerHarness::~ServerHarness() {
  // Run has to return before join can, so Stop comes first. The thread was never started if Open
  // or Bind failed, and joining it then would throw.
  app_->Stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServerHarness::Post(std::string_view script, const FormFields& fields, int* status) {
  const auto result = PostRaw("/quillmarch/" + std::string(script), EncodeForm(fields));
  if (status) *status = result ? result->status : -1;
  return result ? result->body : "<no reply>";
}

httplib::Result ServerHarness::PostRaw(const std::string& path, const std::string& body) {
  return client_->Post(path.c_str(), body, "application/x-www-form-urlencoded");
}

httplib::Result ServerHarness::Get(const std::string& path) { return client_->Get(path.c_str()); }

int32_t ServerHarness::NewPlayer(std::string_view name, int64_t money) {
  const std::string reply = Post("InsertData.php", {{"uid", "0"}, {"data", SaveText(0, name, money)}, {"sql_kind", "0"}});
  const size_t at = reply.find("\"SelfUid\":");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no id in " << reply;
    return 0;
  }
  // The key with its quotes and colon is 10 characters long, and stoll stops at the first
  // character after the digits, so "SelfUid":7} gives 7.
  return static_cast<int32_t>(std::stoll(reply.substr(at + 10)));
}

std::string ServerHarness::Inherit(int32_t uid, const std::string& save, const std::string& password) {
  // The length field counts UTF-16 units, not bytes: a two-byte é is one unit, a four-byte UTF-8
  // character two.
  const auto units = TextRules::Utf16Length(save);
  return Post("SendInherit.php", {{"uid", std::to_string(uid)},
                                  {"password", password},
                                  {"data", save},
                                  {"length", std::to_string(units.value_or(0))}});
}

}  // namespace gameserver::test
