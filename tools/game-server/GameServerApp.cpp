// Wires httplib to the scripts and the served folder, with the body cap and one log line per request.
#include "tools/game-server/GameServerApp.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "tools/game-server/FormParser.h"
#include "tools/game-server/Listener.h"

namespace gameserver {

namespace {

std::string Timestamp(int64_t ticks) {
  const engine::LocalDateTime time = engine::Clock::FromTicks(ticks);
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return text;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

}  // namespace

GameServerApp::GameServerApp(ServerOptions options, GameScripts::NowTicks now)
    : options_(std::move(options)),
      now_(std::move(now)),
      server_(std::make_unique<Listener>(
          Listener::Timeouts{std::chrono::milliseconds(kReadTimeoutMs), std::chrono::milliseconds(kWriteTimeoutMs)},
          kRequestsPerConnection)) {}

GameServerApp::~GameServerApp() = default;

bool GameServerApp::Open() {
  files_ = std::make_unique<FileServer>(options_.root);
  if (!files_->Ok()) return false;
  if (options_.backup) return true;
  if (options_.db != ":memory:") {
    std::error_code error;
    const auto db = std::filesystem::weakly_canonical(options_.db, error).string();
    if (!error && StartsWith(db, files_->Root() + "/")) {
      engine::Log::Error("game-server: the database must not lie inside the served folder " + files_->Root());
      return false;
    }
    const auto folder = std::filesystem::path(options_.db).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
  }
  if (!db_.Open(options_.db)) return false;
  scripts_ = std::make_unique<GameScripts>(db_, now_);
  return true;
}

int GameServerApp::Bind() {
  // A body that announces its length is refused before it is read; every other form is counted as it arrives.
  server_->set_payload_max_length(options_.maxBodyBytes);
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // What the replies announce; the connection loop keeps to the read time-out, rounded up here to whole seconds.
  server_->set_keep_alive_max_count(kRequestsPerConnection);
  server_->set_keep_alive_timeout((kReadTimeoutMs + 999) / 1000);
  // The address is reused only once its last listener is gone: a second server on the port fails to bind.
  server_->set_socket_options([](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& content) {
    if (const auto body = ReadBody(request, content, response)) HandlePost(request, *body, response);
  });
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    HandleGet(request, response);
  });
  server_->set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    std::lock_guard lock(mutex_);
    engine::Log::Exception("game-server: a request failed with an exception");
    response.status = 500;
  });
  server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    LogRequest(request, response);
  });
  int port = options_.port;
  errno = 0;
  if (port == 0) {
    port = server_->bind_to_any_port(options_.host);
  } else if (!server_->bind_to_port(options_.host, port)) {
    port = -1;
  }
  const int error = errno;
  const std::string address = options_.host + ":" + std::to_string(options_.port);
  if (port < 0 && error == EADDRINUSE) {
    engine::Log::Error("game-server: " + address + " is already in use by another program; stop it or pick --port");
    return -1;
  }
  if (port < 0) {
    engine::Log::Error("game-server: cannot listen on " + address +
                       (error ? ": " + std::string(std::strerror(error)) : ""));
    return -1;
  }
  // The library listens with a short queue; a longer one keeps bursts of clients from being turned away.
  ::listen(server_->Socket(), kBacklog);
  engine::Log::Info("game-server: listening on http://" + options_.host + ":" + std::to_string(port) +
                    options_.base + (options_.backup ? "BackupService/ (backup host)" : ""));
  return port;
}

void GameServerApp::Run() { server_->listen_after_bind(); }

void GameServerApp::Stop() { server_->stop(); }

std::optional<std::string> GameServerApp::ReadBody(const httplib::Request& request,
                                                   const httplib::ContentReader& content, httplib::Response& response) {
  std::string body;
  size_t received = 0;
  bool tooLarge = false;
  const auto within = [&](size_t size) {
    tooLarge = size > options_.maxBodyBytes - received;
    received += tooLarge ? 0 : size;
    return !tooLarge;
  };
  const auto keep = [&](const char* data, size_t size) {
    if (!within(size)) return false;
    body.append(data, size);
    return true;
  };
  const auto count = [&](const char*, size_t size) { return within(size); };
  // A multipart body is not one plain form: it is counted and dropped, and the script sees no fields.
  const bool read = request.is_multipart_form_data()
                        ? content([](const httplib::MultipartFormData&) { return true; }, count)
                        : content(keep);
  if (read) return body;
  response.status = tooLarge ? 413 : response.status > 0 ? response.status : 400;
  // The rest of a body refused half-read must not be taken for the next request.
  response.set_header("Connection", "close");
  Listener::EndConnectionAfterReply();
  return std::nullopt;
}

void GameServerApp::HandlePost(const httplib::Request& request, const std::string& body, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  response.status = 404;
  if (!scripts_ || !StartsWith(request.path, options_.base)) return;
  const std::string_view script = std::string_view(request.path).substr(options_.base.size());
  // A body that is not one plain form is answered as a form without fields: each script's own error reply.
  const auto form = FormParser::Parse(body);
  if (!form) engine::Log::Warning("game-server: a malformed form was sent to " + std::string(script));
  const auto reply = scripts_->Answer(script, form ? *form : FormParser::Fields{}, request.remote_addr, lock);
  if (!reply) return;
  response.status = 200;
  response.set_content(*reply, "text/plain; charset=utf-8");
}

void GameServerApp::HandleGet(const httplib::Request& request, httplib::Response& response) {
  std::lock_guard lock(mutex_);
  response.status = 404;
  const std::string prefix = options_.backup ? options_.base + "BackupService/" : options_.base;
  if (!StartsWith(request.path, prefix)) return;
  const std::string_view relative = std::string_view(request.path).substr(prefix.size());
  auto bytes = files_->Read(relative);
  if (!bytes) return;
  response.status = 200;
  response.set_content(std::move(*bytes), FileServer::ContentType(relative).c_str());
}

// Method, path (without the query), status and time; never a form field, so no password, code or save text.
void GameServerApp::LogRequest(const httplib::Request& request, const httplib::Response& response) {
  std::lock_guard lock(mutex_);
  engine::Log::Info("game-server: " + request.method + " " + request.path + " " + std::to_string(response.status) +
                    " " + Timestamp(now_()));
}

}  // namespace gameserver
