// The data folder checks every relative path before use and replaces files by synced temporary file and rename.
#include "engine/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

// Each file operation turns its relative path into a full one through Resolve and stops when that
// comes back empty, so a refused path never reaches the disk. The root is worked out afresh on
// every call, from the override or else the environment, so SetRoot acts on the very next file
// call. A lock already held stays on the old root until Lock or Unlock runs. The override and the
// held lock live in function-local statics shared by all callers.
std::string& RootOverride() {
  static std::string root;
  return root;
}

// An fd of -1 means no lock is held. The root is the one in force when the lock was taken, so that
// Lock can tell when SetRoot has moved the folder since.
struct HeldLock {
  int fd = -1;
  std::string root;
};

HeldLock& Held() {
  static HeldLock held;
  return held;
}

// An empty HOME counts as unset. With XDG_DATA_HOME "data" and HOME "/home/u" the result is
// "/home/u/.local/share/forge-game"; the last fallback depends on the working directory.
std::string DefaultRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/forge-game";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/forge-game";
  Log::Warning("DataFolder: neither XDG_DATA_HOME nor HOME is set; using ./forge-game");
  return "forge-game";
}

bool SafeSegment(std::string_view segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  // The explicit length 3 keeps the NUL in the set, since a plain literal would end before it. A
  // NUL inside a path would cut it short once passed on through c_str().
  return segment.find_first_of(std::string_view("\\:\0", 3)) == std::string_view::npos;
}

// Checks segment by segment: "saves/a.json" tests "saves", then "a.json". "a//b" and "a/" both
// fail, because each yields an empty segment.
bool SafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    if (!SafeSegment(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start))) {
      return false;
    }
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// The full path, or "" with a logged error when the relative path is unsafe.
std::string Resolve(std::string_view path, const char* operation) {
  if (!SafePath(path)) {
    Log::Error(std::string("DataFolder: ") + operation + " refused the unsafe path \"" + std::string(path) + "\"");
    return "";
  }
  return DataFolder::Root() + "/" + std::string(path);
}

std::string ErrnoText() { return std::strerror(errno); }

// One write may take only part of the data, so the loop moves on by what was accepted and retries
// after a signal. Size 0 succeeds without writing, which leaves an empty file.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool EnsureRoot() {
  std::error_code ec;
  std::filesystem::create_directories(DataFolder::Root(), ec);
  if (ec) Log::Error("DataFolder: cannot create the root " + DataFolder::Root() + ": " + ec.message());
  // Judged by the error code, because create_directories also returns false when the directory
  // already exists.
  return !ec;
}

}  // namespace

void DataFolder::SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // An empty string removes the override and brings back the environment's choice.
  RootOverride() = std::move(root);
}

std::string DataFolder::Root() {
  const std::string& root = RootOverride();
  return root.empty() ? DefaultRoot() : root;
}

bool DataFolder::Exists(std::string_view path) {
  std::string full = Resolve(path, "Exists");
  struct stat info {};
  return !full.empty() && ::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DataFolder::DirectoryExists(std::string_view path) {
  std::string full = Resolve(path, "DirectoryExists");
  struct stat info {};
  return !full.empty() && ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::vector<uint8_t>> DataFolder::ReadBytes(std::string_view path) {
  std::string full = Resolve(path, "ReadBytes");
  if (full.empty()) return std::nullopt;
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Log::Error("DataFolder: cannot open " + full + ": " + ErrnoText());
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  struct stat info {};
  // The size only saves reallocations. The loop below reads until end of file, so a file whose
  // reported size is 0 or out of date is still read to its end.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("DataFolder: cannot read " + full + ": " + ErrnoText());
      ::close(fd);
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> DataFolder::ReadText(std::string_view path) {
  auto bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool DataFolder::Write(std::string_view path, std::span<const uint8_t> bytes) {
  std::string full = Resolve(path, "Write");
  if (full.empty() || !EnsureRoot()) return false;
  // Resolve always puts a "/" after the root, so rfind finds one. Root "/r" and path "a/b.txt"
  // give the folder "/r/a" and the template "/r/a/.b.txt.XXXXXX". The temporary file must share
  // the target's folder because rename cannot cross file systems.
  std::string dir = full.substr(0, full.rfind('/'));
  std::string temp = dir + "/." + full.substr(full.rfind('/') + 1) + ".XXXXXX";
  // Fills in the X characters in place, so temp then holds the real name that rename and unlink
  // need.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Log::Error("DataFolder: cannot create a temporary file beside " + full + ": " + ErrnoText());
    return false;
  }
  // The data must be on disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete contents.
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // The text is taken now because the close below may overwrite errno.
  std::string failure = ok ? "" : ErrnoText();
  // Close can report a late write error. An earlier failure keeps its own message.
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = ErrnoText();
  }
  if (ok && ::rename(temp.c_str(), full.c_str()) != 0) {
    ok = false;
    failure = ErrnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Error("DataFolder: cannot write " + full + ": " + failure);
    return false;
  }
  // The rename is only durable once the directory entry itself is on disk.
  if (!SyncDirectory(dir)) Log::Warning("DataFolder: cannot sync the folder " + dir + ": " + ErrnoText());
  // Still true after a failed folder sync, as the new contents are already in place under the
  // final name.
  return true;
}

bool DataFolder::Write(std::string_view path, std::string_view text) {
  return Write(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool DataFolder::Delete(std::string_view path) {
  std::string full = Resolve(path, "Delete");
  if (full.empty()) return false;
  std::error_code ec;
  bool removed = std::filesystem::remove(full, ec);
  if (ec) Log::Error("DataFolder: cannot delete " + full + ": " + ec.message());
  return removed;
}

bool DataFolder::CreateDirectory(std::string_view path) {
  std::string full = Resolve(path, "CreateDirectory");
  if (full.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(full, ec);
  if (ec) {
    Log::Error("DataFolder: cannot create the folder " + full + ": " + ec.message());
    return false;
  }
  return true;
}

std::string DataFolder::FullPath(std::string_view path) { return Resolve(path, "FullPath"); }

DataFolder::LockResult DataFolder::Lock() {
  HeldLock& held = Held();
  const std::string root = Root();
  // Opening the file again would give a separate flock owner, and this process would then be
  // refused by its own lock.
  if (held.fd >= 0 && held.root == root) return LockResult::Locked;
  // The old root's lock goes first, so any failure below leaves no lock held at all.
  Unlock();
  if (!EnsureRoot()) return LockResult::Unavailable;
  const std::string path = root + "/" + kLockFile;
  // Close-on-exec: a program the game starts (the browser) must not hold the lock after the game has ended.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("DataFolder: cannot make the lock file " + path + ": " + ErrnoText());
    return LockResult::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      Log::Error("DataFolder: " + root + " is in use by another copy of the game");
      return LockResult::HeldByAnother;
    }
    Log::Warning("DataFolder: cannot lock " + path + ": " + std::strerror(error));
    return LockResult::Unavailable;
  }
  // The descriptor stays open on purpose, since closing it releases the lock.
  held = HeldLock{fd, root};
  return LockResult::Locked;
}

void DataFolder::Unlock() {
  HeldLock& held = Held();
  // Only the lock goes; the lock file itself stays in the folder.
  if (held.fd >= 0) ::close(held.fd);
  held = HeldLock{};
}

}  // namespace engine
