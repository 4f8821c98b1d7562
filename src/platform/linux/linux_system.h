#pragma once
// The few calls the platform makes that stand on Linux itself (its own calls
// and files), and those of the SDL backend beneath SDL, as plain functions:
// the backends above name no system header for them, and sdl/ is SDL alone.
// A port to another system writes these anew, or does without them.
#include <cstddef>
#include <cstdint>
#include <string>

// --- the drill window ---

// Brings a fresh mapping's pages into memory in one call, before they are
// first written; a kernel without that call leaves them to come as they are
// written.
void BringPagesIn(void* start, std::size_t bytes);

// The X input method's compose table set to none, unless the user named one
// (XCOMPOSEFILE): true when it was set here.
bool ComposeTableSetToNoneUnlessNamed();
// Wayland's keyboard library reads the compose table as a file of its own,
// and the one X takes as none is no file there: an empty table in memory
// stands in for it, held open as long as the program runs (the table is read
// again at a change of layout). Where none can be made, the locale's own
// table is used.
void ComposeTableMadeEmptyForWayland();

// Runs step, and when it faults (a crash inside a library: SIGSEGV, SIGBUS,
// SIGILL, SIGFPE in this thread) comes back from the fault instead of ending
// the program: faulted is then set and the result is false. A fault in
// another thread meanwhile is let through.
bool RunGuardedAgainstFaults(bool (*step)(), bool& faulted);

// Runs step with the error stream sent nowhere.
bool RunWithErrorStreamSilenced(bool (*step)());

// --- the SDL library, loaded at the drill ---

// SDL 2's library by the name it is installed under on every Linux
// distribution, bound lazily and kept local. Null with whyNot set when it
// cannot be loaded.
void* LoadSdlLibraryFile(std::string& whyNot);
void* FunctionOfLibrary(void* library, const char* name);  // null when it has none
void UnloadLibrary(void* library);

// --- the files ---

// The folder of the running executable, with its final slash; empty when it
// cannot be told.
std::string FolderOfRunningProgram();

// The target of the symbolic link at path, read from the very link whose
// owner was checked: false when the link is not the effective user's, is no
// link (any more) or cannot be read, errno then telling why.
bool ReadOwnLink(const std::string& path, std::string& target);

// The process that holds a whole-file lock (flock) on the file of that
// device and inode, as the system's list of locks tells it; 0 when it does
// not tell.
long FlockHolder(std::uint64_t device, std::uint64_t inode);
