// The drill window on Windows: shows the indexed screen through GDI (scaled
// here on the processor into a 32-bit picture of the client area, as the
// window elsewhere scales it), turns key messages and the characters the
// layout types into the PC's codes, and treats the window being closed as a
// stop from outside. Its messages are handled only inside the program's
// waits, on the program's one thread, so the screen is never read half drawn.
#include "platform/win32/window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/shared/indexed_screen.h"
#include "platform/shared/key_mapping.h"
#include "platform/shared/scaling.h"
#include "platform/shared/window_icon.h"
#include "platform/shared/window_serving.h"
#include "platform/win32/dib_pixels.h"
#include "platform/win32/speaker.h"
#include "platform/win32/virtual_keys.h"
#include "platform/window_title.h"

namespace {

constexpr wchar_t ClassName[] = L"TalvekDrillWindow";
constexpr int IconResource = 1;  // the program's icon in its resources
constexpr DWORD WindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD FullScreenStyle = WS_POPUP;

struct DrillWindow {
  HWND window = nullptr;
  bool classRegistered = false;
  bool fullScreen = false;
  WINDOWPLACEMENT windowedPlacement{};  // where the window was before full screen
  RECT fullScreenArea{};                // the monitor it fills in full screen
  bool presentWhole = true;             // exposed, resized or new: everything is drawn again
  std::deque<uint8_t> keys;             // PC codes not yet read
  key_mapping::KeyTranslation keyState;
  std::string title = "TALVEK";
  // What the window shows now, to draw only the rows that changed.
  std::array<uint64_t, ScreenHeight> shownRows{};  // each row's fingerprint
  uint32_t shownColours[16] = {};
  // The client area's picture, 32 bits a pixel, top line first.
  std::vector<uint32_t> picture;
  int width = 0, height = 0;
  scaling::Scaler scaler;  // for the picture's size
  HICON icon = nullptr, smallIcon = nullptr;
};

DrillWindow drill;

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

// A function that not every Windows has, looked up in a module by name.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // Through the type of function pointer that converts to any other.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The window's pixels are the screen's: without this, Windows draws a window
// of a process that is unaware of the monitor's scale at 96 dpi and stretches
// it, blurred. Per monitor (version 2, Windows 10 1703 on) where there is
// such a call, else per monitor as Windows 8.1 knew it, else the whole
// system's scale (Vista on). A process already made aware stays so.
void BecomeDpiAware() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4));
  if (const auto set = Lookup<SetContext>(user32, "SetProcessDpiAwarenessContext"); set && set(perMonitorV2)) return;
  using SetAwareness = HRESULT(WINAPI*)(int);
  constexpr int PerMonitorAware = 2;
  if (const auto set = Lookup<SetAwareness>(LoadLibraryW(L"shcore.dll"), "SetProcessDpiAwareness");
      set && SUCCEEDED(set(PerMonitorAware)))
    return;
  using SetAware = BOOL(WINAPI*)();
  if (const auto set = Lookup<SetAware>(user32, "SetProcessDPIAware")) set();
}

// The icon drawn from the same design as the program's icon file, for a
// program built without its resources.
HICON DrawnIcon(int size) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels[y * size + x] = window_icon::IconPixel(x * window_icon::IconSize / size, y * window_icon::IconSize / size);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

HICON ProgramIcon(int metricX, int metricY) {
  const int width = GetSystemMetrics(metricX), height = GetSystemMetrics(metricY);
  if (auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                                 width, height, LR_DEFAULTCOLOR)))
    return icon;
  return DrawnIcon(width);
}

