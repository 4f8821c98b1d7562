// The file services on real files in a fresh directory: writers that never
// leave a file half-written, the line reader, and the checked byte file's
// error numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fake/fake_platform.h"
#include "lock_holder.h"
#include "platform/files.h"

namespace fs = std::filesystem;

// A flush that fails once, for the file at failingFlushPath, after another
// writer has appended appendedMeanwhile to it: the moment between an
// append's write and its taking back a line whose flush failed. Every other
// flush is the system's.
namespace {
std::string failingFlushPath;
std::string appendedMeanwhile;
}  // namespace

extern "C" int fsync(int fd) {
  struct stat failing {
  }, flushed{};
  if (!failingFlushPath.empty() && stat(failingFlushPath.c_str(), &failing) == 0 && fstat(fd, &flushed) == 0 &&
      failing.st_ino == flushed.st_ino && failing.st_dev == flushed.st_dev) {
    const std::string path = std::exchange(failingFlushPath, {});
    if (!appendedMeanwhile.empty()) {
      const int other = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (other >= 0) {
        if (write(other, appendedMeanwhile.data(), appendedMeanwhile.size()) < 0) std::perror("append meanwhile");
        close(other);
      }
    }
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

constexpr uid_t NobodyId = 65534;

// The names in the current directory, sorted.
std::vector<std::string> EntriesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

// How a child process is set up before it runs the operation.
enum class Limit { None, Unprivileged, FileSizeOf16Bytes, FileSizeOf20Bytes, NoMoreFiles, UnprivilegedAnd16Bytes };

// Runs the operation in a forked child under the given limit, so the limit
// cannot touch the test process; returns what the operation returned, or
// fails the test when the child could not be set up.
int RunLimited(Limit limit, const std::function<int()>& operation) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);  // an operation that waits for ever fails the test
    if (limit == Limit::UnprivilegedAnd16Bytes) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit size{16, 16};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(99);
      limit = Limit::Unprivileged;
    }
    switch (limit) {
      case Limit::None:
        break;
      case Limit::Unprivileged:
        // Root may write anywhere: the faults show only for an ordinary user.
        if (geteuid() == 0 && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)) _exit(99);
        break;
      case Limit::FileSizeOf16Bytes:
      case Limit::FileSizeOf20Bytes: {
        // A write beyond the limit fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = limit == Limit::FileSizeOf16Bytes ? 16 : 20;
        const rlimit size{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(99);
        break;
      }
      case Limit::NoMoreFiles: {
        const rlimit files{3, 3};
        if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(99);
        break;
      }
      case Limit::UnprivilegedAnd16Bytes:
        break;
    }
    _exit(operation());
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 99) << "the child could not be limited";
  return WEXITSTATUS(status);
}

}  // namespace

// --- replacing a whole file -------------------------------------------------

TEST(ReplaceFileWhole, ReplacesTheContentAndKeepsThePermissionBits) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.CFG", "old bytes, longer than the new ones");
  chmod("TALVEK.CFG", 0640);
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", std::string("\x07\x00\x01", 3)));
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), std::string("\x07\x00\x01", 3));
  EXPECT_EQ(ModeOf("TALVEK.CFG"), 0640u);
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

TEST(ReplaceFileWhole, ANewFileTakesTheUsualModeOfTheUmask) {
  TempDirectory directory;
  const mode_t previous = umask(027);
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  umask(previous);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "0123456789");
  EXPECT_EQ(ModeOf("TALVEK.CFG"), 0640u);
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

struct ReplaceFault {
  const char* name;
  mode_t fileMode;
  mode_t directoryMode;
  Limit limit;
  bool needsAnotherUser;  // only root can run the child as a user other than the file's owner
};

// A file of another user needs a second user: the tests run the child as
// nobody when they run as root, and skip such a case for a developer who is not.
#define SKIP_UNLESS_ANOTHER_USER_CAN_BE_HAD() \
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to run the child as nobody"
void PrintTo(const ReplaceFault& fault, std::ostream* out) { *out << fault.name; }

class ReplaceFaults : public testing::TestWithParam<ReplaceFault> {};

