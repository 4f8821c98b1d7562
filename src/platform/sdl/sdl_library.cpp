// Loading SDL at the drill: the library by its run-time name, then every
// function the program calls, looked up once.
#include "platform/sdl/sdl_library.h"

#include <cstddef>
#include <cstdio>

#include "platform/linux/linux_system.h"

namespace sdl_library {
namespace {

// Set before any entry's constructor can run, whatever order they run in.
constinit Entry* firstEntry = nullptr;

}  // namespace

Entry::Entry(const char* functionName) : name(functionName), next(firstEntry) { firstEntry = this; }

}  // namespace sdl_library

namespace {

bool tried = false;
bool loaded = false;
char failure[256] = "";  // why not, when the load failed

void LoadNow() {
  std::string notLoaded;
  void* library = LoadSdlLibraryFile(notLoaded);
  if (!library) std::snprintf(failure, sizeof failure, "the SDL library could not be loaded: %s", notLoaded.c_str());
  for (sdl_library::Entry* entry = sdl_library::firstEntry; library && entry; entry = entry->next) {
    void* address = FunctionOfLibrary(library, entry->name);
    if (!address) {
      std::snprintf(failure, sizeof failure, "the SDL library has no %s", entry->name);
      break;
    }
    entry->address = reinterpret_cast<sdl_library::AnyFunction>(address);
  }
  loaded = library && !failure[0];
  if (!loaded) {
    for (sdl_library::Entry* entry = sdl_library::firstEntry; entry; entry = entry->next) entry->address = nullptr;
    if (library) UnloadLibrary(library);
  }
}

}  // namespace

bool LoadSdlLibrary(std::string& whyNot) {
  if (!tried) {
    tried = true;
    LoadNow();
  }
  if (!loaded) whyNot = failure;
  return loaded;
}
