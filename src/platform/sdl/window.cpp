// The drill window: shows the indexed screen through the window's own surface
// (scaled here, on the processor, so no GPU stack is ever loaded), turns key
// presses and the text the layout types into the PC's codes, and treats the
// window being closed as a stop from outside.
#include "platform/sdl/window.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>

#include "platform/exit.h"
#include "platform/linux/linux_system.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/sdl_start.h"
#include "platform/sdl/speaker.h"
#include "platform/shared/indexed_screen.h"
#include "platform/shared/key_mapping.h"
#include "platform/shared/scaling.h"
#include "platform/shared/window_icon.h"
#include "platform/shared/window_serving.h"
#include "platform/window_title.h"

// The key table speaks SDL's numbers.
static_assert(key_mapping::ScancodeF1 == SDL_SCANCODE_F1 && key_mapping::ScancodeF12 == SDL_SCANCODE_F12 &&
              key_mapping::ScancodeF12 - 1 == SDL_SCANCODE_F11 && key_mapping::ScancodeF1 + 9 == SDL_SCANCODE_F10);
static_assert(key_mapping::ScancodeInsert == SDL_SCANCODE_INSERT && key_mapping::ScancodeHome == SDL_SCANCODE_HOME &&
              key_mapping::ScancodePageUp == SDL_SCANCODE_PAGEUP &&
              key_mapping::ScancodeDelete == SDL_SCANCODE_DELETE && key_mapping::ScancodeEnd == SDL_SCANCODE_END &&
              key_mapping::ScancodePageDown == SDL_SCANCODE_PAGEDOWN);
static_assert(key_mapping::ScancodeRight == SDL_SCANCODE_RIGHT && key_mapping::ScancodeLeft == SDL_SCANCODE_LEFT &&
              key_mapping::ScancodeDown == SDL_SCANCODE_DOWN && key_mapping::ScancodeUp == SDL_SCANCODE_UP);
static_assert(key_mapping::ScancodeKeypadDivide == SDL_SCANCODE_KP_DIVIDE &&
              key_mapping::ScancodeKeypadMultiply == SDL_SCANCODE_KP_MULTIPLY &&
              key_mapping::ScancodeKeypadMinus == SDL_SCANCODE_KP_MINUS &&
              key_mapping::ScancodeKeypadPlus == SDL_SCANCODE_KP_PLUS &&
              key_mapping::ScancodeKeypadEnter == SDL_SCANCODE_KP_ENTER &&
              key_mapping::ScancodeKeypad1 == SDL_SCANCODE_KP_1 && key_mapping::ScancodeKeypad9 == SDL_SCANCODE_KP_9 &&
              key_mapping::ScancodeKeypad0 == SDL_SCANCODE_KP_0 &&
              key_mapping::ScancodeKeypadPeriod == SDL_SCANCODE_KP_PERIOD);
static_assert(key_mapping::KeycodeBackspace == SDLK_BACKSPACE && key_mapping::KeycodeTab == SDLK_TAB &&
              key_mapping::KeycodeReturn == SDLK_RETURN && key_mapping::KeycodeEscape == SDLK_ESCAPE &&
              key_mapping::KeycodeDelete == SDLK_DELETE && key_mapping::KeycodeOfScancodeBit == SDLK_SCANCODE_MASK);
static_assert(key_mapping::ScancodeA == SDL_SCANCODE_A && key_mapping::Scancode1 == SDL_SCANCODE_1 &&
              key_mapping::Scancode0 == SDL_SCANCODE_0 && key_mapping::ScancodeReturn == SDL_SCANCODE_RETURN &&
              key_mapping::ScancodeSlash == SDL_SCANCODE_SLASH);

namespace {

using window_serving::MillisecondsUntil;
using window_serving::SteadyClock;

// The window's least size and its icon are for the window manager, and
// there is no hurry: told with the first picture, their seven round trips to
// the display server hold that picture up by a few tenths of a millisecond.
constexpr auto LimitsAfterFirstPicture = std::chrono::milliseconds(100);

struct DrillWindow {
  SDL_Window* window = nullptr;
  bool fullScreen = false;
  bool presentWhole = true;  // exposed, resized or new: everything is drawn again
  // The window's least size and its icon, for the window manager: told a
  // moment after the first picture (LimitsAfterFirstPicture).
  bool limitsSet = false;
  SteadyClock::time_point limitsDue{};  // none before the first picture
  std::deque<uint8_t> keys;             // PC codes not yet read
  key_mapping::KeyTranslation keyState;
  std::string title = "TALVEK";
  // What the window shows now, to draw only the rows that changed.
  std::array<uint64_t, ScreenHeight> shownRows{};  // each row's fingerprint
  uint32_t shownColours[16] = {};
  int shownWidth = 0, shownHeight = 0;
  scaling::Scaler scaler;  // for the surface's size
  // Where the picture is drawn when the window surface is not 32 bits a pixel
  // of byte-wide colours.
  SDL_Surface* conversion = nullptr;
  const void* pagesBroughtIn = nullptr;  // the pixels of the surface last drawn whole
};

DrillWindow drill;

// Without a display SDL falls back on video drivers that show nothing; a
// drill in them would run unseen. They count only when asked for by name.
bool OnlyAnInvisibleDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || SDL_strcasecmp(asked, driver) != 0;
}