// Each fault leaves the old file whole, byte for byte and mode for mode, and
// no temporary beside it.
TEST_P(ReplaceFaults, LeaveTheOldFileWholeAndNoTemporary) {
  const ReplaceFault fault = GetParam();
  if (fault.needsAnotherUser) SKIP_UNLESS_ANOTHER_USER_CAN_BE_HAD();
  TempDirectory base;
  const fs::path directory = base.path / "play";
  const std::string old_bytes = "the old settings";
  fs::create_directory(directory);
  WriteFileBytes(directory / "TALVEK.CFG", old_bytes);
  chmod((directory / "TALVEK.CFG").c_str(), fault.fileMode);
  // An unprivileged child must be able to reach the directory.
  chmod(base.path.c_str(), 0755);
  chmod(directory.c_str(), fault.directoryMode);

  const std::string file = (directory / "TALVEK.CFG").string();
  const int replaced =
      RunLimited(fault.limit, [&] { return ReplaceFileWhole(file, "new bytes, more than 16") ? 1 : 0; });

  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(ReadFileBytes(file), old_bytes);
  EXPECT_EQ(ModeOf(file), fault.fileMode);
  EXPECT_EQ(EntriesIn(directory), std::vector<std::string>{"TALVEK.CFG"});
  chmod(directory.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplaceFaults,
                         testing::Values(
                             // No write bit at all: a file marked read-only, even for root.
                             ReplaceFault{"ReadOnlyFile", 0444, 0755, Limit::None, false},
                             // Write bits, but not for this user, in a directory anyone may write:
                             // the system says no to the file.
                             ReplaceFault{"FileOfAnotherUser", 0644, 0777, Limit::Unprivileged, true},
                             // The file may be written, nothing may be made beside it, and the
                             // disk takes only part of the new bytes written into the file.
                             ReplaceFault{"ReadOnlyDirectoryAndDiskFull", 0666, 0555, Limit::UnprivilegedAnd16Bytes,
                                          false},
                             // The disk takes only part of the new bytes.
                             ReplaceFault{"DiskFull", 0644, 0755, Limit::FileSizeOf16Bytes, false}),
                         [](const testing::TestParamInfo<ReplaceFault>& info) { return info.param.name; });

ino_t InodeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_ino;
}

// Root's save (a parent's sudo talvek /C) leaves the child's file in the
// child's hands: the new file gets the old one's owner, group and mode.
TEST(ReplaceFileWhole, KeepsTheOwnerGroupAndModeOfTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDirectory directory;
  WriteFileBytes("TALVEK.CFG", "old");
  ASSERT_EQ(chown("TALVEK.CFG", NobodyId, NobodyId), 0);
  chmod("TALVEK.CFG", 0604);
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  struct stat status {};
  ASSERT_EQ(stat("TALVEK.CFG", &status), 0);
  EXPECT_EQ(status.st_uid, NobodyId);
  EXPECT_EQ(status.st_gid, NobodyId);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "0123456789");
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

struct IntoFileCase {
  const char* name;
  mode_t directoryMode;
  std::string oldBytes;
  bool needsAnotherUser;
};
void PrintTo(const IntoFileCase& test_case, std::ostream* out) { *out << test_case.name; }

class ReplaceIntoTheFile : public testing::TestWithParam<IntoFileCase> {};

