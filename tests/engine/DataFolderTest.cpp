// The data folder: safe paths only, atomic replacement of files, folders and the default root.
#include "engine/DataFolder.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

using engine::DataFolder;
using engine::LogCapture;
using engine::LogKind;
namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/forge-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    // Only the parent folder exists at this point. The root is left uncreated so that tests can
    // see which calls make it.
    root_ = base_ + "/root";
    DataFolder::SetRoot(root_);
  }
  void TearDown() override {
    // The root is static state shared by the whole test program, so it must not go on pointing at
    // a folder that is about to be deleted.
    DataFolder::SetRoot("");
    fs::remove_all(base_);
  }
  // The iteration order is unspecified, so callers compare only empty or one-name lists. A folder
  // that does not exist throws.
  std::vector<std::string> Listing(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string base_;
  std::string root_;
};

TEST_F(DataFolderTest, UnsafePathsAreRefusedWithAnErrorAndTouchNothing) {
  // The last entry needs its explicit length of 3: without it the string would end at the zero
  // byte and become the harmless name "a".
  const std::string cases[] = {
      "", "/etc/passwd", "../escape", "a/../../escape", "./a", "a//b", "a/", "a\\b", "c:escape", "..",
      std::string("a\0b", 3),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    LogCapture capture;
    EXPECT_EQ(DataFolder::FullPath(path), "");
    EXPECT_FALSE(DataFolder::Write(path, std::string_view("x")));
    EXPECT_FALSE(DataFolder::Exists(path));
    EXPECT_FALSE(DataFolder::ReadBytes(path));
    EXPECT_FALSE(DataFolder::CreateDirectory(path));
    EXPECT_FALSE(DataFolder::Delete(path));
    // Each of the six calls above logs exactly one error, so none refuses silently and none
    // reports twice.
    EXPECT_EQ(capture.Count(LogKind::Error), 6);
    EXPECT_TRUE(capture.Contains(LogKind::Error, "unsafe path"));
  }
  EXPECT_EQ(Listing(base_), std::vector<std::string>{}) << "nothing was created, not even the root";
}

TEST_F(DataFolderTest, WriteCreatesTheRootReplacesTheFileAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(DataFolder::Write("save.json", std::string_view("first")));
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
  // The new content has zero bytes at both ends and a 255, so a write or read that treated it as a
  // C string would come back short.
  ASSERT_TRUE(DataFolder::Write("save.json", bytes));
  EXPECT_EQ(DataFolder::ReadBytes("save.json"), bytes);
  // The length is given because the text starts with a zero byte and would otherwise be empty.
  EXPECT_EQ(DataFolder::ReadText("save.json"), std::string("\0\1\2\xff\0", 5));
  EXPECT_EQ(DataFolder::FullPath("save.json"), root_ + "/save.json");
  // A single name in the listing also proves that no temporary file was left beside the finished
  // one.
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"save.json"});
  ASSERT_TRUE(DataFolder::Write("empty", std::string_view("")));
  // An empty file reads as an empty vector, which is a different result from the empty optional of
  // a failed read.
  EXPECT_EQ(DataFolder::ReadBytes("empty"), std::vector<uint8_t>{});
}

TEST_F(DataFolderTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  ASSERT_TRUE(DataFolder::Write("save.json", std::string_view("old")));
  LogCapture capture;
  {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // one again. The 100,000 bytes below then fail after 4096, once part of the data is on disk.
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the code under test can handle.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = DataFolder::Write("save.json", std::string(100'000, 'n'));
    // The limit holds for each file the process writes, including redirected test output, so it is
    // lifted before the result is checked.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
  }
  EXPECT_TRUE(capture.Contains(LogKind::Error, "cannot write"));
  EXPECT_EQ(DataFolder::ReadText("save.json"), "old");
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"save.json"});
}

TEST_F(DataFolderTest, FoldersAreMadeWithParentsAndToldApartFromFiles) {
  LogCapture capture;
  // Write does not create missing parent folders; the error has to name the one that is missing.
  EXPECT_FALSE(DataFolder::Write("AssetBundles/Temp/a.bundle", std::string_view("x")));
  EXPECT_TRUE(capture.Contains(LogKind::Error, "AssetBundles/Temp"));
  ASSERT_TRUE(DataFolder::CreateDirectory("AssetBundles/Temp"));
  EXPECT_TRUE(DataFolder::CreateDirectory("AssetBundles/Temp")) << "an existing folder is fine";
  ASSERT_TRUE(DataFolder::Write("AssetBundles/Temp/a.bundle", std::string_view("x")));
  EXPECT_TRUE(DataFolder::Exists("AssetBundles/Temp/a.bundle"));
  // Exists answers for files only and DirectoryExists for folders only, so each must say no to the
  // other's kind.
  EXPECT_FALSE(DataFolder::DirectoryExists("AssetBundles/Temp/a.bundle"));
  EXPECT_TRUE(DataFolder::DirectoryExists("AssetBundles/Temp"));
  EXPECT_FALSE(DataFolder::Exists("AssetBundles/Temp"));
  EXPECT_FALSE(DataFolder::CreateDirectory("AssetBundles/Temp/a.bundle")) << "a file stands there";
}

