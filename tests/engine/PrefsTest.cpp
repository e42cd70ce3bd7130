// The preference store: pending changes, commits that survive reopening, failed saves, and kills mid-save.
#include "engine/Prefs.h"

#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/Log.h"

namespace {

using engine::LogCapture;
using engine::LogKind;
using engine::Prefs;

// Runs the static Prefs store against a real file in a temporary directory of each test's own.
// Changes wait in memory until Save commits them, and Reopen shows what reached the file. Failure
// comes in two forms: FileSizeLimit makes a save fail inside this process, and the last test forks
// a child that saves numbered values until it is killed. The child reports each commit through a
// pipe, and the parent compares the stored number with the last report.
class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/forge-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The store folder does not exist yet; opening the store has to create it.
    file_ = dir_ + "/store/prefs.db";
  }
  void TearDown() override {
    // The store is static, so it is closed before its directory is deleted.
    Prefs::Close();
    std::filesystem::remove_all(dir_);
  }
  bool Reopen() {
    // Closing drops changes that were not saved, which the tests rely on to tell pending from
    // committed.
    Prefs::Close();
    return Prefs::Open(file_);
  }

  std::string dir_;
  std::string file_;
};

// Lowers the largest file this process may write, so that the next writes fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default this signal ends the process when a write passes the limit. Once ignored, the
    // write fails with an error that the store can report.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit is lowered, because a process without privileges could not raise a
    // lowered hard limit again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  sighandler_t previous_;
};

TEST_F(PrefsFile, ChangesAreSeenAtOnceButReachTheFileOnlyOnSave) {
  ASSERT_TRUE(Prefs::Open(file_));
  Prefs::SetString("kept", "1");
  Prefs::SetString("gone", "2");
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetString("kept", "changed");
  Prefs::DeleteKey("gone");
  Prefs::SetString("new", "3");
  EXPECT_EQ(Prefs::GetString("kept"), "changed");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::GetString("gone", "fallback"), "fallback");

  // Three changes are pending here (a new value, a deletion and a new key), and reopening without
  // a save undoes all of them.
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(Prefs::GetString("kept"), "1");
  EXPECT_EQ(Prefs::GetString("gone"), "2");
  EXPECT_FALSE(Prefs::HasKey("new"));

  Prefs::SetString("kept", "changed");
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(Reopen());
  EXPECT_EQ(Prefs::GetString("kept"), "changed");
  EXPECT_FALSE(Prefs::HasKey("gone"));
}

TEST_F(PrefsFile, DeleteAllThenSetKeepsOnlyTheNewKeys) {
  ASSERT_TRUE(Prefs::Open(file_));
  Prefs::SetString("a", "1");
  Prefs::SetString("b", "2");
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteAll();
  // The order matters: a set after DeleteAll must survive it, although both are still pending at
  // the save.
  Prefs::SetString("b", "new");
  EXPECT_FALSE(Prefs::HasKey("a"));
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(Reopen());
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetString("b"), "new");
}

TEST_F(PrefsFile, LargeValuesOfAnyUtf8AndZeroBytesComeBackExactly) {
  ASSERT_TRUE(Prefs::Open(file_));
  std::string big;
  // Each piece ends in a zero byte, so a store that treated values as C strings would cut this one
  // short at the first piece.
  for (int i = 0; big.size() < 4'000'000; ++i) big += "錬金 forge 🔥 " + std::to_string(i) + '\0';
  // Serves as both key and value, to show that quotes and SQL text are stored as plain data.
  const std::string quoted = "it's \"quoted\"; DROP TABLE prefs; --";
  Prefs::SetString("PlayerSaveJ", big);
  Prefs::SetString(quoted, quoted);
  Prefs::SetString("empty", "");
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(Reopen());
  // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of text.
  EXPECT_TRUE(Prefs::GetString("PlayerSaveJ") == big);
  EXPECT_EQ(Prefs::GetString(quoted), quoted);
  EXPECT_TRUE(Prefs::HasKey("empty"));
  // A stored empty value is not a missing key, so the fallback is not used.
  EXPECT_EQ(Prefs::GetString("empty", "fallback"), "");
}

TEST_F(PrefsFile, AFailedSaveKeepsThePendingChangesForTheNextSave) {
  ASSERT_TRUE(Prefs::Open(file_));
  Prefs::SetString("save", "old");
  ASSERT_TRUE(Prefs::Save());
  const std::string big(1'000'000, 'x');
  Prefs::SetString("save", big);
  {
    LogCapture capture;
    // 64 KiB is far below the 1,000,000 bytes pending. The limit ends with this block, so the
    // later save can succeed.
    FileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(capture.Contains(LogKind::Error, "save failed"));
  }
  EXPECT_TRUE(Prefs::GetString("save") == big);
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(Reopen());
  EXPECT_TRUE(Prefs::GetString("save") == big);
}