// Where no new file can be given the old one's place (the directory may not be
// written, or the old file's owner cannot be given to it) but the file may be
// written, the bytes go into the file itself: same file, same owner, cut to
// the new length.
TEST_P(ReplaceIntoTheFile, WritesTheBytesIntoTheSameFile) {
  if (GetParam().needsAnotherUser) SKIP_UNLESS_ANOTHER_USER_CAN_BE_HAD();
  TempDirectory base;
  const fs::path directory = base.path / "play";
  fs::create_directory(directory);
  const fs::path file = directory / "TALVEK.CFG";
  WriteFileBytes(file, GetParam().oldBytes);
  chmod(file.c_str(), 0666);
  chmod(base.path.c_str(), 0755);
  chmod(directory.c_str(), GetParam().directoryMode);
  const ino_t inode = InodeOf(file);
  const int replaced =
      RunLimited(Limit::Unprivileged, [&] { return ReplaceFileWhole(file.string(), "0123456789") ? 1 : 0; });
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(ReadFileBytes(file), "0123456789");
  EXPECT_EQ(InodeOf(file), inode);
  EXPECT_EQ(ModeOf(file), 0666u);
  EXPECT_EQ(EntriesIn(directory), std::vector<std::string>{"TALVEK.CFG"});
  chmod(directory.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplaceIntoTheFile,
                         testing::Values(IntoFileCase{"ReadOnlyDirectoryLongerFile", 0555, "old settings, longer",
                                                      false},
                                         IntoFileCase{"ReadOnlyDirectoryShorterFile", 0555, "old", false},
                                         // root's file, writable by all, in a directory anyone may
                                         // write: the new file could not be given root as owner.
                                         IntoFileCase{"FileOfAnotherUser", 0777, "old settings", true}),
                         [](const testing::TestParamInfo<IntoFileCase>& info) { return info.param.name; });

// A save killed outright (SIGKILL cannot be held) leaves its new file beside
// the old one; the next save removes it once it is a minute old, and leaves
// alone one only just made, and every other name.
TEST(ReplaceFileWhole, RemovesTheLeftoverOfAKilledSave) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.CFG", "old");
  for (const char* name :
       {"TALVEK.CFG.new-aB3dE6", "TALVEK.CFG.new-Recent", "TALVEK.CFG.new-toolong7", "other.new-aB3dE6"})
    WriteFileBytes(name, "partial");
  fs::create_directory("TALVEK.CFG.new-Folder");
  const struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const char* name :
       {"TALVEK.CFG.new-aB3dE6", "TALVEK.CFG.new-toolong7", "other.new-aB3dE6", "TALVEK.CFG.new-Folder"})
    ASSERT_EQ(utimensat(AT_FDCWD, name, hourAgo, 0), 0);
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_EQ(EntriesIn("."), (std::vector<std::string>{"TALVEK.CFG", "TALVEK.CFG.new-Folder", "TALVEK.CFG.new-Recent",
                                                      "TALVEK.CFG.new-toolong7", "other.new-aB3dE6"}));
}

TEST(ReplaceFileWhole, LeavesADirectoryOfThatNameAlone) {
  TempDirectory directory;
  fs::create_directory("TALVEK.CFG");
  EXPECT_FALSE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_TRUE(fs::is_directory("TALVEK.CFG"));
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

// A stop can fall at any moment of a run of replaces: it leaves either the
// old or the new content, whole, and no temporary beside it.
TEST(ReplaceFileWhole, AStopAtAnyMomentLeavesOneWholeFile) {
  TempDirectory directory;
  const std::string first(4000, '1'), second(3000, '2');
  WriteFileBytes("TALVEK.CFG", first);
  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGTERM, SIG_DFL);
      if (::write(ready[1], "r", 1) != 1) _exit(1);
      for (int turn = 0;; ++turn) ReplaceFileWhole("TALVEK.CFG", turn % 2 ? first : second);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    usleep(static_cast<useconds_t>(3000 + 4000 * round));
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    close(ready[0]);
    close(ready[1]);
    const std::string now = ReadFileBytes("TALVEK.CFG");
    EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"}) << "round " << round;
  }
}

// --- creating a new file ----------------------------------------------------

TEST(CreateFileWhole, CreatesANewFileAndNeverTouchesAnExistingOne) {
  TempDirectory directory;
  EXPECT_TRUE(CreateFileWhole("RESULTS.TXT", "header\r\n"));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "header\r\n");
  EXPECT_FALSE(CreateFileWhole("RESULTS.TXT", "other\r\n"));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "header\r\n");
}

TEST(CreateFileWhole, AFailedWriteLeavesNoFileBehind) {
  TempDirectory directory;
  const int created = RunLimited(Limit::FileSizeOf16Bytes,
                                 [] { return CreateFileWhole("RESULTS.TXT", "a header longer than 16") ? 1 : 0; });
  EXPECT_EQ(created, 0);
  EXPECT_TRUE(EntriesIn(".").empty());
}

// --- appending --------------------------------------------------------------

TEST(AppendWhole, AppendsToTheEnd) {
  TempDirectory directory;
  WriteFileBytes("RESULTS.TXT", "one\r\n");
  EXPECT_TRUE(AppendWhole("RESULTS.TXT", "two\r\n"));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "one\r\ntwo\r\n");
}

