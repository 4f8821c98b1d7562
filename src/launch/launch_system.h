#pragma once
// What the launcher asks of the system it runs on, beyond the platform's
// console and files: where the program is, the user's folders, a program
// run and waited for, a page opened in the browser, and a child's own menu
// entry. launch/posix/ and launch/win32/ implement it; everything else of
// the launcher is the same on every system.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's arguments after its name, as UTF-8 (on Windows from the
// wide command line, not from argv's code page).
std::vector<std::string> LauncherArguments(int argc, char** argv);

// The folder of the running executable with its trailing separator, empty
// when the system does not tell.
std::string ExecutableFolder();

// Whether path is a regular file that may be run as a program.
bool IsRunnableFile(const std::string& path);

// A program's file name as the system has it: "talvek" on Linux,
// "talvek.exe" on Windows.
std::string ProgramFileName(std::string_view program);

// The folders where the launcher looks for a program that is not beside
// it, in PATH's form (absolute folders separated by ":"); empty for none.
std::string ProgramSearchPath();

// The user's folders that the launcher writes into.
struct LauncherFolders {
  std::string children;      // one folder for each child
  std::string applications;  // where a child's menu entry is made; empty: none
  std::string pages;         // the progress pages; empty: none
};
// nullopt when the system names no folder for the user's data (on Linux:
// HOME and XDG_DATA_HOME unset, empty or relative).
std::optional<LauncherFolders> LauncherFoldersOfUser();

// The children's folder as the user writes it, with its trailing separator:
// "$XDG_DATA_HOME/talvek/", "%APPDATA%\TALVEK\".
std::string ChildrenFolderAsWritten();

// The line that tells why there is no folder of that kind.
enum class UserFolderKind { Children, Pages };
std::string NoUserFolderText(UserFolderKind kind);

// Whether the system takes name as a folder's name, beyond what every
// system refuses (IsChildName): Windows refuses \ : * ? " < > |, a trailing
// dot or space, and the names of its devices (CON, NUL, COM1, ...).
bool SystemTakesFolderName(std::string_view name);

// Whether two names that differ only in the case of their letters name one
// folder (Windows), so that no second child can be made beside the first.
bool FolderNamesIgnoreCase();

// The size of the regular file at path, 0 when there is none.
std::uint64_t RegularFileSize(const std::string& path);

// Runs the program with the arguments in folder (or where the launcher is,
// when folder is empty), sharing the console, and waits for its end: its
// exit code, 128 plus the signal's number when a signal ended it (Linux),
// 127 when it could not be started, 2 when folder could not be entered.
// Ctrl+C goes to the program; the launcher only waits, and stays.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);

// Opens the page (a file's path) in the user's browser; false when none
// could be asked to.
bool OpenInBrowser(const std::string& page);

enum class MenuEntryMade { Made, AlreadyThere, Failed };
// The child's own menu entry "TALVEK for NAME", whose commands run the
// launcher at launcherPath for that child; where tells its file's path.
MenuEntryMade MakeMenuEntry(const LauncherFolders& folders, const std::string& childName,
                            const std::string& launcherPath, std::string& where);

// Waits for Enter on standard input, or for its end.
void WaitForEnter();
