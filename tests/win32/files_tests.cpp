// The Windows file services on real files in a fresh directory: the writers
// that never leave a file half-written, the refusal of devices and
// directories, the directory's lock between two processes, names of any
// length and in any script, the line reader and the checked byte file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/win32/file_names.h"
#include "platform/win32/write_gate.h"

namespace fs = std::filesystem;

namespace {

// Run as "<tests> --hold-directory-lock", the program takes the current
// directory's lock, writes 'l' (taken) or 'n' (refused) to its standard
// output and holds the lock until its standard input ends. This runs before
// the tests' own main, so any main serves.
const bool lockHolderRun = [] {
  const std::wstring line = GetCommandLineW();
  if (line.find(L"--hold-directory-lock") == std::wstring::npos) return false;
  std::string holder;
  const char answer = LockCurrentDirectory(holder) ? 'l' : 'n';
  DWORD moved = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &answer, 1, &moved, nullptr);
  char byte = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &moved, nullptr) && moved > 0) {
  }
  ExitProcess(0);
}();

// The names in a directory, sorted.
std::vector<std::string> EntriesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Run as "<tests> --bar-writes-during-saves", the program saves TALVEK.CFG
// over and over on a thread of its own, bars the writes as a stop from
// outside does, and ends with 1 when the current directory then holds
// TALVEK.CFG alone, whole with one of the two contents, else with 2.
const std::string FirstContent(4000, '1'), SecondContent(3000, '2');
DWORD WINAPI SaveOverAndOver(void*) {
  for (int turn = 0;; ++turn) ReplaceFileWhole("TALVEK.CFG", turn % 2 ? FirstContent : SecondContent);
}
const bool barringRun = [] {
  if (std::wstring(GetCommandLineW()).find(L"--bar-writes-during-saves") == std::wstring::npos) return false;
  if (!CreateThread(nullptr, 0, SaveOverAndOver, nullptr, 0, nullptr)) ExitProcess(3);
  Sleep(5 + GetCurrentProcessId() % 20);  // some moment among the saves
  BarWritesForGood();
  std::ifstream in("TALVEK.CFG", std::ios::binary);
  const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const bool whole = now == FirstContent || now == SecondContent;
  ExitProcess(whole && EntriesIn(".") == std::vector<std::string>{"TALVEK.CFG"} ? 1 : 2);
}();

// A fresh directory, the current one for the test's lifetime.
struct FreshDirectory {
  fs::path path, previous;
  FreshDirectory() {
    previous = fs::current_path();
    wchar_t unique[32];
    std::swprintf(unique, 32, L"talvek-%lu-%lu", GetCurrentProcessId(), ++made);
    path = fs::temp_directory_path() / unique;
    fs::create_directories(path);
    fs::current_path(path);
  }
  ~FreshDirectory() {
    fs::current_path(previous);
    RemoveTree(L"\\\\?\\" + path.wstring());
  }
  // Removes a tree of any depth, read-only files too (the long form reaches
  // every depth).
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring inside = folder + L"\\" + name;
        SetFileAttributesW(inside.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(inside);
        } else {
          DeleteFileW(inside.c_str());
        }
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }
  static inline unsigned long made = 0;
};