TEST_F(PrefsFile, AFileThatIsNoStoreIsRefusedAndLeftAlone) {
  std::filesystem::create_directories(dir_ + "/store");
  const std::string junk(8192, 'j');
  std::ofstream(file_, std::ios::binary) << junk;
  LogCapture capture;
  EXPECT_FALSE(Prefs::Open(file_));
  EXPECT_GT(capture.Count(LogKind::Error), 0);
  std::ifstream in(file_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST(Prefs, WithoutAStoreWritesAreRefusedAndReadsGiveTheFallback) {
  // The store is shared by the whole process, so one left open by other code would change the
  // outcome.
  Prefs::Close();
  LogCapture capture;
  Prefs::SetString("k", "v");
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_EQ(Prefs::GetString("k", "fallback"), "fallback");
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(capture.Contains(LogKind::Error, "without an open store"));
}

TEST(Prefs, MemoryStoreWorksLikeAFileAndStartsEmpty) {
  Prefs::OpenMemory();
  Prefs::SetString("k", "v");
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetString("k"), "v");
  // Opening a memory store again starts a new one; even saved values are gone.
  Prefs::OpenMemory();
  EXPECT_FALSE(Prefs::HasKey("k"));
  Prefs::Close();
}

// Random letters from which each save's body is cut, so that building a value costs only a copy and the kill
// lands inside the store's writing most of the time.
const std::string& LetterPool() {
  static const std::string pool = [] {
    std::string letters(6'000'000, ' ');
    // The start value must not be zero, since these shifts and XORs would then yield zero for
    // ever. A fixed one gives the same letters on every run.
    uint64_t state = 88172645463325252ull;
    for (char& c : letters) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      c = static_cast<char>('a' + state % 26);
    }
    return letters;
  }();
  return pool;
}

// A distinct value of 2 to 4 MB for each sequence number, led by a header that names the number.
std::string MakeValue(uint64_t seq) {
  // Lengths run from 2,000,000 to 3,999,999. For example, 1,000,000 gives 3,000,000 and 1,000,001
  // gives 3,007,919, so neighbouring values differ in length too.
  const size_t length = 2'000'000 + (seq * 7919) % 2'000'000;
  // The header takes 4 + 20 + 5 + 10 + 1 = 40 characters, and 41 with the terminator.
  char header[48];
  std::snprintf(header, sizeof header, "seq=%020" PRIu64 " len=%010zu\n", seq, length);
  // The highest start plus the greatest length, 999,999 + 3,999,999, stays below the pool's
  // 6,000,000, so substr never returns less than length.
  return header + LetterPool().substr(seq % 1'000'000, length);
}

// The sequence number of a value that is exactly the one made for it, or -1 when it is torn, empty or altered.
int64_t CheckValue(const std::string& value) {
  uint64_t seq = 0;
  if (std::sscanf(value.c_str(), "seq=%20" SCNu64, &seq) != 1) return -1;
  // The number alone proves little, so the whole value is built again and compared; a torn or
  // mixed body gives -1.
  return value == MakeValue(seq) ? static_cast<int64_t>(seq) : -1;
}

[[noreturn]] void SaveForever(const std::string& file, uint64_t firstSeq, int reportFd) {
  engine::Log::SetConsole(false);
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // process.
  if (!Prefs::Open(file)) _exit(2);
  for (uint64_t seq = firstSeq;; ++seq) {
    Prefs::SetString("save", MakeValue(seq));
    // The number is sent only after Save has returned true, so each number in the pipe stands for
    // a finished commit.
    if (Prefs::Save() && write(reportFd, &seq, sizeof seq) != sizeof seq) _exit(3);
  }
}

TEST_F(PrefsFile, AKillDuringSaveLeavesTheLastCommittedValueWhole) {
  // Built before the fork so that each child inherits the pool and spends no time making it.
  LetterPool();
  std::mt19937 random(20240607);
  for (uint64_t round = 1; round <= 5; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // Rounds start a million apart, so a value left from an earlier round cannot pass for one of
      // this round.
      SaveForever(file_, round * 1'000'000, fds[1]);
    }
    // The parent must give up its write end, or the reading loop below would never see the end of
    // the pipe.
    close(fds[1]);
    uint64_t committed = 0;
    pollfd wait{fds[0], POLLIN, 0};
    // Waits for a first commit, so that the kill cannot come before the file holds a value of this
    // round.
    ASSERT_EQ(poll(&wait, 1, 5000), 1) << "the child never committed";
    ASSERT_EQ(read(fds[0], &committed, sizeof committed), static_cast<ssize_t>(sizeof committed));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 400)(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is gone, no more numbers can arrive and nothing else has the file open.
    waitpid(child, &status, 0);
    // Exit codes 2 and 3 mean the child failed by itself, and the round would then prove nothing
    // about a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    // Every save the child reported as committed must be there; the one after it may or may not be.
    for (uint64_t seq; read(fds[0], &seq, sizeof seq) == static_cast<ssize_t>(sizeof seq);) committed = seq;
    close(fds[0]);

    ASSERT_TRUE(Prefs::Open(file_));
    int64_t found = CheckValue(Prefs::GetString("save"));
    Prefs::Close();
    ASSERT_NE(found, -1) << "round " << round << ": the value is torn";
    EXPECT_GE(static_cast<uint64_t>(found), committed) << "round " << round << ": a committed save was lost";
    // The kill may fall between a commit and its report, so the file may be one ahead: after a
    // last report of 2,000,007, a stored 2,000,008 is right too.
    EXPECT_LE(static_cast<uint64_t>(found), committed + 1) << "round " << round;
  }
}

}  // namespace
