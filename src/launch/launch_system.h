#pragma once
// What talvek-launch asks of the system it runs on, apart from the platform's
// console and files: running a program in a folder and waiting for it, the
// wait for Enter at the end, where the launcher's own program file is, what
// a program file is called and whether one may be run, the user's folders,
// and the browser. launch/posix/ and launch/win32/ implement it.
#include <optional>
#include <string>
#include <vector>

#include "launch/user_folders.h"

// Runs program with arguments in folder (where the launcher is, when folder
// is empty) and returns its exit code; on POSIX 128 plus the signal's number
// when a signal ended it. Ctrl+C goes to the program; the launcher only
// waits, so it still keeps the window open afterwards.
int RunProgramIn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);

// Reads standard input until Enter or its end.
void WaitForEnter();

// The folder of the running executable with its trailing separator, empty
// when the system does not tell.
std::string ExecutableFolder();

// The file name of the program called name ("talvek.exe" on Windows).
std::string ProgramFileName(const std::string& name);

// A regular file that this user may run.
bool IsExecutableFile(const std::string& path);

// The user's folders, from the environment; nullopt when there is no place
// for the children's folders.
std::optional<UserFolders> UserFoldersOfEnvironment();

// Opens the page in the user's browser; false when none could be opened.
bool OpenInBrowser(const std::string& page);
