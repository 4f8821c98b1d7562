// Loading SDL at the drill: the library by its run-time name, then every
// function the program calls, looked up once.
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>

namespace sdl_library {
namespace {

// Set before any entry's constructor can run, whatever order they run in.
constinit Entry* firstEntry = nullptr;

// The name SDL 2's library is installed under on every Linux distribution.
constexpr const char* LibraryName = "libSDL2-2.0.so.0";

}  // namespace

Entry::Entry(const char* functionName) : name(functionName), next(firstEntry) { firstEntry = this; }

}  // namespace sdl_library

namespace {

bool tried = false;
bool loaded = false;
char failure[256] = "";  // why not, when the load failed

void LoadNow() {
  // Lazy binding, as the dynamic linker binds a library the program is
  // linked with; local, so nothing else can pick up SDL's names.
  void* library = dlopen(sdl_library::LibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    std::snprintf(failure, sizeof failure, "the SDL library could not be loaded: %s",
                  error ? error : sdl_library::LibraryName);
  }
  for (sdl_library::Entry* entry = sdl_library::firstEntry; library && entry; entry = entry->next) {
    void* address = dlsym(library, entry->name);
    if (!address) {
      std::snprintf(failure, sizeof failure, "the SDL library has no %s", entry->name);
      break;
    }
    entry->address = reinterpret_cast<sdl_library::AnyFunction>(address);
  }
  loaded = library && !failure[0];
  if (!loaded) {
    for (sdl_library::Entry* entry = sdl_library::firstEntry; entry; entry = entry->next) entry->address = nullptr;
    if (library) dlclose(library);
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