std::string WhyNot(const char* unsaid) {
  const char* error = SDL_GetError();
  return std::string("No window could be opened: ") + (error && *error ? error : unsaid);
}

// The picture is blended byte by byte, so it is drawn straight into the
// window surface only when each colour channel is a whole byte of a 32-bit
// pixel (a display of 10-bit channels gets the 8-bit picture converted).
bool ByteChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

SDL_Surface* DrawingSurface(SDL_Surface* windowSurface) {
  if (ByteChannels(*windowSurface->format)) return windowSurface;
  if (drill.conversion && (drill.conversion->w != windowSurface->w || drill.conversion->h != windowSurface->h)) {
    SDL_FreeSurface(drill.conversion);
    drill.conversion = nullptr;
  }
  if (!drill.conversion)
    drill.conversion =
        SDL_CreateRGBSurfaceWithFormat(0, windowSurface->w, windowSurface->h, 32, SDL_PIXELFORMAT_XRGB8888);
  return drill.conversion;
}

void SetIcon();

// A new surface's pages are not in memory yet, and drawing the first picture
// would stop for each of its few hundred pages in turn. One call brings them
// all in first, in about three quarters of the time; a kernel without that
// call, or system headers that do not name it, leave them to come as they are
// drawn.
void BringInPages(const SDL_Surface* surface) {
  if (surface->pixels == drill.pagesBroughtIn) return;
  drill.pagesBroughtIn = surface->pixels;
  BringPagesIn(surface->pixels, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
}

// Turns the indexed screen into the window's pixels, when it changed or the
// window needs it. A change of the palette recolours everything drawn.
void Present() {
  IndexedScreen& screen = TheScreen();
  if (!drill.window || (!screen.dirty && !drill.presentWhole)) return;
  SDL_Surface* windowSurface = SDL_GetWindowSurface(drill.window);
  if (!windowSurface) return;
  SDL_Surface* surface = DrawingSurface(windowSurface);
  if (!surface) return;

  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    const RgbRegister shown = ShownColour(screen, i);
    colours[i] = SDL_MapRGB(surface->format, scaling::EightBitLevel(shown.red), scaling::EightBitLevel(shown.green),
                            scaling::EightBitLevel(shown.blue));
  }
  const bool whole = drill.presentWhole || std::memcmp(colours, drill.shownColours, sizeof colours) != 0 ||
                     surface->w != drill.shownWidth || surface->h != drill.shownHeight;

  // The band of rows that differ from what is shown. A whole picture takes
  // its rows' fingerprints after it is sent, not before.
  std::array<uint64_t, ScreenHeight> rows;
  const auto takeFingerprints = [&] {
    for (int row = 0; row < ScreenHeight; ++row)
      rows[static_cast<std::size_t>(row)] =
          scaling::RowFingerprint(&screen.pixels[static_cast<std::size_t>(row) * ScreenWidth]);
  };
  int firstRow = 0, lastRow = ScreenHeight - 1;
  if (!whole) {
    takeFingerprints();
    const auto rowDiffers = [&](int row) {
      return rows[static_cast<std::size_t>(row)] != drill.shownRows[static_cast<std::size_t>(row)];
    };
    while (firstRow < ScreenHeight && !rowDiffers(firstRow)) ++firstRow;
    if (firstRow == ScreenHeight) {
      screen.dirty = false;
      return;
    }
    while (!rowDiffers(lastRow)) --lastRow;
  }

  scaling::Scaler& scaler = drill.scaler;
  if (scaler.surfaceWidth != surface->w || scaler.surfaceHeight != surface->h)
    scaler = scaling::ScalerFor(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const scaling::PixelTarget target{static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
  if (whole) {
    BringInPages(surface);
    scaling::FillBars(target, scaler, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  scaling::DrawScreenRows(screen.pixels.data(), colours, target, scaler, firstRow, lastRow);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (whole) {
    if (surface != windowSurface) SDL_BlitSurface(surface, nullptr, windowSurface, nullptr);
    SDL_UpdateWindowSurface(drill.window);
    takeFingerprints();
  } else {
    const scaling::RowSpan surfaceRows = scaling::SurfaceRowsOf(scaler, firstRow, lastRow);
    SDL_Rect band{0, surfaceRows.first, surface->w, surfaceRows.count};
    if (surface != windowSurface) SDL_BlitSurface(surface, &band, windowSurface, &band);
    if (surfaceRows.count > 0) SDL_UpdateWindowSurfaceRects(drill.window, &band, 1);
  }

  drill.shownRows = rows;
  std::memcpy(drill.shownColours, colours, sizeof colours);
  drill.shownWidth = surface->w;
  drill.shownHeight = surface->h;
  drill.presentWhole = false;
  screen.dirty = false;
  if (!drill.limitsSet && drill.limitsDue == SteadyClock::time_point{})
    drill.limitsDue = SteadyClock::now() + LimitsAfterFirstPicture;
}

// Milliseconds until the least size and the icon are due; -1: none is.
int LimitsDueIn_ms() {
  if (drill.limitsSet || drill.limitsDue == SteadyClock::time_point{}) return -1;
  return MillisecondsUntil(drill.limitsDue);
}

void SetLimitsWhenDue() {
  if (LimitsDueIn_ms() != 0) return;
  drill.limitsSet = true;
  SDL_SetWindowMinimumSize(drill.window, ScreenWidth, ScreenHeight);
  SetIcon();
}

void ToggleFullScreen() {
  drill.fullScreen = !drill.fullScreen;
  SDL_SetWindowFullscreen(drill.window, drill.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  drill.presentWhole = true;
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
  const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
  if (enter && (key.keysym.mod & KMOD_ALT)) {  // Alt+Enter is the window's, not the drill's
    if (!key.repeat) ToggleFullScreen();
    return;
  }
  // The right Alt key is AltGr (key_mapping.h).
  const uint16_t mod = key.keysym.mod;
  const key_mapping::PcKeyCodes codes = key_mapping::KeyDown(
      drill.keyState,
      {key.keysym.scancode, key.keysym.sym, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0});
  for (int i = 0; i < codes.count; ++i) drill.keys.push_back(codes.codes[i]);
}

void HandleKeyUp(const SDL_KeyboardEvent& key) {
  key_mapping::KeyUp(drill.keyState, (key.keysym.mod & KMOD_CTRL) != 0, (key.keysym.mod & KMOD_LALT) != 0);
}

// The character that the layout typed for the last key.
void HandleText(const SDL_TextInputEvent& text) {
  for (const char code : key_mapping::TextTyped(drill.keyState, text.text))
    drill.keys.push_back(static_cast<uint8_t>(code));
}

// The icon, drawn in code: no file to read as the window opens.
void SetIcon() {
  using window_icon::IconSize;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, IconSize, IconSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  for (int y = 0; y < IconSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < IconSize; ++x) row[x] = window_icon::IconPixel(x, y);
  }
  SDL_SetWindowIcon(drill.window, icon);
  SDL_FreeSurface(icon);
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      StopAtWindowClosed();
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          StopAtWindowClosed();
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          drill.presentWhole = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      HandleKeyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text);
      break;
    default:
      break;
  }
}

void HandleWaitingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// Waits for the next event, up to limit_ms (-1: no limit), and never past the
// moment the speaker wants serving (speaker.h) or the window's least size and
// icon are due; serves them then.
void WaitForEvent(int limit_ms) {
  for (const int due_ms : {SpeakerWantsServingIn_ms(), LimitsDueIn_ms()})
    if (due_ms >= 0 && (limit_ms < 0 || due_ms < limit_ms)) limit_ms = due_ms;
  SDL_Event event;
  const bool got = limit_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, limit_ms);
  ServeSpeaker();
  SetLimitsWhenDue();
  if (got)
    HandleEvent(event);
  else if (limit_ms < 0)
    SDL_Delay(10);  // the event queue failed; do not spin
}

// A fault inside the libraries while the display starts (SDL 2.26 crashes on
// a Wayland compositor without a seat) ends the attempt, not the program
// unannounced: the drill then stops with the no-window lines, before it has
// begun. Nothing of SDL is called again after such a fault.
bool displayFaulted = false;

// The drill window as the waits on it serve it (window_serving.h). A wait
// with no limit handles the one event that ended it, and the next round
// presents before it takes in more.
struct ServedWindow {
  bool Open() const { return drill.window != nullptr; }
  std::deque<uint8_t>& Keys() { return drill.keys; }
  void Present() { ::Present(); }
  void HandleWaiting() { HandleWaitingEvents(); }
  void WaitAndHandle(int limit_ms) {
    WaitForEvent(limit_ms);
    HandleWaitingEvents();
  }
  void WaitForNext() { WaitForEvent(-1); }
};
ServedWindow served;

bool GuardedAgainstFaults(bool (*step)()) { return RunGuardedAgainstFaults(step, displayFaulted); }

// The display's start, the window and its surface, with the libraries'
// complaints kept off the console.
bool StartVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

bool CreateDrillWindow() {
  // The usable part of the desktop is a question to the display server; a
  // desktop whose whole area gives the factor 1 gives it for any part too.
  int factor = 1;
  SDL_Rect whole, usable;
  if (SDL_GetDisplayBounds(0, &whole) == 0 && scaling::InitialFactor(whole.w, whole.h) > 1 &&
      SDL_GetDisplayUsableBounds(0, &usable) == 0)
    factor = scaling::InitialFactor(usable.w, usable.h);
  drill.window = SDL_CreateWindow(drill.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ScreenWidth * factor, ScreenHeight * factor, SDL_WINDOW_RESIZABLE);
  // A window whose surface cannot be had would show nothing.
  return drill.window && SDL_GetWindowSurface(drill.window);
}

template <bool (*Step)()>
bool Guarded() {
  return !displayFaulted && WithErrorStreamSilenced([] { return GuardedAgainstFaults(Step); });
}

constexpr const char* DisplayFaulted = "No window could be opened: the display failed as it started";

}  // namespace

