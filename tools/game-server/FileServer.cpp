// Path checks and reading of the served files; links are followed only while they stay inside the root.
#include "tools/game-server/FileServer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace gameserver {

namespace fs = std::filesystem;

namespace {

// Guards file reads with two checks in sequence. SegmentsOk judges the request text before the
// disk is touched; then the path is resolved through its links and Inside compares the result with
// the root. Both are needed, because a harmless-looking name may be a link that leads elsewhere.
// The constructor resolves the root once, and the comparison relies on both paths being canonical.
bool SegmentsOk(std::string_view relative) {
  if (relative.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = relative.find('/', start);
    const std::string_view segment = relative.substr(start, end == std::string_view::npos ? end : end - start);
    // The explicit length 2 keeps the NUL in the search set; built from the literal alone, the
    // view would stop before it. Empty segments also rule out "a//b", a trailing slash and a
    // leading one.
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
      return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Compares whole components, not characters, so "/srv/database" does not count as inside
// "/srv/data".
bool Inside(const fs::path& path, const fs::path& root) {
  auto rootPart = root.begin();
  auto pathPart = path.begin();
  for (; rootPart != root.end(); ++rootPart, ++pathPart) {
    if (pathPart == path.end() || *pathPart != *rootPart) return false;
  }
  return true;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

FileServer::FileServer(const std::string& root) {
  std::error_code error;
  const fs::path resolved = fs::canonical(root, error);
  if (error || !fs::is_directory(resolved, error)) {
    engine::Log::Error("game-server: the served folder does not exist: " + root);
    // Leaving root_ empty is the failure state: Ok reports false and Read refuses every request.
    return;
  }
  root_ = resolved.string();
}

std::optional<std::string> FileServer::Read(std::string_view relative) const {
  if (root_.empty() || !SegmentsOk(relative)) return std::nullopt;
  std::error_code error;
  // Joining an absolute path would replace the root, but SegmentsOk has already refused a leading
  // slash. canonical also fails for a path that does not exist.
  const fs::path resolved = fs::canonical(fs::path(root_) / fs::path(std::string(relative)), error);
  if (error || !Inside(resolved, fs::path(root_)) || !fs::is_regular_file(resolved, error)) return std::nullopt;
  std::ifstream file(resolved, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

std::string FileServer::ContentType(std::string_view path) {
  if (EndsWith(path, ".xml")) return "application/xml";
  if (EndsWith(path, ".jpg")) return "image/jpeg";
  if (EndsWith(path, ".png")) return "image/png";
  // Only the last segment is searched for a dot, so "files.v2/list" is still text/plain.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.find('.') == std::string_view::npos) return "text/plain";
  return "application/octet-stream";
}

}  // namespace gameserver
