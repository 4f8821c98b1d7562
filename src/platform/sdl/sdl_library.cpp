// Loading SDL at the drill: the library by its run-time name, then every
// function the program calls, looked up once.
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdio>

#include "platform/window_library.h"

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

// Plain data, as the loading thread may still be writing when the program
// ends (a font missing stops it before the drill).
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

enum class Load { NotStarted, Loading, Done };
Load load = Load::NotStarted;
pthread_t loader;
// The loading thread's stack, the program's own so that it is given back
// once the load is done (a thread library keeps a finished thread's stack).
constexpr std::size_t LoaderStackBytes = 1 << 20;
void* loaderStack = nullptr;

void* LoadOnItsThread(void*) {
  LoadNow();
  return nullptr;
}

}  // namespace

void StartLoadingWindowLibrary() {
  if (load != Load::NotStarted) return;
  // Every signal stays with the main thread, whose handlers expect it.
  loaderStack = mmap(nullptr, LoaderStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (loaderStack == MAP_FAILED) {
    loaderStack = nullptr;
    return;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, loaderStack, LoaderStackBytes);
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  if (pthread_create(&loader, &attributes, LoadOnItsThread, nullptr) == 0) load = Load::Loading;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  if (load != Load::Loading) {
    munmap(loaderStack, LoaderStackBytes);
    loaderStack = nullptr;
  }
}

bool LoadSdlLibrary(std::string& whyNot) {
  if (load == Load::Loading) {
    pthread_join(loader, nullptr);
    munmap(loaderStack, LoaderStackBytes);
    loaderStack = nullptr;
  }
  if (load != Load::Done) {
    if (load == Load::NotStarted) LoadNow();
    load = Load::Done;
  }
  if (!loaded) whyNot = failure;
  return loaded;
}