// Sets an entry's last write time an hour back, a directory's too.
bool MakeAnHourOld(const wchar_t* name) {
  const HANDLE entry = CreateFileW(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{};
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= 3600ULL * 10'000'000;
  const FILETIME hourAgo{time.LowPart, time.HighPart};
  const bool set = SetFileTime(entry, nullptr, nullptr, &hourAgo) != 0;
  CloseHandle(entry);
  return set;
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool MarkedReadOnly(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

// --- names -------------------------------------------------------------------

struct DeviceCase {
  const wchar_t* path;
  bool device;
};
void PrintTo(const DeviceCase& test_case, std::ostream* out) { *out << Utf8Name(test_case.path); }

class DeviceNames : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNames, AreToldFromFileNames) { EXPECT_EQ(NamesADevice(GetParam().path), GetParam().device); }

INSTANTIATE_TEST_SUITE_P(
    Files, DeviceNames,
    testing::Values(DeviceCase{L"CON", true}, DeviceCase{L"con", true}, DeviceCase{L"Nul.txt", true},
                    DeviceCase{L"nul .cfg", true}, DeviceCase{L"PRN", true}, DeviceCase{L"aux.", true},
                    DeviceCase{L"COM1", true}, DeviceCase{L"com9.log", true}, DeviceCase{L"LPT1", true},
                    DeviceCase{L"COM\u00B9", true}, DeviceCase{L"CONIN$", true}, DeviceCase{L"conout$", true},
                    DeviceCase{L"CON:", true}, DeviceCase{L"folder\\AUX", true}, DeviceCase{L"folder/NUL.DOC", true},
                    DeviceCase{L"C:NUL", true}, DeviceCase{L"\\\\.\\pipe\\talvek", true},
                    DeviceCase{L"\\\\.\\C:", true}, DeviceCase{L"\\\\?\\GLOBALROOT\\Device\\Null", true},
                    DeviceCase{L"TALVEK.CFG", false}, DeviceCase{L"COM10", false}, DeviceCase{L"CONSOLE", false},
                    DeviceCase{L"NULL.TXT", false}, DeviceCase{L"LPT", false}, DeviceCase{L"CON\\TALVEK.CFG", false},
                    DeviceCase{L"\\\\?\\C:\\children\\TALVEK.CFG", false},
                    DeviceCase{L"\\\\?\\UNC\\server\\share\\TALVEK.CFG", false}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return "Case" + std::to_string(info.index); });

TEST(SystemPath, ShortNamesStayAndLongOnesTakeTheirFullFormBehindThePrefix) {
  EXPECT_EQ(SystemPath("TALVEK.CFG"), L"TALVEK.CFG");
  EXPECT_EQ(SystemPath("Zo\xC3\xAB/TALVEK.CFG"), L"Zo\u00EB/TALVEK.CFG");
  EXPECT_EQ(SystemPath("bad \xFF name"), L"") << "a name that is not UTF-8 names no file";
  EXPECT_EQ(SystemPath(""), L"");
  const std::string longName = "folder/../" + std::string(300, 'n');
  const std::wstring full = SystemPath(longName);
  const std::wstring expected = L"\\\\?\\" + (fs::current_path() / std::wstring(300, L'n')).wstring();
  EXPECT_EQ(full, expected);
  EXPECT_EQ(SystemPath("\\\\server\\share\\" + std::string(300, 'n')),
            L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'n'));
}

// --- replacing a whole file ------------------------------------------------------

TEST(ReplaceFileWhole, ReplacesTheContentAndLeavesNothingBeside) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", "old bytes, longer than the new ones");
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", std::string("\x07\x00\x01", 3)));
  EXPECT_EQ(ReadBytes("TALVEK.CFG"), std::string("\x07\x00\x01", 3));
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
  EXPECT_TRUE(ReplaceFileWhole("NEW.CFG", "0123456789")) << "no file yet";
  EXPECT_EQ(ReadBytes("NEW.CFG"), "0123456789");
  EXPECT_EQ(EntriesIn("."), (std::vector<std::string>{"NEW.CFG", "TALVEK.CFG"}));
}