TEST(AppendWhole, AMissingFileFailsAndNothingIsCreated) {
  TempDirectory directory;
  EXPECT_FALSE(AppendWhole("RESULTS.TXT", "two\r\n"));
  EXPECT_TRUE(EntriesIn(".").empty());
}

// The disk takes part of the line: the part is cut off again.
TEST(AppendWhole, APartlyWrittenLineIsTakenBackWhole) {
  TempDirectory directory;
  const std::string before = "0123456789\r\n";  // 12 bytes; the limit lets 8 more in
  WriteFileBytes("RESULTS.TXT", before);
  const int appended =
      RunLimited(Limit::FileSizeOf20Bytes, [] { return AppendWhole("RESULTS.TXT", "a line of 20 bytes\r\n") ? 1 : 0; });
  EXPECT_EQ(appended, 0);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), before);
}

// The flush of a whole line fails: the line is taken back only while it
// still ends the file; a line another writer appended after it stays, and
// so does this one.
TEST(AppendWhole, ALineWhoseFlushFailsIsTakenBackOnlyWhileItEndsTheFile) {
  const struct {
    const char* meanwhile;
    const char* after;
  } cases[] = {{"", "one\r\n"}, {"other\r\n", "one\r\ntwo\r\nother\r\n"}};
  for (const auto& test : cases) {
    TempDirectory directory;
    WriteFileBytes("RESULTS.TXT", "one\r\n");
    failingFlushPath = (directory.path / "RESULTS.TXT").string();
    appendedMeanwhile = test.meanwhile;
    EXPECT_FALSE(AppendWhole("RESULTS.TXT", "two\r\n"));
    EXPECT_TRUE(failingFlushPath.empty()) << "the append flushed nothing";
    EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), test.after) << "another line meanwhile: " << test.meanwhile;
  }
}

TEST(AppendWhole, AFileOfAnotherUserIsLeftAsItIs) {
  SKIP_UNLESS_ANOTHER_USER_CAN_BE_HAD();
  TempDirectory base;
  chmod(base.path.c_str(), 0755);
  WriteFileBytes("RESULTS.TXT", "one\r\n");
  chmod("RESULTS.TXT", 0644);
  const std::string file = (base.path / "RESULTS.TXT").string();
  EXPECT_EQ(RunLimited(Limit::Unprivileged, [&] { return AppendWhole(file, "two\r\n") ? 1 : 0; }), 0);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "one\r\n");
}

// Run as root, a read-only log is left alone, as the settings file is.
TEST(AppendWhole, AReadOnlyFileIsLeftAloneEvenByRoot) {
  TempDirectory directory;
  WriteFileBytes("RESULTS.TXT", "one\r\n");
  chmod("RESULTS.TXT", 0444);
  EXPECT_FALSE(AppendWhole("RESULTS.TXT", "two\r\n"));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "one\r\n");
}

// --- files that are not regular files -----------------------------------------

// Each in place of the file: nothing waits (RunLimited's alarm would end a
// wait), and each counts as a file that cannot be opened.
struct OddCase {
  const char* name;
  std::function<void(const char*)> make;
  bool needsRoot = false;  // only root makes a device's node
};
void PrintTo(const OddCase& odd, std::ostream* out) { *out << odd.name; }

class OddFiles : public testing::TestWithParam<OddCase> {};

