// Built-in resources: the one place that reads them, from the asset roots in order.
#include "engine/Resources.h"

#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine {
namespace {

// Turns a resource path into file bytes: ReadBytes and Exists check it with IsValidPath, then
// Lookup tries extensions and roots until ReadFile succeeds. The roots are one shared list, so
// SetRoots and ResetRoots affect every later lookup.
std::vector<std::string> DefaultRoots() { return {FORGE_BUILD_ASSETS, FORGE_SOURCE_ASSETS}; }

std::vector<std::string>& RootList() {
  static std::vector<std::string> roots = DefaultRoots();
  return roots;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& full) {
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses keep this from parsing as a function declaration. An empty file gives an
  // empty vector, not nullopt.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> Lookup(std::string_view path) {
  static const char* const kExtensions[] = {"", ".json", ".bytes", ".txt"};
  // Extensions are the outer loop, so an exact name in the last root wins over the same name with
  // ".json" in the first.
  for (const char* ext : kExtensions)
    for (const std::string& root : RootList())
      if (auto bytes = ReadFile(root + "/" + std::string(path) + ext)) return bytes;
  return std::nullopt;
}

}  // namespace

bool Resources::IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // The "<=" lets a trailing slash be caught: for "a/", start becomes 2, equal to the size, and
  // the last segment is empty, so the path is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string_view::npos ||
        segment.find(':') != std::string_view::npos || segment.find('\0') != std::string_view::npos)
      return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(std::string_view path) {
  if (!IsValidPath(path)) {
    Log::Error("Resource path refused: " + std::string(path));
    return std::nullopt;
  }
  return Lookup(path);
}

std::optional<std::string> Resources::ReadText(std::string_view path) {
  auto bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Reads the whole file to answer, and unlike ReadBytes logs nothing for a refused path.
bool Resources::Exists(std::string_view path) { return IsValidPath(path) && Lookup(path).has_value(); }

void Resources::SetRoots(std::vector<std::string> roots) { RootList() = std::move(roots); }

const std::vector<std::string>& Resources::Roots() { return RootList(); }

void Resources::ResetRoots() { RootList() = DefaultRoots(); }

}  // namespace engine