TEST_F(DataFolderTest, DeleteRemovesAFileAndReportsAMissingOneQuietly) {
  ASSERT_TRUE(DataFolder::Write("buffer", std::string_view("x")));
  EXPECT_TRUE(DataFolder::Delete("buffer"));
  EXPECT_FALSE(DataFolder::Exists("buffer"));
  LogCapture capture;
  EXPECT_FALSE(DataFolder::Delete("buffer"));
  EXPECT_FALSE(DataFolder::ReadBytes("buffer"));
  // Two calls fail here but only one error is logged: deleting what is already gone returns false
  // and stays quiet.
  EXPECT_EQ(capture.Count(LogKind::Error), 1) << "only the read of a missing file is an error";
}

TEST(DataFolder, DefaultRootFollowsXdgDataHomeThenHome) {
  DataFolder::SetRoot("");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Copied at once, because setenv may invalidate the pointers from getenv. The optional keeps
  // "not set" apart from "set to nothing" for the restore at the end.
  const std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
  const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;

  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(DataFolder::Root(), "/data/xdg/forge-game");
  // A relative XDG_DATA_HOME is passed over as if it were unset, so the root does not depend on
  // the working directory.
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(DataFolder::Root(), "/home/player/.local/share/forge-game");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolder::Root(), "/home/player/.local/share/forge-game");
  // A root set by hand comes before both variables, and its trailing slash is removed, so joined
  // paths do not get a double one.
  DataFolder::SetRoot("/elsewhere/");
  EXPECT_EQ(DataFolder::Root(), "/elsewhere");
  DataFolder::SetRoot("");

  // The environment belongs to the whole test program, so a variable that was not there before is
  // removed rather than set to an empty text.
  savedXdg ? setenv("XDG_DATA_HOME", savedXdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", savedHome->c_str(), 1) : unsetenv("HOME");
}

// The lock as another process on the same folder finds it; that process ends, and its lock with it. The child
// first forgets the lock it inherited, as a separately started copy holds none (closing its copy of the file
// leaves the parent's lock in place).
DataFolder::LockResult LockFromAnotherProcess() {
  const pid_t child = fork();
  if (child == 0) {
    DataFolder::Unlock();
    // _exit skips the exit handlers and the flushing of output buffers copied from the parent,
    // which would print things twice. The result travels as the exit status, which carries eight
    // bits, so LockResult values must stay within 0 to 255.
    _exit(static_cast<int>(DataFolder::Lock()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The exit status means something only if the child ended by itself and not by a signal.
  EXPECT_TRUE(WIFEXITED(status));
  return static_cast<DataFolder::LockResult>(WEXITSTATUS(status));
}

TEST_F(DataFolderTest, ASecondProcessOnTheSameFolderIsRefusedTheLockUntilTheFirstLetsGo) {
  ASSERT_EQ(DataFolder::Lock(), DataFolder::LockResult::Locked);
  EXPECT_TRUE(fs::exists(root_ + "/" + DataFolder::kLockFile)) << "the root is made for the lock";
  // The child is a real second process, because the process that already holds the lock simply
  // gets Locked again, as the next line shows.
  EXPECT_EQ(LockFromAnotherProcess(), DataFolder::LockResult::HeldByAnother);
  EXPECT_EQ(DataFolder::Lock(), DataFolder::LockResult::Locked) << "taken again by its holder";

  DataFolder::Unlock();
  EXPECT_EQ(LockFromAnotherProcess(), DataFolder::LockResult::Locked);
  EXPECT_EQ(DataFolder::Lock(), DataFolder::LockResult::Locked) << "the other process's lock ended with it";

  // Another root takes its own lock and lets go of the first.
  DataFolder::SetRoot(base_ + "/other");
  ASSERT_EQ(DataFolder::Lock(), DataFolder::LockResult::Locked);
  DataFolder::SetRoot(root_);
  // This process never called Unlock for the first root, so if moving to the other root had kept
  // the old lock, the child would get HeldByAnother here.
  EXPECT_EQ(LockFromAnotherProcess(), DataFolder::LockResult::Locked);
  DataFolder::Unlock();
}

}  // namespace
