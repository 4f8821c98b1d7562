// The floor of the benchmark: the least an SDL2 program does to show the
// drill's first screen and wait, with every shortcut TALVEK takes that is not
// TALVEK's own work (the same SDL hints, no compose table for the X input
// method, the same window). It fills the window surface with the drill
// screen's parts, read from the drill's own layout and palette: black, the
// title's face and shadow colours where the title is drawn (so the harness
// sees it as it sees the drill), the white question box and its shadow. Then it truly waits
// (SDL_WaitEvent). A key press toggles a patch where the drill echoes an
// answer, so the key-to-screen time has a floor too.
//
//   talvek_floor [--sound] [--exit-when-shown]
// --sound: the floor for the waits after a tone and for the tone itself. A
// digit key gets the sound device ready, as TALVEK does while an answer is
// typed; any other key sounds a tone. The device is opened exactly as TALVEK
// opens its own (the same rate, format, block size and callback, SDL's audio
// part kept started between openings), and closed after the same second of
// silence, counted from the tone's end or from the last digit.
// --exit-when-shown: ends after the first present, for profiling the start-up.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "graphics/drill_screen.h"
#include "platform/graph.h"
#include "platform/shared/scaling.h"

namespace {

constexpr int Width = ScreenWidth, Height = ScreenHeight;

// A drill colour as the window shows it: its palette entry, 6-bit levels made 8-bit.
struct Rgb {
  Uint8 red, green, blue;
};
constexpr Rgb Shown(int colour) {
  const RgbTriple entry = DrillPalette[static_cast<std::size_t>(colour)];
  return {scaling::EightBitLevel(entry.red), scaling::EightBitLevel(entry.green), scaling::EightBitLevel(entry.blue)};
}
// The colours of the drill's first screen.
constexpr Rgb Black = Shown(DrillLayout::BackgroundColour), White = Shown(DrillLayout::BoxColour),
              TitleFace = Shown(DrillLayout::TitleFaceColour), TitleShadow = Shown(DrillLayout::TitleShadowColour);
// About what the title "TALVEK" covers from its corner in the shipped font.
constexpr int TitleWidth = 90, TitleHeight = 40;

void FillRect(SDL_Surface* surface, int left, int top, int right, int bottom, Rgb colour) {
  SDL_Rect rect{left, top, right - left + 1, bottom - top + 1};
  SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, colour.red, colour.green, colour.blue));
}

void DrawScreen(SDL_Surface* surface) {
  namespace layout = DrillLayout;
  FillRect(surface, 0, 0, Width - 1, Height - 1, Black);
  const Point shadow = layout::TitleShadow, face = layout::TitleFace;
  FillRect(surface, shadow.x, shadow.y, shadow.x + TitleWidth, shadow.y + TitleHeight, TitleShadow);
  FillRect(surface, face.x, face.y, face.x + TitleWidth, face.y + TitleHeight, TitleFace);
  const Rect box = layout::QuestionBox;
  FillRect(surface, box.left, box.top, box.right, box.bottom, White);
  for (const LineSegment& line : layout::BoxShadow) FillRect(surface, line.x1, line.y1, line.x2, line.y2, White);
}

// Where a key's echo shows: a patch after the question, in the echo's rows.
constexpr Rect EchoPatch{330, DrillLayout::AnswerY + 2, 350, DrillLayout::AnswerY + 32};

// The sound device as TALVEK opens it for a tone, and the silence after
// which TALVEK closes it.
constexpr int SampleRate_hz = 48000;
constexpr int BlockSamples = 480;
constexpr int16_t Amplitude = 6000;
constexpr int Tone_hz = 110;
constexpr int ToneBlocks = 25;  // a quarter of a second
constexpr Uint64 Silence_ms = 1000;

std::atomic<int> toneBlocksLeft{0};
double phase = 0;

// The square wave from the start of the next block for ToneBlocks blocks,
// silence after.
void MakeBlock(void*, Uint8* stream, int length_bytes) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length_bytes / static_cast<int>(sizeof(int16_t));
  if (toneBlocksLeft.load() <= 0) {
    std::memset(stream, 0, static_cast<std::size_t>(length_bytes));
    return;
  }
  toneBlocksLeft.fetch_sub(1);
  const double step = static_cast<double>(Tone_hz) / SampleRate_hz;
  for (int i = 0; i < count; ++i) {
    samples[i] = phase < 0.5 ? Amplitude : static_cast<int16_t>(-Amplitude);
    phase += step;
    if (phase >= 1) phase -= 1;
  }
}

SDL_AudioDeviceID device = 0;
bool audioStarted = false;
Uint64 closeAt_ms = 0;  // while the device is open: a second after the tone's end or the last digit

bool OpenDevice() {
  if (!audioStarted) audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audioStarted) return false;
  if (!device) {
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BlockSamples;
    wanted.callback = MakeBlock;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!device) return false;
    SDL_PauseAudioDevice(device, 0);
  }
  return true;
}

void ReadyDevice() {
  if (OpenDevice()) closeAt_ms = std::max(closeAt_ms, SDL_GetTicks64() + Silence_ms);
}

void SoundATone() {
  if (!OpenDevice()) return;
  toneBlocksLeft.store(ToneBlocks);
  closeAt_ms = SDL_GetTicks64() + ToneBlocks * BlockSamples * 1000 / SampleRate_hz + Silence_ms;
}

// Waits for the next event, and closes the sound device when its time comes.
bool WaitForEvent(SDL_Event& event) {
  if (!device) return SDL_WaitEvent(&event) != 0;
  const Uint64 now = SDL_GetTicks64();
  if (now < closeAt_ms && SDL_WaitEventTimeout(&event, static_cast<int>(closeAt_ms - now))) return true;
  if (SDL_GetTicks64() >= closeAt_ms) {
    SDL_CloseAudioDevice(device);
    device = 0;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool sound = false, exitWhenShown = false;
  for (int i = 1; i < argc; ++i) {
    sound |= std::strcmp(argv[i], "--sound") == 0;
    exitWhenShown |= std::strcmp(argv[i], "--exit-when-shown") == 0;
  }
  // TALVEK's own settings before SDL starts.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("floor: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    SDL_Log("floor: %s", SDL_GetError());
    return 1;
  }
  SDL_StopTextInput();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  DrawScreen(surface);
  SDL_UpdateWindowSurface(window);
  if (exitWhenShown) {
    SDL_Quit();
    return 0;
  }

  bool patchShown = false;
  const Rect patch = EchoPatch;
  for (;;) {
    SDL_Event event;
    if (!WaitForEvent(event)) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      surface = SDL_GetWindowSurface(window);
      DrawScreen(surface);
      if (patchShown) FillRect(surface, patch.left, patch.top, patch.right, patch.bottom, Black);
      SDL_UpdateWindowSurface(window);
    } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      if (sound) {
        const SDL_Keycode key = event.key.keysym.sym;
        if ((key >= SDLK_0 && key <= SDLK_9) || (key >= SDLK_KP_1 && key <= SDLK_KP_0))
          ReadyDevice();
        else
          SoundATone();
      }
      patchShown = !patchShown;
      FillRect(surface, patch.left, patch.top, patch.right, patch.bottom, patchShown ? Black : White);
      SDL_Rect band{0, patch.top, Width, patch.bottom - patch.top + 1};
      SDL_UpdateWindowSurfaceRects(window, &band, 1);
    }
  }
  if (device) SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
