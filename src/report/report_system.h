#pragma once
// What talvek-report asks of the system it runs on, apart from its portable
// code and the reading of files (file_stream.h): making a file only when none
// is there, the terminal that standard output is, the folder of the family
// launcher's children and the current directory as the user names it.
// report/posix/ and report/win32/ implement it, and file_stream.h.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class NewFileOutcome { Made, NoDirectory, Exists, Failed };

// Makes the file at path, new and never through a link, holding bytes, or
// removes it again; run by root on POSIX, it goes to the owner of directory
// (where it stands). NoDirectory: directory cannot be examined or is none
// ("it is not a directory"). Exists: something is there already, left as
// it is. Failed: the file could not be made whole.
NewFileOutcome MakeNewFile(const std::string& path, const std::string& directory, std::string_view bytes,
                           std::string& error);

// Standard output and error pass the bytes as the report writes them, the
// same on every system (Windows' C library would add a CR before each LF).
void KeepOutputBytes();

// Standard output as a terminal: whether it is one, whether it shows UTF-8
// and takes colour sequences, and its width (0 when it tells none). On a
// Windows console this also sets the console up for UTF-8 and sequences.
struct OutputTerminal {
  bool terminal = false;
  bool utf8 = false;
  bool sequences = false;
  std::size_t columns = 0;
};
OutputTerminal StandardOutputTerminal();

// A name as the report holds it (UTF-8 on Windows, the system's bytes on
// POSIX) as the standard library's path, and a path as such a name.
std::filesystem::path PathOf(const std::string& name);
std::string PathText(const std::filesystem::path& path);

// The program's arguments as such names (on Windows from the wide command
// line, whatever the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether the text the report prints about files may be UTF-8.
bool MessagesMayBeUtf8();

// Where the family launcher keeps the children's folders; none when the
// environment does not say.
std::optional<std::string> ChildrenFolder();

// The current directory as the user reached it (through the links the shell
// followed, where it says), else as the system names it.
std::filesystem::path UsersCurrentDirectory();
