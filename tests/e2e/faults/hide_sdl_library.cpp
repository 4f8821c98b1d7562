// Loaded ahead of the program (LD_PRELOAD) to stand for a machine without
// SDL: the SDL library cannot be opened; every other library opens as ever.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  if (file && std::strstr(file, "libSDL2")) return nullptr;
  using Open = void* (*)(const char*, int);
  static const Open realOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  return realOpen ? realOpen(file, mode) : nullptr;
}