// The names of the directory's entries that were opened since the watch
// began (an open of a directory's entry is told to the directory's watch).
std::vector<std::string> OpenedEntries(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t got = read(watch, events, sizeof events);
    if (got <= 0) return names;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0) names.push_back(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

TEST_P(OddFiles, CountAsFilesThatCannotBeOpenedAndNothingWaits) {
  if (GetParam().needsRoot && geteuid() != 0) GTEST_SKIP() << "only root makes a device's node";
  TempDirectory directory;
  for (const char* name : {"TALVEK.CFG", "RESULTS.TXT", "TALVEK.DOC", "TALVEK.FNT"}) GetParam().make(name);
  // Refused before the open: no pipe or device here is opened at all (a
  // device's open alone may act, a pipe's wakes its writer).
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, ".", IN_OPEN), 0);
  const int result = RunLimited(Limit::None, [] {
    int failures = 0;
    if (!ReadFileStart("TALVEK.CFG", 10).empty()) failures |= 1;
    if (ReplaceFileWhole("TALVEK.CFG", "0123456789")) failures |= 2;
    if (AppendWhole("RESULTS.TXT", "line\r\n")) failures |= 4;
    TextReader reader;
    if (OpenTextForReading(reader, "TALVEK.DOC")) failures |= 8;
    ByteFile font;
    OpenByteFile(font, "TALVEK.FNT");
    if (IOResult() != IoAccessDenied) failures |= 16;
    return failures;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(OpenedEntries(watch), std::vector<std::string>{});
  close(watch);
  for (const char* name : {"TALVEK.CFG", "RESULTS.TXT", "TALVEK.DOC", "TALVEK.FNT"}) {
    struct stat status {};
    ASSERT_EQ(lstat(name, &status), 0);
    EXPECT_FALSE(S_ISREG(status.st_mode)) << name << " was replaced";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddFiles,
    testing::Values(OddCase{"NamedPipe", [](const char* name) { ASSERT_EQ(mkfifo(name, 0666), 0); }},
                    // A terminal, whose read would wait for a key.
                    OddCase{"Terminal", [](const char* name) { ASSERT_EQ(symlink("/dev/tty", name), 0); }},
                    OddCase{"EndlessDevice", [](const char* name) { ASSERT_EQ(symlink("/dev/zero", name), 0); }},
                    // A device's own node in the directory (that of /dev/null).
                    OddCase{"DeviceNode",
                            [](const char* name) { ASSERT_EQ(mknod(name, S_IFCHR | 0666, makedev(1, 3)), 0); }, true},
                    OddCase{"Directory", [](const char* name) { fs::create_directory(name); }}),
    [](const testing::TestParamInfo<OddCase>& info) { return info.param.name; });

// --- links, run as root ------------------------------------------------------

// A link that another user made is not followed: root neither reads nor
// writes the file behind it, and the link stays. Root's own link is followed.
TEST(Links, RootFollowsNoLinkOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDirectory directory;
  WriteFileBytes("target", "root's own\r\n");
  for (const char* name : {"TALVEK.CFG", "RESULTS.TXT", "TALVEK.DOC", "TALVEK.FNT"}) {
    ASSERT_EQ(symlink("target", name), 0);
    ASSERT_EQ(lchown(name, NobodyId, NobodyId), 0);
  }
  EXPECT_EQ(ReadFileStart("TALVEK.CFG", 10), "");
  EXPECT_FALSE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_FALSE(AppendWhole("RESULTS.TXT", "line\r\n"));
  TextReader reader;
  EXPECT_FALSE(OpenTextForReading(reader, "TALVEK.DOC"));
  ByteFile font;
  OpenByteFile(font, "TALVEK.FNT");
  EXPECT_EQ(IOResult(), IoAccessDenied);
  EXPECT_EQ(ReadFileBytes("target"), "root's own\r\n");
  EXPECT_TRUE(fs::is_symlink("TALVEK.CFG"));
  // A link of root's to another user's link is not followed past it either.
  ASSERT_EQ(symlink("RESULTS.TXT", "chain"), 0);
  EXPECT_FALSE(AppendWhole("chain", "line\r\n"));
  EXPECT_EQ(ReadFileBytes("target"), "root's own\r\n");
}

TEST(Links, RootFollowsItsOwnLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDirectory directory;
  fs::create_directory("shared");
  WriteFileBytes("shared/log", "one\r\n");
  ASSERT_EQ(symlink("shared/log", "step"), 0);
  ASSERT_EQ(symlink("step", "RESULTS.TXT"), 0);
  EXPECT_TRUE(AppendWhole("RESULTS.TXT", "two\r\n"));
  EXPECT_EQ(ReadFileBytes("shared/log"), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadFileStart("RESULTS.TXT", 3), "one");
}

// --- the directory's lock ------------------------------------------------------

TEST(LockCurrentDirectory, ASecondProcessIsRefusedAndToldWhoHoldsIt) {
  TempDirectory directory;
  LockHolder holder;
  ASSERT_GT(holder.pid, 0);
  EXPECT_TRUE(holder.locked);
  std::string holderName;
  EXPECT_FALSE(LockCurrentDirectory(holderName));
  EXPECT_EQ(holderName, "process " + std::to_string(holder.pid));
  holder.Release();
  // The lock went with its process; taking it twice in one process is one lock.
  EXPECT_TRUE(LockCurrentDirectory(holderName));
  EXPECT_TRUE(LockCurrentDirectory(holderName));
  EXPECT_TRUE(EntriesIn(".").empty()) << "the lock writes nothing";
}

// A directory the user may not list cannot be opened to lock: it is used
// without the lock, as a file system without locks would be.
TEST(LockCurrentDirectory, ADirectoryThatCannotBeOpenedIsUsedWithoutTheLock) {
  TempDirectory base;
  chmod(base.path.c_str(), 0755);
  const fs::path directory = base.path / "play";
  fs::create_directory(directory);
  chmod(directory.c_str(), 0333);
  const int locked = RunLimited(Limit::Unprivileged, [&] {
    if (chdir(directory.c_str()) != 0) return 2;
    std::string holder;
    return LockCurrentDirectory(holder) && holder.empty() ? 1 : 0;
  });
  EXPECT_EQ(locked, 1);
  chmod(directory.c_str(), 0755);
}

// --- existence and the start of a file ---------------------------------------

TEST(FileExists, AnyEntryCounts) {
  TempDirectory directory;
  WriteFileBytes("RESULTS.TXT", "");
  fs::create_directory("folder");
  EXPECT_TRUE(FileExists("RESULTS.TXT"));
  EXPECT_TRUE(FileExists("folder"));
  EXPECT_FALSE(FileExists("TALVEK.CFG"));
}

TEST(ReadFileStart, ReadsAtMostTheAskedBytes) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.CFG", std::string("0123456789AB\0", 13));
  EXPECT_EQ(ReadFileStart("TALVEK.CFG", 10), "0123456789");
  EXPECT_EQ(ReadFileStart("TALVEK.CFG", 100), std::string("0123456789AB\0", 13));
  EXPECT_EQ(ReadFileStart("missing", 10), "");
  fs::create_directory("folder");
  EXPECT_EQ(ReadFileStart("folder", 10), "");
}

// --- reading text lines -----------------------------------------------------

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class TextLines : public testing::TestWithParam<LinesCase> {};

TEST_P(TextLines, ReadAsTheLinesOfTheFile) {
  const LinesCase& test_case = GetParam();
  TempDirectory directory;
  WriteFileBytes("TALVEK.DOC", test_case.bytes);
  TextReader reader;
  ASSERT_TRUE(OpenTextForReading(reader, "TALVEK.DOC"));
  std::vector<std::string> lines;
  while (!TextAtEnd(reader) && lines.size() < 10) lines.push_back(ReadTextLine(reader));
  CloseText(reader);
  EXPECT_EQ(lines, test_case.lines);
  EXPECT_TRUE(TextAtEnd(reader));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextLines,
    testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"CrLfAndLf", "one\r\ntwo\nthree", {"one", "two", "three"}},
                    LinesCase{"EmptyLines", "\r\n\n", {"", ""}},
                    LinesCase{"OnlyOneCrIsDropped", "a\r\r\nb\rc\n", {"a\r", "b\rc"}},
                    LinesCase{"ExactlyTheLimit", std::string(255, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
                    LinesCase{"OneBelowTheLimitWithCr", std::string(254, 'x') + "\r\n", {std::string(254, 'x')}},
                    LinesCase{"LongerLinesAreCut",
                              std::string(255, 'x') + "yz\r\n" + std::string(256, 'w') + "\r\nnext\r\n",
                              {std::string(255, 'x'), std::string(255, 'w'), "next"}},
                    // The rest of a line is skipped up to a bounded stretch;
                    // what follows it is read as the next line.
                    LinesCase{"TheSkipEndsAtTheLineEndWithinTheBound",
                              std::string(255, 'x') + std::string(LongestSkippedStretch, 's') + "\nnext",
                              {std::string(255, 'x'), "next"}},
                    LinesCase{"TheSkipIsBounded",
                              std::string(256, 'x') + std::string(LongestSkippedStretch, 's') + "rest\nnext",
                              {std::string(255, 'x'), "rest", "next"}},
                    LinesCase{"AnEndlessLineGoesOnAsLines",
                              std::string(2 * (256 + LongestSkippedStretch) + 5, 'z'),
                              {std::string(255, 'z'), std::string(255, 'z'), std::string(5, 'z')}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

// The lines that meet the end of the reader's first block, at every place a
// line end, a CR before it or a cut can fall there, come back as written.
TEST(TextReader, LinesAcrossTheEndOfABlockComeBackWhole) {
  TempDirectory directory;
  const std::string kept(254, 'k'), cut(256, 'c');
  const std::string lines = kept + "\r\n" + cut + "\r\n" + "end\n";
  const std::vector<std::string> expected{"filler", kept, cut.substr(0, LineCapacity), "end"};
  for (std::size_t before = TextReadSize - lines.size(); before <= TextReadSize; ++before) {
    // One filler line of letters, so the lines to check start at that offset.
    WriteFileBytes("TALVEK.DOC", "filler" + std::string(before - 7, ' ') + "\n" + lines);
    TextReader reader;
    ASSERT_TRUE(OpenTextForReading(reader, "TALVEK.DOC"));
    std::vector<std::string> read;
    while (!TextAtEnd(reader) && read.size() < 10) {
      std::string line = ReadTextLine(reader);
      if (read.empty()) line.resize(6);  // the filler, cut at 255 characters: its word
      read.push_back(line);
    }
    CloseText(reader);
    ASSERT_EQ(read, expected) << "lines from offset " << before;
  }
}

// A reader moved to a byte goes on from there, whatever it had read ahead,
// and one moved to the end has nothing left.
TEST(TextReader, MovedToAByteReadsOnFromThere) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.DOC", "first\nsecond\nthird\n");
  TextReader reader;
  ASSERT_TRUE(OpenTextForReading(reader, "TALVEK.DOC"));
  EXPECT_EQ(ReadTextLine(reader), "first");  // the whole file is read ahead now
  ASSERT_TRUE(MoveTextTo(reader, 6));
  EXPECT_EQ(ReadTextLine(reader), "second");
  ASSERT_TRUE(MoveTextTo(reader, 9));
  EXPECT_EQ(ReadTextLine(reader), "ond");
  ASSERT_TRUE(MoveTextTo(reader, 20));
  EXPECT_TRUE(TextAtEnd(reader));
  CloseText(reader);
  EXPECT_FALSE(MoveTextTo(reader, 0)) << "a closed reader is not moved";
}

TEST(TextReader, AFileThatCannotBeOpenedReadsAsEnded) {
  TempDirectory directory;
  TextReader reader;
  EXPECT_FALSE(OpenTextForReading(reader, "TALVEK.DOC"));
  EXPECT_TRUE(TextAtEnd(reader));
  EXPECT_EQ(ReadTextLine(reader), "");
}

// --- the checked byte file --------------------------------------------------

struct OpenCase {
  const char* name;
  std::string path;
  int errorNumber;
};

class ByteFileOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(ByteFileOpen, SetsTheErrorNumberOfTheFault) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.FNT", "font");
  fs::create_directory("folder");
  ByteFile file;
  OpenByteFile(file, GetParam().path);
  EXPECT_EQ(IOResult(), GetParam().errorNumber);
  EXPECT_EQ(IOResult(), 0) << "IOResult clears the result";
  EXPECT_EQ(file.handle.IsOpen(), GetParam().errorNumber == 0);
  if (file.handle.IsOpen()) CloseByteFile(file);
}

INSTANTIATE_TEST_SUITE_P(Files, ByteFileOpen,
                         testing::Values(OpenCase{"Existing", "TALVEK.FNT", 0},
                                         OpenCase{"Missing", "MISSING.FNT", IoFileNotFound},
                                         OpenCase{"MissingFolder", "nofolder/TALVEK.FNT", IoPathNotFound},
                                         OpenCase{"ThroughAFile", "TALVEK.FNT/TALVEK.FNT", IoPathNotFound},
                                         OpenCase{"NameTooLong", "folder/" + std::string(300, 'n'), IoPathNotFound},
                                         OpenCase{"Directory", "folder", IoAccessDenied}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST(ByteFile, TooManyOpenFilesIsErrorFour) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.FNT", "font");
  EXPECT_EQ(RunLimited(Limit::NoMoreFiles,
                       [] {
                         ByteFile file;
                         OpenByteFile(file, "TALVEK.FNT");
                         return IOResult();
                       }),
            IoTooManyOpenFiles);
}

TEST(ByteFile, AFileOfAnotherUserIsAccessDenied) {
  SKIP_UNLESS_ANOTHER_USER_CAN_BE_HAD();
  TempDirectory base;
  chmod(base.path.c_str(), 0755);
  WriteFileBytes("TALVEK.FNT", "font");
  chmod("TALVEK.FNT", 0600);
  const std::string file = (base.path / "TALVEK.FNT").string();
  EXPECT_EQ(RunLimited(Limit::Unprivileged,
                       [&] {
                         ByteFile font;
                         OpenByteFile(font, file);
                         return IOResult();
                       }),
            IoAccessDenied);
}

TEST(ByteFile, ReadsCountedAndExact) {
  TempDirectory directory;
  WriteFileBytes("TALVEK.FNT", "abc");
  ByteFile file;
  OpenByteFile(file, "TALVEK.FNT");
  ASSERT_EQ(IOResult(), 0);
  char buffer[8] = {};
  EXPECT_EQ(BlockRead(file, buffer, 2), 2u);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  BlockReadExact(file, buffer, 5);  // one byte left
  EXPECT_EQ(IOResult(), IoShortRead);
  EXPECT_EQ(buffer[0], 'c');
  EXPECT_EQ(BlockRead(file, buffer, 4), 0u);  // the end is no error for a counted read
  EXPECT_EQ(IOResult(), 0);
  CloseByteFile(file);
  EXPECT_EQ(IOResult(), 0);
}

// Read in steps of any size, a file gives back its bytes in order, across the
// blocks that are read ahead and around a step larger than one, up to its
// end; a file opened in place of another gives its own bytes from its start.
TEST(ByteFile, StepsOfAnySizeReadTheBytesInOrder) {
  constexpr std::size_t Block = ByteFile::AheadBytes;
  struct Case {
    const char* name;
    std::vector<std::size_t> steps;  // repeated until the file ends
  };
  const Case cases[] = {
      {"glyph-sized", {69}},
      {"a byte, then a block and more", {1, Block + 3}},
      {"just short of a block, then two", {Block - 1, 2}},
      {"mixed", {96, 3 * Block, 5, Block}},
  };
  TempDirectory directory;
  std::string bytes(2 * Block + 1000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteFileBytes("TALVEK.FNT", bytes);
  WriteFileBytes("OTHER.FNT", "other");
  for (const Case& c : cases) {
    ByteFile file;
    OpenByteFile(file, "OTHER.FNT");
    char start[2] = {};
    ASSERT_EQ(BlockRead(file, start, 2), 2u) << c.name;
    OpenByteFile(file, "TALVEK.FNT");  // in place of the one half read
    ASSERT_EQ(IOResult(), 0) << c.name;
    std::string read;
    for (std::size_t step = 0; read.size() < bytes.size(); ++step) {
      const std::size_t count = c.steps[step % c.steps.size()];
      std::string buffer(count, '\0');
      const std::size_t got = BlockRead(file, buffer.data(), count);
      ASSERT_EQ(IOResult(), 0) << c.name;
      ASSERT_EQ(got, std::min(count, bytes.size() - read.size())) << c.name << ", step " << step;
      read.append(buffer, 0, got);
    }
    EXPECT_TRUE(read == bytes) << c.name;
    char after[4];
    EXPECT_EQ(BlockRead(file, after, 4), 0u) << c.name;
    CloseByteFile(file);
    EXPECT_EQ(IOResult(), 0) << c.name;
  }
}

TEST(ByteFile, AFileNotOpenIsErrorOneHundredThree) {
  ByteFile file;
  char buffer[4];
  EXPECT_EQ(BlockRead(file, buffer, 4), 0u);
  EXPECT_EQ(IOResult(), IoFileNotOpen);
  BlockReadExact(file, buffer, 4);
  EXPECT_EQ(IOResult(), IoFileNotOpen);
  CloseByteFile(file);
  EXPECT_EQ(IOResult(), IoFileNotOpen);

  TempDirectory directory;
  WriteFileBytes("TALVEK.FNT", "abc");
  OpenByteFile(file, "TALVEK.FNT");
  CloseByteFile(file);
  EXPECT_EQ(IOResult(), 0);
  CloseByteFile(file);  // closed twice
  EXPECT_EQ(IOResult(), IoFileNotOpen);
}