bool OpenDrillWindow(std::string& whyNot) {
  if (drill.window) return true;
  std::string notLoaded;
  if (!LoadSdlLibrary(notLoaded)) {
    whyNot = "No window could be opened: " + notLoaded;
    return false;
  }
  if (displayFaulted) {
    whyNot = DisplayFaulted;
    return false;
  }
  SetSdlHints();
  // The drill takes the characters that single keys type, never composed
  // text: without this the X input method parses the locale's whole compose
  // table, half the start-up, and a dead key would hold back the next key.
  // Only X reads /dev/null as an empty table; on Wayland it is replaced before
  // the window is made, as the keyboard library there reports it as an error.
  const bool composeFileSetHere = ComposeTableSetToNoneUnlessNamed();
  const bool started = Guarded<StartVideo>();
  const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
  const bool onX = driver && std::strcmp(driver, "x11") == 0;
  if (composeFileSetHere && !onX) ComposeTableMadeEmptyForWayland();
  if (!started) {
    whyNot = displayFaulted ? DisplayFaulted : WhyNot("the display did not start");
    return false;
  }
  if (OnlyAnInvisibleDisplay()) {
    whyNot = "No window could be opened: no display was found";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // X shows the window surface as it is, with no GPU stack. Wayland shows a
  // window only through SDL's accelerated framebuffer, so SDL chooses there.
  if (onX) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!Guarded<CreateDrillWindow>()) {
    if (displayFaulted) {
      whyNot = DisplayFaulted;
      return false;
    }
    whyNot = WhyNot(drill.window ? "the window has no surface to draw on" : "the window was refused");
    // Left to the end of the program, which follows at once: SDL's tearing
    // down of a Wayland window loses memory of its decorations' libraries.
    drill.window = nullptr;
    return false;
  }
  // The characters that the layout types come as text input (key_mapping.h).
  // SDL has it on from its start; with the compose table empty (above) a key
  // gives its text at once.
  SDL_StartTextInput();
  drill.fullScreen = false;
  drill.presentWhole = true;
  drill.limitsSet = false;
  drill.limitsDue = {};
  drill.keys.clear();
  drill.keyState = {};
  return true;
}

void CloseDrillWindow() {
  if (!drill.window) return;
  if (drill.conversion) SDL_FreeSurface(drill.conversion);
  drill.conversion = nullptr;
  SDL_DestroyWindow(drill.window);
  drill.window = nullptr;
  drill.keys.clear();  // keys from now on come from the terminal
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowIsOpen() { return drill.window != nullptr; }

void SetWindowTitle(std::string_view title) {
  drill.title = title;
  if (drill.window) SDL_SetWindowTitle(drill.window, drill.title.c_str());
}

void ServeWindowFor(int wait_ms, bool stopAtKey) { window_serving::ServeFor(served, wait_ms, stopAtKey); }

bool WindowKeyPressed() { return window_serving::KeyPressed(served); }

uint8_t WindowReadKey() { return window_serving::ReadKey(served); }

bool WindowWaitForKey(int timeout_ms) { return window_serving::WaitForKey(served, timeout_ms); }
