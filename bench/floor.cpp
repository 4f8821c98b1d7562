// The floor of the benchmark: the least an SDL2 program does to show a drill
// screen and wait. It opens a 640 x 480 window, fills it through the window
// surface (black, the white question box, the title's two colours where the
// drill draws them, so the harness sees it as it sees the drill), presents,
// and waits for events with SDL_WaitEventTimeout. A key press toggles a patch
// where the drill echoes an answer, so the key-to-screen time has a floor too.
//
//   talvek_floor [wait_ms] [--exit-when-shown]
// wait_ms: the longest single wait, 10 by default; --exit-when-shown ends the
// program after the first present, for profiling the start-up alone.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int Width = 640, Height = 480;

// The drill's colours as the window shows them (6-bit levels made 8-bit).
struct Rgb {
  Uint8 red, green, blue;
};
constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, TitleFace{125, 0, 125}, TitleShadow{125, 125, 125};

void FillRect(SDL_Surface* surface, int left, int top, int right, int bottom, Rgb colour) {
  SDL_Rect rect{left, top, right - left + 1, bottom - top + 1};
  SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, colour.red, colour.green, colour.blue));
}

void DrawScreen(SDL_Surface* surface) {
  FillRect(surface, 0, 0, Width - 1, Height - 1, Black);
  FillRect(surface, 278, 51, 368, 91, TitleShadow);
  FillRect(surface, 277, 50, 367, 90, TitleFace);
  FillRect(surface, 210, 160, 430, 320, White);
}

}  // namespace

int main(int argc, char** argv) {
  const int wait_ms = argc > 1 ? std::atoi(argv[1]) : 10;
  const bool exitWhenShown = argc > 2 && std::strcmp(argv[2], "--exit-when-shown") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("floor: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, SDL_WINDOW_SHOWN);
  if (!window) {
    SDL_Log("floor: %s", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  DrawScreen(surface);
  SDL_UpdateWindowSurface(window);
  if (exitWhenShown) {
    SDL_Quit();
    return 0;
  }

  bool patchShown = false;
  for (;;) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, wait_ms)) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      surface = SDL_GetWindowSurface(window);
      DrawScreen(surface);
      if (patchShown) FillRect(surface, 330, 232, 350, 262, Black);
      SDL_UpdateWindowSurface(window);
    } else if (event.type == SDL_KEYDOWN) {
      patchShown = !patchShown;
      FillRect(surface, 330, 232, 350, 262, patchShown ? Black : White);
      SDL_Rect band{0, 232, Width, 31};
      SDL_UpdateWindowSurfaceRects(window, &band, 1);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