// The rectangle of the picture's lines first to first + count - 1, drawn
// from the picture into the device context one to one.
void Blit(HDC dc, int first, int count) {
  if (count <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = drill.width;
  info.bmiHeader.biHeight = -count;  // top line first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const uint32_t* lines = dib_pixels::BandStart(drill.picture.data(), drill.width, first);
  StretchDIBits(dc, 0, first, drill.width, count, 0, 0, drill.width, count, lines, &info, DIB_RGB_COLORS, SRCCOPY);
}

// Turns the indexed screen into the window's pixels, when it changed or the
// window needs it, into the device context given or else the window's. A
// change of the palette recolours everything drawn.
void Present(HDC paintDc = nullptr) {
  IndexedScreen& screen = TheScreen();
  if (!drill.window || (!screen.dirty && !drill.presentWhole)) return;
  RECT client;
  if (!GetClientRect(drill.window, &client)) return;
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;  // minimised: drawn again when restored

  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = dib_pixels::PixelOf(ShownColour(screen, i));
  const bool resized = width != drill.width || height != drill.height;
  const bool whole = drill.presentWhole || resized || std::memcmp(colours, drill.shownColours, sizeof colours) != 0;

  std::array<uint64_t, ScreenHeight> rows;
  const auto takeFingerprints = [&] {
    for (int row = 0; row < ScreenHeight; ++row)
      rows[static_cast<std::size_t>(row)] =
          scaling::RowFingerprint(&screen.pixels[static_cast<std::size_t>(row) * ScreenWidth]);
  };
  takeFingerprints();
  int firstRow = 0, lastRow = ScreenHeight - 1;
  if (!whole) {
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

  if (resized) {
    drill.width = width;
    drill.height = height;
    drill.picture.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    drill.scaler = scaling::ScalerFor(width, height);
  }
  const scaling::PixelTarget target{reinterpret_cast<uint8_t*>(drill.picture.data()), width, height, width * 4};
  if (whole) scaling::FillBars(target, drill.scaler, 0);
  scaling::DrawScreenRows(screen.pixels.data(), colours, target, drill.scaler, firstRow, lastRow);

  HDC dc = paintDc ? paintDc : GetDC(drill.window);
  if (whole) {
    Blit(dc, 0, height);
  } else {
    const scaling::RowSpan lines = scaling::SurfaceRowsOf(drill.scaler, firstRow, lastRow);
    Blit(dc, lines.first, lines.count);
  }
  if (!paintDc) ReleaseDC(drill.window, dc);

  drill.shownRows = rows;
  std::memcpy(drill.shownColours, colours, sizeof colours);
  drill.presentWhole = false;
  screen.dirty = false;
}

void ToggleFullScreen() {
  HWND window = drill.window;
  if (!drill.fullScreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    drill.windowedPlacement.length = sizeof drill.windowedPlacement;
    if (!GetWindowPlacement(window, &drill.windowedPlacement) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    drill.fullScreen = true;
    drill.fullScreenArea = monitor.rcMonitor;
    const RECT& whole = drill.fullScreenArea;
    SetWindowLongPtrW(window, GWL_STYLE, FullScreenStyle | WS_VISIBLE);
    SetWindowPos(window, HWND_TOP, whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    drill.fullScreen = false;
    SetWindowLongPtrW(window, GWL_STYLE, WindowedStyle | WS_VISIBLE);
    SetWindowPlacement(window, &drill.windowedPlacement);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  // The frame changed as well as the size: all of it is drawn again.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// In full screen the window keeps to the whole monitor: a move or a new
// size from outside (a window manager answering the frame's change late
// with the size from before it) is turned into the monitor's rectangle.
void KeepToFullScreen(WINDOWPOS& position) {
  if (!drill.fullScreen || (position.flags & SWP_NOMOVE && position.flags & SWP_NOSIZE)) return;
  const RECT& whole = drill.fullScreenArea;
  position.x = whole.left;
  position.y = whole.top;
  position.cx = whole.right - whole.left;
  position.cy = whole.bottom - whole.top;
  position.flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
}

bool Held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// The right Alt key is AltGr, which Windows reports with Ctrl held too: Ctrl
// counts only when it is held beside AltGr by the user (the right Ctrl, or
// the left one with no AltGr).
bool ControlHeld() { return Held(VK_RCONTROL) || (Held(VK_LCONTROL) && !Held(VK_RMENU)); }
bool LeftAltHeld() { return Held(VK_LMENU); }

// A key pressed: the window's own keys (Alt+Enter and F11 for full screen,
// Alt+F4 to close it), else the codes it gives now. False: Windows is to
// handle it.
bool HandleKeyDown(WPARAM wParam, LPARAM lParam) {
  const int virtualKey = static_cast<int>(wParam);
  const bool repeated = (lParam & (1 << 30)) != 0;
  const bool anyAlt = (lParam & (1 << 29)) != 0 || Held(VK_MENU);
  if ((virtualKey == VK_RETURN && anyAlt) || (virtualKey == VK_F11 && !anyAlt && !ControlHeld())) {
    if (!repeated) ToggleFullScreen();
    return true;
  }
  if (virtualKey == VK_F4 && anyAlt) return false;  // the window's close, as its button
  const virtual_keys::KeyMessage message{
      virtualKey,
      static_cast<int>((lParam >> 16) & 0xFF),
      (lParam & (1 << 24)) != 0,
      static_cast<char32_t>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR) & 0x7FFF),
      Held(VK_SHIFT),
      ControlHeld(),
      LeftAltHeld()};
  const key_mapping::PcKeyCodes codes = key_mapping::KeyDown(drill.keyState, virtual_keys::StrokeOf(message));
  for (int i = 0; i < codes.count; ++i) drill.keys.push_back(codes.codes[i]);
  return true;
}

void HandleCharacter(WPARAM wParam) {
  const std::string text = virtual_keys::TextOfCharacter(static_cast<uint16_t>(wParam));
  for (const char code : key_mapping::TextTyped(drill.keyState, text)) drill.keys.push_back(static_cast<uint8_t>(code));
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKeyDown(wParam, lParam)) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Not to Windows: a lone Alt let go would start the menu mode, which
      // holds the keys that follow.
      key_mapping::KeyUp(drill.keyState, ControlHeld(), LeftAltHeld());
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:  // not to Windows either, which beeps at an Alt+key of no menu
      HandleCharacter(wParam);
      return 0;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;  // F10 or Alt: no menu mode
      break;
    case WM_CLOSE:
      StopAtWindowClosed();
    case WM_SIZE:
      drill.presentWhole = true;
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area, bars included
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      drill.presentWhole = true;
      Present(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
      KeepToFullScreen(*reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_GETMINMAXINFO:
      if (!drill.fullScreen) {
        RECT least{0, 0, ScreenWidth, ScreenHeight};
        AdjustWindowRectEx(&least, WindowedStyle, FALSE, 0);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
        return 0;
      }
      break;
    case 0x02E0: {  // WM_DPICHANGED: the window moved to a monitor of another scale
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void HandleWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);  // the characters of key presses, as WM_CHAR
    DispatchMessageW(&message);
  }
}

// Sleeps until a message comes, up to limit_ms (-1: no limit), and never past
// the moment the speaker wants serving (speaker.h); serves it then, and
// handles the messages that came.
void WaitForMessages(int limit_ms) {
  if (const int due_ms = SpeakerWantsServingIn_ms(); due_ms >= 0 && (limit_ms < 0 || due_ms < limit_ms))
    limit_ms = due_ms;
  MsgWaitForMultipleObjectsEx(0, nullptr, limit_ms < 0 ? INFINITE : static_cast<DWORD>(limit_ms), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
  ServeSpeaker();
  HandleWaitingMessages();
}

// The drill window as the waits on it serve it (window_serving.h).
struct ServedWindow {
  bool Open() const { return drill.window != nullptr; }
  std::deque<uint8_t>& Keys() { return drill.keys; }
  void Present() { ::Present(); }
  void HandleWaiting() { HandleWaitingMessages(); }
  void WaitAndHandle(int limit_ms) { WaitForMessages(limit_ms); }
  void WaitForNext() { WaitForMessages(-1); }
};
ServedWindow served;

bool RegisterWindowClass() {
  if (drill.classRegistered) return true;
  drill.icon = ProgramIcon(SM_CXICON, SM_CYICON);
  drill.smallIcon = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A new size is a new picture, all of it: no old pixels are kept.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = drill.icon;
  windowClass.hIconSm = drill.smallIcon;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  windowClass.lpszClassName = ClassName;
  drill.classRegistered = RegisterClassExW(&windowClass) != 0;
  return drill.classRegistered;
}

}  // namespace

bool OpenDrillWindow(std::string& whyNot) {
  if (drill.window) return true;
  BecomeDpiAware();
  if (!RegisterWindowClass()) {
    whyNot = "No window could be opened: the window was refused";
    return false;
  }
  // As large a whole factor as fits the usable part of the main monitor,
  // centred there.
  RECT usable{0, 0, ScreenWidth, ScreenHeight};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) usable = monitor.rcWork;
  const int usableWidth = static_cast<int>(usable.right - usable.left);
  const int usableHeight = static_cast<int>(usable.bottom - usable.top);
  const int factor = scaling::InitialFactor(usableWidth, usableHeight);
  RECT frame{0, 0, ScreenWidth * factor, ScreenHeight * factor};
  AdjustWindowRectEx(&frame, WindowedStyle, FALSE, 0);
  const int width = static_cast<int>(frame.right - frame.left), height = static_cast<int>(frame.bottom - frame.top);
  const int left = static_cast<int>(usable.left) + std::max(0, (usableWidth - width) / 2);
  const int top = static_cast<int>(usable.top) + std::max(0, (usableHeight - height) / 2);

  drill.fullScreen = false;
  drill.presentWhole = true;
  drill.keys.clear();
  drill.keyState = {};
  drill.width = drill.height = 0;
  drill.window = CreateWindowExW(0, ClassName, Wide(drill.title).c_str(), WindowedStyle, left, top, width, height,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!drill.window) {
    whyNot = "No window could be opened: the window was refused";
    return false;
  }
  ShowWindow(drill.window, SW_SHOWNORMAL);
  SetForegroundWindow(drill.window);
  return true;
}

void CloseDrillWindow() {
  if (!drill.window) return;
  HWND window = drill.window;
  drill.window = nullptr;  // its last messages draw nothing and queue no key
  DestroyWindow(window);
  HandleWaitingMessages();
  drill.keys.clear();  // keys from now on come from the console
  drill.picture.clear();
  drill.picture.shrink_to_fit();
  drill.width = drill.height = 0;
}

bool WindowIsOpen() { return drill.window != nullptr; }

void SetWindowTitle(std::string_view title) {
  drill.title = title;
  if (drill.window) SetWindowTextW(drill.window, Wide(drill.title).c_str());
}

void ServeWindowFor(int wait_ms, bool stopAtKey) { window_serving::ServeFor(served, wait_ms, stopAtKey); }

bool WindowKeyPressed() { return window_serving::KeyPressed(served); }

uint8_t WindowReadKey() { return window_serving::ReadKey(served); }

bool WindowWaitForKey(int timeout_ms) { return window_serving::WaitForKey(served, timeout_ms); }