// A file marked read-only keeps its bytes and its mark, although Windows
// would let an administrator (and Wine anyone) move a file over it.
TEST(ReplaceFileWhole, AReadOnlyFileIsLeftAsItIs) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", "the old settings");
  ASSERT_TRUE(SetFileAttributesW(L"TALVEK.CFG", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_EQ(ReadBytes("TALVEK.CFG"), "the old settings");
  EXPECT_TRUE(MarkedReadOnly("TALVEK.CFG"));
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

// The new file takes the old one's hidden and system marks: a save keeps
// the file as the user set it.
TEST(ReplaceFileWhole, KeepsTheHiddenMark) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", "old");
  ASSERT_TRUE(SetFileAttributesW(L"TALVEK.CFG", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_EQ(ReadBytes("TALVEK.CFG"), "0123456789");
  EXPECT_TRUE(GetFileAttributesW(L"TALVEK.CFG") & FILE_ATTRIBUTE_HIDDEN);
}

// The identity of the file at a name: the same number while it is the same
// file, whatever its bytes.
unsigned long long FileNumberOf(const wchar_t* name) {
  const HANDLE file = CreateFileW(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return known ? (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow : 0;
}

struct IntoFileCase {
  const char* name;
  std::string oldBytes;
  DWORD otherSharing;  // how the other program's handle shares the file
};
void PrintTo(const IntoFileCase& test_case, std::ostream* out) { *out << test_case.name; }

class ReplaceIntoTheFile : public testing::TestWithParam<IntoFileCase> {};

// A file that another program holds open can have nothing moved over it;
// the bytes then go into the file itself: the same file, cut to the new
// length, nothing left beside it.
TEST_P(ReplaceIntoTheFile, WhenAnotherProgramHoldsItOpen) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", GetParam().oldBytes);
  const unsigned long long number = FileNumberOf(L"TALVEK.CFG");
  ASSERT_NE(number, 0u);
  const HANDLE other = CreateFileW(L"TALVEK.CFG", GENERIC_READ, GetParam().otherSharing, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  CloseHandle(other);
  EXPECT_EQ(ReadBytes("TALVEK.CFG"), "0123456789");
  EXPECT_EQ(FileNumberOf(L"TALVEK.CFG"), number);
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

INSTANTIATE_TEST_SUITE_P(Files, ReplaceIntoTheFile,
                         testing::Values(IntoFileCase{"LongerFile", "old settings, longer",
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE},
                                         IntoFileCase{"ShorterFile", "old", FILE_SHARE_READ | FILE_SHARE_WRITE},
                                         // A reader that lets the file be deleted still keeps a move
                                         // off it.
                                         IntoFileCase{"SharedForDeletion", "old settings",
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}),
                         [](const testing::TestParamInfo<IntoFileCase>& info) { return info.param.name; });

// A file that another program holds open without letting it be written is
// left as it is.
TEST(ReplaceFileWhole, AFileHeldOpenAgainstWritersIsLeftAsItIs) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", "the old settings");
  const HANDLE other =
      CreateFileW(L"TALVEK.CFG", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  CloseHandle(other);
  EXPECT_EQ(ReadBytes("TALVEK.CFG"), "the old settings");
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"TALVEK.CFG"});
}

// A save killed outright leaves its new file beside the old one; the next
// save removes it once it is a minute old, and leaves alone one only just
// made, and every other name.
TEST(ReplaceFileWhole, RemovesTheLeftoverOfAKilledSave) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", "old");
  for (const char* name :
       {"TALVEK.CFG.new-aB3dE6", "TALVEK.CFG.new-Recent", "TALVEK.CFG.new-toolong7", "other.new-aB3dE6"})
    WriteBytes(name, "partial");
  fs::create_directory("TALVEK.CFG.new-Folder");
  for (const wchar_t* name :
       {L"TALVEK.CFG.new-aB3dE6", L"TALVEK.CFG.new-toolong7", L"other.new-aB3dE6", L"TALVEK.CFG.new-Folder"})
    ASSERT_TRUE(MakeAnHourOld(name)) << Utf8Name(name);
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_EQ(EntriesIn("."), (std::vector<std::string>{"TALVEK.CFG", "TALVEK.CFG.new-Folder", "TALVEK.CFG.new-Recent",
                                                      "TALVEK.CFG.new-toolong7", "other.new-aB3dE6"}));
}

// The tests' own program, run in the directory with those arguments; its
// exit code, or -1 when it could not be run.
int RunThisProgram(const fs::path& where, const std::wstring& arguments) {
  wchar_t program[4096];
  GetModuleFileNameW(nullptr, program, 4096);
  std::wstring line = L"\"" + std::wstring(program) + L"\" " + arguments;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, where.wstring().c_str(), &start,
                      &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<int>(code);
}

// A stop from outside bars the writes before it ends the program: at
// whatever moment of a run of saves it comes, it finds the settings whole,
// with one content or the other, and nothing beside them.
TEST(ReplaceFileWhole, AStopAtAnyMomentFindsOneWholeFile) {
  FreshDirectory directory;
  WriteBytes("TALVEK.CFG", FirstContent);
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(RunThisProgram(directory.path, L"--bar-writes-during-saves"), 1) << "round " << round;
    const std::string now = ReadBytes("TALVEK.CFG");
    EXPECT_TRUE(now == FirstContent || now == SecondContent) << "round " << round << ": " << now.size() << " bytes";
  }
}

// --- faults that the system beneath is made to give ------------------------------------

// A folder prepared outside the tests (tests/win32/files_faults.sh), named by
// that environment variable: nothing may be made in it, or its disk is full.
// Without it, the case is skipped.
fs::path PreparedFolder(const char* variable) {
  const char* const folder = std::getenv(variable);
  return folder ? fs::path(folder) : fs::path();
}

// A folder in which nothing may be made: the settings go into the file
// itself, the same file cut to the new length; nothing is made for a first
// run, and no log is created.
TEST(PreparedFaults, AFolderThatTakesNoNewFile) {
  const fs::path folder = PreparedFolder("TALVEK_FOLDER_TAKING_NO_FILE");
  if (folder.empty()) GTEST_SKIP() << "needs a folder prepared by files_faults.sh";
  const std::string cfg = (folder / "TALVEK.CFG").string();
  ASSERT_EQ(ReadBytes(cfg), "the old settings, longer");
  const unsigned long long number = FileNumberOf((folder / "TALVEK.CFG").c_str());
  EXPECT_TRUE(ReplaceFileWhole(cfg, "0123456789"));
  EXPECT_EQ(ReadBytes(cfg), "0123456789");
  EXPECT_EQ(FileNumberOf((folder / "TALVEK.CFG").c_str()), number);
  EXPECT_FALSE(ReplaceFileWhole((folder / "NEW.CFG").string(), "0123456789"));
  EXPECT_FALSE(CreateFileWhole((folder / "RESULTS.TXT").string(), "header\r\n"));
  EXPECT_EQ(EntriesIn(folder), std::vector<std::string>{"TALVEK.CFG"});
}

// A full disk: no room for a new file, but the files there keep the room
// left in their own clusters. The settings go into the file itself; a line
// that fits the log's last cluster is appended, and one that does not is
// taken back, the log as it was.
TEST(PreparedFaults, AFullDisk) {
  const fs::path folder = PreparedFolder("TALVEK_FULL_DISK_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "needs a folder prepared by files_faults.sh";
  const std::string cfg = (folder / "TALVEK.CFG").string(), log = (folder / "RESULTS.TXT").string();
  ASSERT_EQ(ReadBytes(cfg), "old settings");
  ASSERT_EQ(ReadBytes(log), "header\r\n");
  const auto before = EntriesIn(folder);
  const unsigned long long number = FileNumberOf((folder / "TALVEK.CFG").c_str());
  EXPECT_TRUE(ReplaceFileWhole(cfg, "0123456789"));
  EXPECT_EQ(ReadBytes(cfg), "0123456789");
  EXPECT_EQ(FileNumberOf((folder / "TALVEK.CFG").c_str()), number);
  EXPECT_TRUE(AppendWhole(log, "a line that fits\r\n"));
  EXPECT_FALSE(AppendWhole(log, std::string(20000, 'x') + "\r\n"));
  EXPECT_EQ(ReadBytes(log), "header\r\na line that fits\r\n");
  EXPECT_FALSE(CreateFileWhole((folder / "ANSWERS.TXT").string(), std::string(20000, 'a')));
  EXPECT_EQ(EntriesIn(folder), before) << "nothing left beside";
}

// --- creating and appending ---------------------------------------------------------

TEST(CreateFileWhole, CreatesANewFileAndNeverTouchesAnExistingOne) {
  FreshDirectory directory;
  EXPECT_TRUE(CreateFileWhole("RESULTS.TXT", "header\r\n"));
  EXPECT_EQ(ReadBytes("RESULTS.TXT"), "header\r\n");
  EXPECT_FALSE(CreateFileWhole("RESULTS.TXT", "other\r\n"));
  EXPECT_FALSE(CreateFileWhole("results.txt", "other\r\n")) << "names differ only in case";
  EXPECT_EQ(ReadBytes("RESULTS.TXT"), "header\r\n");
}

TEST(AppendWhole, AppendsToTheEndOfAnExistingFileOnly) {
  FreshDirectory directory;
  WriteBytes("RESULTS.TXT", "one\r\n");
  EXPECT_TRUE(AppendWhole("RESULTS.TXT", "two\r\n"));
  EXPECT_TRUE(AppendWhole("RESULTS.TXT", "three\r\n"));
  EXPECT_EQ(ReadBytes("RESULTS.TXT"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_FALSE(AppendWhole("MISSING.TXT", "two\r\n"));
  EXPECT_EQ(EntriesIn("."), std::vector<std::string>{"RESULTS.TXT"});
}

TEST(AppendWhole, AReadOnlyFileIsLeftAsItIs) {
  FreshDirectory directory;
  WriteBytes("RESULTS.TXT", "one\r\n");
  ASSERT_TRUE(SetFileAttributesW(L"RESULTS.TXT", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(AppendWhole("RESULTS.TXT", "two\r\n"));
  EXPECT_EQ(ReadBytes("RESULTS.TXT"), "one\r\n");
}

// Two appends through handles open at once both land at the end, one after
// the other: an append writes at the end of the file as it is then, not
// where the file ended when it was opened.
TEST(AppendWhole, LandsAfterWhatAnotherWriterAppended) {
  FreshDirectory directory;
  WriteBytes("RESULTS.TXT", "one\r\n");
  const HANDLE other = CreateFileW(L"RESULTS.TXT", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(other, "other\r\n", 7, &written, nullptr));
  EXPECT_TRUE(AppendWhole("RESULTS.TXT", "two\r\n"));
  ASSERT_TRUE(WriteFile(other, "again\r\n", 7, &written, nullptr));
  CloseHandle(other);
  EXPECT_EQ(ReadBytes("RESULTS.TXT"), "one\r\nother\r\ntwo\r\nagain\r\n");
}

// --- entries that are not files ------------------------------------------------

// A directory or a device in a file's place is neither read nor written, and
// nothing is made for it.
struct OddCase {
  const char* name;
  const char* cfg;
  const char* log;
  const char* doc;
  const char* fnt;
  bool directories;  // the names are directories made for the case
};
void PrintTo(const OddCase& test_case, std::ostream* out) { *out << test_case.name; }

class OddFiles : public testing::TestWithParam<OddCase> {};

TEST_P(OddFiles, CountAsFilesThatCannotBeOpened) {
  const OddCase& odd = GetParam();
  FreshDirectory directory;
  if (odd.directories) {
    for (const char* name : {odd.cfg, odd.log, odd.doc, odd.fnt}) fs::create_directory(name);
  }
  EXPECT_EQ(ReadFileStart(odd.cfg, 10), "");
  EXPECT_FALSE(ReplaceFileWhole(odd.cfg, "0123456789"));
  EXPECT_FALSE(AppendWhole(odd.log, "line\r\n"));
  EXPECT_FALSE(CreateFileWhole(odd.log, "header\r\n"));
  TextReader reader;
  EXPECT_FALSE(OpenTextForReading(reader, odd.doc));
  EXPECT_TRUE(TextAtEnd(reader));
  ByteFile font;
  OpenByteFile(font, odd.fnt);
  EXPECT_EQ(IOResult(), IoAccessDenied);
  EXPECT_FALSE(font.handle.IsOpen());
  for (const auto& entry : fs::directory_iterator(".")) {
    EXPECT_TRUE(entry.is_directory()) << entry.path() << " was made";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddFiles,
    testing::Values(OddCase{"Directory", "TALVEK.CFG", "RESULTS.TXT", "TALVEK.DOC", "TALVEK.FNT", true},
                    OddCase{"Null", "NUL", "nul.txt", "NUL.DOC", "Nul", false},
                    // The console, whose read would wait for a key.
                    OddCase{"Console", "CON", "con.txt", "CONIN$", "CON.FNT", false},
                    OddCase{"Ports", "COM1", "LPT1.TXT", "AUX", "PRN", false},
                    OddCase{"DeviceSpace", "\\\\.\\NUL", "\\\\.\\NUL", "\\\\.\\pipe\\talvek", "\\\\.\\NUL", false}),
    [](const testing::TestParamInfo<OddCase>& info) { return info.param.name; });

TEST(FileExists, AnyEntryCountsButNoDevice) {
  FreshDirectory directory;
  WriteBytes("RESULTS.TXT", "");
  fs::create_directory("folder");
  EXPECT_TRUE(FileExists("RESULTS.TXT"));
  EXPECT_TRUE(FileExists("results.txt"));
  EXPECT_TRUE(FileExists("folder"));
  EXPECT_FALSE(FileExists("TALVEK.CFG"));
  EXPECT_FALSE(FileExists("NUL"));
  EXPECT_FALSE(FileExists("CON.CFG"));
}

// --- names of any length and in any script ----------------------------------------

// Files in a directory whose path is far longer than the plain form of a
// name takes, named by their plain absolute path and by a relative one.
TEST(LongPaths, AreWrittenAndReadLikeShortOnes) {
  FreshDirectory directory;
  std::wstring deep = fs::current_path().wstring();
  for (int level = 0; level < 4; ++level) {
    deep += L"\\" + std::wstring(90, static_cast<wchar_t>(L'a' + level));
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
  }
  const std::string folder = Utf8Name(deep);
  ASSERT_GT(folder.size(), 360u);
  const std::string cfg = folder + "\\TALVEK.CFG";
  EXPECT_TRUE(ReplaceFileWhole(cfg, "0123456789"));
  EXPECT_TRUE(ReplaceFileWhole(cfg, "9876543210"));
  EXPECT_EQ(ReadFileStart(cfg, 100), "9876543210");
  EXPECT_TRUE(FileExists(cfg));
  const std::string log = folder + "/RESULTS.TXT";
  EXPECT_TRUE(CreateFileWhole(log, "header\r\n"));
  EXPECT_TRUE(AppendWhole(log, "line\r\n"));
  TextReader reader;
  ASSERT_TRUE(OpenTextForReading(reader, log));
  EXPECT_EQ(ReadTextLine(reader), "header");
  EXPECT_EQ(ReadTextLine(reader), "line");
  EXPECT_TRUE(TextAtEnd(reader));
  CloseText(reader);
  ByteFile file;
  OpenByteFile(file, cfg);
  ASSERT_EQ(IOResult(), 0);
  char bytes[10];
  BlockReadExact(file, bytes, sizeof bytes);
  EXPECT_EQ(IOResult(), 0);
  CloseByteFile(file);
  EXPECT_EQ(std::string(bytes, sizeof bytes), "9876543210");
  // The same file by a relative name, longer than the plain form takes.
  const std::string relative = Utf8Name(deep.substr(fs::current_path().wstring().size() + 1)) + "\\TALVEK.CFG";
  ASSERT_GT(relative.size(), 300u);
  EXPECT_EQ(ReadFileStart(relative, 100), "9876543210");
  EXPECT_TRUE(ReplaceFileWhole(relative, "0000000000"));
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((L"\\\\?\\" + deep + L"\\*").c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (entry.cFileName[0] != L'.') names.push_back(Utf8Name(entry.cFileName));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"RESULTS.TXT", "TALVEK.CFG"})) << "nothing left beside";
}

// A short name in a current directory near the limit: the name and its
// save's new file beside it resolve to paths past it.
TEST(LongPaths, AShortNameInADeepCurrentDirectory) {
  FreshDirectory directory;
  const std::size_t room = MAX_PATH - 12 - fs::current_path().wstring().size();
  ASSERT_GT(room, 10u);
  const fs::path deep = fs::current_path() / std::wstring(room, L'd');
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str())) << GetLastError();
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "0123456789"));
  EXPECT_TRUE(ReplaceFileWhole("TALVEK.CFG", "9876543210"));
  EXPECT_EQ(ReadFileStart("TALVEK.CFG", 100), "9876543210");
  EXPECT_TRUE(CreateFileWhole("RESULTS.TXT", "header\r\n"));
  EXPECT_TRUE(AppendWhole("RESULTS.TXT", "line\r\n"));
  EXPECT_EQ(ReadFileStart("RESULTS.TXT", 100), "header\r\nline\r\n");
  SetCurrentDirectoryW(directory.path.c_str());
  EXPECT_EQ(EntriesIn(deep), (std::vector<std::string>{"RESULTS.TXT", "TALVEK.CFG"}));
}

TEST(Utf8Names, NameTheFileOfThatName) {
  FreshDirectory directory;
  fs::create_directory(L"Zo\u00EB \u0416");
  EXPECT_TRUE(ReplaceFileWhole("Zo\xC3\xAB \xD0\x96/TALVEK.CFG", "0123456789"));
  EXPECT_EQ(ReadBytes(fs::path(L"Zo\u00EB \u0416") / L"TALVEK.CFG"), "0123456789");
  EXPECT_EQ(ReadFileStart("Zo\xC3\xAB \xD0\x96\\TALVEK.CFG", 4), "0123");
}

// --- the directory's lock -----------------------------------------------------------

namespace {

// Another process holding the current directory's lock, as a drill or /C
// running there does: the tests' own program, run to take the lock and hold
// it until Release (or Kill, or the end of the scope).
struct LockHolder {
  PROCESS_INFORMATION process{};
  HANDLE release = nullptr;  // closing it ends the holder's input
  HANDLE answer = nullptr;
  bool locked = false;

  explicit LockHolder(const fs::path& where) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE input = nullptr, output = nullptr;
    if (!CreatePipe(&input, &release, &inherited, 0) || !CreatePipe(&answer, &output, &inherited, 0)) return;
    SetHandleInformation(release, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(answer, HANDLE_FLAG_INHERIT, 0);
    wchar_t program[4096];
    GetModuleFileNameW(nullptr, program, 4096);
    std::wstring line = L"\"" + std::wstring(program) + L"\" --hold-directory-lock";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = output;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const bool started = CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        where.wstring().c_str(), &start, &process);
    CloseHandle(input);
    CloseHandle(output);
    if (!started) return;
    char byte = 0;
    DWORD got = 0;
    locked = ReadFile(answer, &byte, 1, &got, nullptr) && got == 1 && byte == 'l';
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Lets the holder end, and waits for it: its lock goes with it.
  void Release() {
    if (release) CloseHandle(release);
    release = nullptr;
    Wait();
  }
  // Ends the holder outright, as a kill from the task manager does.
  void Kill() {
    if (process.hProcess) TerminateProcess(process.hProcess, 9);
    Release();
  }

 private:
  void Wait() {
    if (process.hProcess) {
      WaitForSingleObject(process.hProcess, INFINITE);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    if (answer) CloseHandle(answer);
    process = {};
    answer = nullptr;
  }
};

}  // namespace

TEST(LockCurrentDirectory, ASecondProcessIsRefusedAndToldWhoHoldsIt) {
  FreshDirectory directory;
  {
    LockHolder holder(directory.path);
    ASSERT_TRUE(holder.locked);
    std::string holderName;
    EXPECT_FALSE(LockCurrentDirectory(holderName));
    EXPECT_EQ(holderName, "process " + std::to_string(holder.process.dwProcessId));
    // Names differ only in case: the same directory, the same lock.
    fs::current_path(directory.path.parent_path() / CharUpperW(directory.path.filename().wstring().data()));
    EXPECT_FALSE(LockCurrentDirectory(holderName));
    fs::current_path(directory.path);
    holder.Release();
  }
  // The lock went with its process; taking it twice in one process is one
  // lock, and another process is then refused.
  std::string holderName;
  EXPECT_TRUE(LockCurrentDirectory(holderName));
  EXPECT_TRUE(LockCurrentDirectory(holderName));
  EXPECT_TRUE(holderName.empty());
  LockHolder second(directory.path);
  EXPECT_FALSE(second.locked);
  second.Release();
  EXPECT_TRUE(EntriesIn(".").empty()) << "the lock writes nothing";
  // Given up for another directory's, so the next test's holder finds it free.
  FreshDirectory other;
  EXPECT_TRUE(LockCurrentDirectory(holderName));
}

TEST(LockCurrentDirectory, AHolderKilledOutrightLeavesTheLockFree) {
  FreshDirectory directory;
  LockHolder holder(directory.path);
  ASSERT_TRUE(holder.locked);
  holder.Kill();
  std::string holderName;
  EXPECT_TRUE(LockCurrentDirectory(holderName));
  EXPECT_TRUE(holderName.empty());
  FreshDirectory other;
  EXPECT_TRUE(LockCurrentDirectory(holderName));
}

TEST(LockCurrentDirectory, OtherDirectoriesAreNotLocked) {
  FreshDirectory directory;
  LockHolder holder(directory.path);
  ASSERT_TRUE(holder.locked);
  FreshDirectory other;
  std::string holderName;
  EXPECT_TRUE(LockCurrentDirectory(holderName));
  holder.Release();
}

// --- reading text lines and bytes -------------------------------------------------

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};
void PrintTo(const LinesCase& test_case, std::ostream* out) { *out << test_case.name; }

class TextLines : public testing::TestWithParam<LinesCase> {};

TEST_P(TextLines, ReadAsTheLinesOfTheFile) {
  FreshDirectory directory;
  WriteBytes("TALVEK.DOC", GetParam().bytes);
  TextReader reader;
  ASSERT_TRUE(OpenTextForReading(reader, "TALVEK.DOC"));
  std::vector<std::string> lines;
  while (!TextAtEnd(reader) && lines.size() < 10) lines.push_back(ReadTextLine(reader));
  CloseText(reader);
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_TRUE(TextAtEnd(reader));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextLines,
    testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"CrLfAndLf", "one\r\ntwo\nthree", {"one", "two", "three"}},
                    LinesCase{"OnlyOneCrIsDropped", "a\r\r\nb\rc\n", {"a\r", "b\rc"}},
                    LinesCase{
                        "LongerLinesAreCut", std::string(255, 'x') + "yz\r\nnext\r\n", {std::string(255, 'x'), "next"}},
                    LinesCase{"TheSkipIsBounded",
                              std::string(256, 'x') + std::string(LongestSkippedStretch, 's') + "rest\nnext",
                              {std::string(255, 'x'), "rest", "next"}},
                    // Past the first block of the reader.
                    LinesCase{"AcrossBlocks",
                              std::string(TextReadSize - 3, ' ') + "\nlast line\n",
                              {std::string(255, ' '), "last line"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

TEST(TextReader, MovedToAByteReadsOnFromThere) {
  FreshDirectory directory;
  WriteBytes("TALVEK.DOC", "first\nsecond\nthird\n");
  TextReader reader;
  ASSERT_TRUE(OpenTextForReading(reader, "TALVEK.DOC"));
  EXPECT_EQ(ReadTextLine(reader), "first");
  ASSERT_TRUE(MoveTextTo(reader, 9));
  EXPECT_EQ(ReadTextLine(reader), "ond");
  ASSERT_TRUE(MoveTextTo(reader, 20));
  EXPECT_TRUE(TextAtEnd(reader));
  CloseText(reader);
  EXPECT_FALSE(MoveTextTo(reader, 0)) << "a closed reader is not moved";
}

struct OpenCase {
  const char* name;
  std::string path;
  int errorNumber;
};
void PrintTo(const OpenCase& test_case, std::ostream* out) { *out << test_case.name; }

class ByteFileOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(ByteFileOpen, SetsTheErrorNumberOfTheFault) {
  FreshDirectory directory;
  WriteBytes("TALVEK.FNT", "font");
  fs::create_directory("folder");
  ByteFile file;
  OpenByteFile(file, GetParam().path);
  EXPECT_EQ(IOResult(), GetParam().errorNumber);
  EXPECT_EQ(IOResult(), 0) << "IOResult clears the result";
  EXPECT_EQ(file.handle.IsOpen(), GetParam().errorNumber == 0);
  if (file.handle.IsOpen()) CloseByteFile(file);
}

INSTANTIATE_TEST_SUITE_P(Files, ByteFileOpen,
                         testing::Values(OpenCase{"Existing", "TALVEK.FNT", 0}, OpenCase{"OtherCase", "talvek.fnt", 0},
                                         OpenCase{"Missing", "MISSING.FNT", IoFileNotFound},
                                         OpenCase{"MissingFolder", "nofolder\\TALVEK.FNT", IoPathNotFound},
                                         OpenCase{"ThroughAFile", "TALVEK.FNT/TALVEK.FNT", IoPathNotFound},
                                         OpenCase{"NameTooLong", "folder/" + std::string(300, 'n'), IoPathNotFound},
                                         OpenCase{"NotUtf8", "TALVEK\xFF.FNT", IoPathNotFound},
                                         OpenCase{"Directory", "folder", IoAccessDenied},
                                         OpenCase{"Device", "NUL", IoAccessDenied}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST(ByteFile, ReadsCountedAndExactAndTellsAFileNotOpen) {
  FreshDirectory directory;
  std::string bytes(ByteFile::AheadBytes * 2 + 5, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteBytes("TALVEK.FNT", bytes);
  ByteFile file;
  OpenByteFile(file, "TALVEK.FNT");
  ASSERT_EQ(IOResult(), 0);
  std::string read(bytes.size(), '\0');
  EXPECT_EQ(BlockRead(file, read.data(), 69), 69u);
  EXPECT_EQ(BlockRead(file, read.data() + 69, ByteFile::AheadBytes + 3), ByteFile::AheadBytes + 3);
  const std::size_t left = bytes.size() - 72 - ByteFile::AheadBytes;
  std::string rest(left + 1, '\0');
  BlockReadExact(file, rest.data(), rest.size());  // one byte more than is left
  EXPECT_EQ(IOResult(), IoShortRead);
  read.replace(72 + ByteFile::AheadBytes, left, rest, 0, left);
  EXPECT_TRUE(read == bytes);
  char after[4];
  EXPECT_EQ(BlockRead(file, after, 4), 0u);
  EXPECT_EQ(IOResult(), 0) << "the end is no error for a counted read";
  CloseByteFile(file);
  EXPECT_EQ(IOResult(), 0);
  CloseByteFile(file);
  EXPECT_EQ(IOResult(), IoFileNotOpen);
  EXPECT_EQ(BlockRead(file, after, 4), 0u);
  EXPECT_EQ(IOResult(), IoFileNotOpen);
}
