#pragma once
// SDL, loaded when the drill first needs its window or its sound rather than
// when the program starts: the text commands never open a window, and the
// SDL library with the display, sound and input libraries it pulls in costs
// them more than all their own work.
//
// The SDL backend includes this header instead of <SDL.h> and calls SDL as
// ever. SDL's headers give the types and macros; each SDL function listed at
// the end becomes a call through a pointer that LoadSdlLibrary fills from the
// library. The program is not linked with SDL, so a function that is called
// but not listed shows as an undefined reference when linking: add one line
// for it to the list.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace sdl_library {

using AnyFunction = void (*)();

// One SDL function the program calls: its name and, once the library is
// loaded, its address. Every entry links itself into one list as the program
// starts, so the loader can fill them all and refuse a library that lacks one.
struct Entry {
  explicit Entry(const char* functionName);
  const char* name;
  AnyFunction address = nullptr;
  Entry* next;
};

template <std::size_t Length>
struct FunctionName {
  constexpr FunctionName(const char (&name)[Length]) { std::copy_n(name, Length, text); }
  char text[Length];
};

template <FunctionName name>
inline Entry entry{name.text};

}  // namespace sdl_library

// Loads SDL and fills every entry, once; later calls give the first outcome.
// On failure the reason is in whyNot and no SDL function may be called.
bool LoadSdlLibrary(std::string& whyNot);

// The call of an SDL function through its entry, typed as SDL declares it.
#define TALVEK_SDL_FUNCTION(name) (reinterpret_cast<decltype(&::name)>(::sdl_library::entry<#name>.address))

// The SDL functions the program calls (SDL_BlitSurface is SDL's own macro for
// SDL_UpperBlit).
#define SDL_CloseAudioDevice TALVEK_SDL_FUNCTION(SDL_CloseAudioDevice)
#define SDL_CreateRGBSurfaceWithFormat TALVEK_SDL_FUNCTION(SDL_CreateRGBSurfaceWithFormat)
#define SDL_CreateWindow TALVEK_SDL_FUNCTION(SDL_CreateWindow)
#define SDL_Delay TALVEK_SDL_FUNCTION(SDL_Delay)
#define SDL_DestroyWindow TALVEK_SDL_FUNCTION(SDL_DestroyWindow)
#define SDL_FlushEvents TALVEK_SDL_FUNCTION(SDL_FlushEvents)
#define SDL_FreeSurface TALVEK_SDL_FUNCTION(SDL_FreeSurface)
#define SDL_GetCurrentVideoDriver TALVEK_SDL_FUNCTION(SDL_GetCurrentVideoDriver)
#define SDL_GetDisplayBounds TALVEK_SDL_FUNCTION(SDL_GetDisplayBounds)
#define SDL_GetDisplayUsableBounds TALVEK_SDL_FUNCTION(SDL_GetDisplayUsableBounds)
#define SDL_GetError TALVEK_SDL_FUNCTION(SDL_GetError)
#define SDL_GetPerformanceCounter TALVEK_SDL_FUNCTION(SDL_GetPerformanceCounter)
#define SDL_GetPerformanceFrequency TALVEK_SDL_FUNCTION(SDL_GetPerformanceFrequency)
#define SDL_GetWindowSurface TALVEK_SDL_FUNCTION(SDL_GetWindowSurface)
#define SDL_InitSubSystem TALVEK_SDL_FUNCTION(SDL_InitSubSystem)
#define SDL_LockSurface TALVEK_SDL_FUNCTION(SDL_LockSurface)
#define SDL_MapRGB TALVEK_SDL_FUNCTION(SDL_MapRGB)
#define SDL_OpenAudioDevice TALVEK_SDL_FUNCTION(SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice TALVEK_SDL_FUNCTION(SDL_PauseAudioDevice)
#define SDL_PollEvent TALVEK_SDL_FUNCTION(SDL_PollEvent)
#define SDL_QuitSubSystem TALVEK_SDL_FUNCTION(SDL_QuitSubSystem)
#define SDL_SetHint TALVEK_SDL_FUNCTION(SDL_SetHint)
#define SDL_SetWindowFullscreen TALVEK_SDL_FUNCTION(SDL_SetWindowFullscreen)
#define SDL_SetWindowIcon TALVEK_SDL_FUNCTION(SDL_SetWindowIcon)
#define SDL_SetWindowMinimumSize TALVEK_SDL_FUNCTION(SDL_SetWindowMinimumSize)
#define SDL_SetWindowTitle TALVEK_SDL_FUNCTION(SDL_SetWindowTitle)
#define SDL_StartTextInput TALVEK_SDL_FUNCTION(SDL_StartTextInput)
#define SDL_UnlockSurface TALVEK_SDL_FUNCTION(SDL_UnlockSurface)
#define SDL_UpdateWindowSurface TALVEK_SDL_FUNCTION(SDL_UpdateWindowSurface)
#define SDL_UpdateWindowSurfaceRects TALVEK_SDL_FUNCTION(SDL_UpdateWindowSurfaceRects)
#define SDL_UpperBlit TALVEK_SDL_FUNCTION(SDL_UpperBlit)
#define SDL_WaitEvent TALVEK_SDL_FUNCTION(SDL_WaitEvent)
#define SDL_WaitEventTimeout TALVEK_SDL_FUNCTION(SDL_WaitEventTimeout)
#define SDL_getenv TALVEK_SDL_FUNCTION(SDL_getenv)
#define SDL_strcasecmp TALVEK_SDL_FUNCTION(SDL_strcasecmp)
