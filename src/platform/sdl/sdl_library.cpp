// Loading SDL at the drill: the library by its run-time name, then every
// function the program calls, looked up once.
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

namespace sdl_library {
namespace {

// Set before any entry's constructor can run, whatever order they run in.
constinit Entry* firstEntry = nullptr;

// The name SDL 2's library is installed under on every Linux distribution.
constexpr const char* LibraryName = "libSDL2-2.0.so.0";

}  // namespace

Entry::Entry(const char* functionName) : name(functionName), next(firstEntry) { firstEntry = this; }

}  // namespace sdl_library

bool LoadSdlLibrary(std::string& whyNot) {
  static bool tried = false, loaded = false;
  static std::string failure;
  if (!tried) {
    tried = true;
    // Lazy binding, as the dynamic linker binds a library the program is
    // linked with; local, so nothing else can pick up SDL's names.
    void* library = dlopen(sdl_library::LibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
      const char* error = dlerror();
      failure = std::string("the SDL library could not be loaded: ") + (error ? error : sdl_library::LibraryName);
    }
    for (sdl_library::Entry* entry = sdl_library::firstEntry; library && entry; entry = entry->next) {
      void* address = dlsym(library, entry->name);
      if (!address) {
        failure = std::string("the SDL library has no ") + entry->name;
        break;
      }
      entry->address = reinterpret_cast<sdl_library::AnyFunction>(address);
    }
    loaded = library && failure.empty();
    if (!loaded) {
      for (sdl_library::Entry* entry = sdl_library::firstEntry; entry; entry = entry->next) entry->address = nullptr;
      if (library) dlclose(library);
    }
  }
  if (!loaded) whyNot = failure;
  return loaded;
}
