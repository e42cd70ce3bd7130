// The persistent data folder: files under one root, addressed by safe relative paths and written atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Paths are relative, plain segments joined by "/"; a segment that is empty, "." or "..", or that holds
// "\\", ":" or a NUL, and a leading "/", make the whole path refused with a logged error.
class DataFolder {
 public:
  enum class LockResult { Locked, HeldByAnother, Unavailable };
  static constexpr const char* kLockFile = "forge-game.lock";

  // Holds a lock on the root for the life of the process (flock on kLockFile), so that a second copy of the game
  // on the same folder can refuse to start: HeldByAnother when another process holds it, Unavailable (logged)
  // when the lock file cannot be made or locked. A new root takes the lock of the new one.
  static LockResult Lock();
  // Lets go of the lock (tests; the end of the process lets go as well).
  static void Unlock();

  // Puts the folder under this root from now on.
  static void SetRoot(std::string root);
  // The root: set by SetRoot, else $XDG_DATA_HOME/forge-game, else ~/.local/share/forge-game.
  static std::string Root();

  // Whether a regular file is at the path.
  static bool Exists(std::string_view path);
  // Whether a directory is at the path.
  static bool DirectoryExists(std::string_view path);
  // The whole file, or nothing with a logged error.
  static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path);
  // The whole file as text (bytes unchanged), or nothing with a logged error.
  static std::optional<std::string> ReadText(std::string_view path);
  // Replaces the file at once through a synced temporary file; the root is created when missing, other folders
  // must exist. False with a logged error, the old file then left as it was.
  static bool Write(std::string_view path, std::span<const uint8_t> bytes);
  // The same for text.
  static bool Write(std::string_view path, std::string_view text);
  // Removes the file or empty directory; false when nothing was there (quietly) or removal failed (logged).
  static bool Delete(std::string_view path);
  // Creates the directory and its missing parents; true when it exists afterwards.
  static bool CreateDirectory(std::string_view path);
  // The path joined to the root, or "" when the path is refused.
  static std::string FullPath(std::string_view path);
};

}  // namespace engine
