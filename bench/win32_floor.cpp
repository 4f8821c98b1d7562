// The floor of the benchmark on Windows: the least a Win32 program does to
// show the drill's first screen and wait. It opens a window with a 640 x 480
// client area and paints the drill screen's parts with GDI, read from the
// drill's own layout and palette: black, the title's face and shadow colours
// where the title is drawn (so the harness sees it as it sees the drill), the
// white question box and its shadow. Then it truly waits (GetMessage).
//
// A console program, as talvek.exe is: both pay the same start-up for it.
#include <windows.h>

#include <cstddef>

#include "graphics/drill_screen.h"
#include "platform/graph.h"
#include "platform/shared/scaling.h"

namespace {

constexpr int Width = ScreenWidth, Height = ScreenHeight;

// A drill colour as the window shows it: its palette entry, 6-bit levels made 8-bit.
constexpr COLORREF Shown(int colour) {
  const RgbTriple entry = DrillPalette[static_cast<std::size_t>(colour)];
  return RGB(scaling::EightBitLevel(entry.red), scaling::EightBitLevel(entry.green),
             scaling::EightBitLevel(entry.blue));
}
// About what the title "TALVEK" covers from its corner in the shipped font.
constexpr int TitleWidth = 90, TitleHeight = 40;

// The rectangle from corner to corner, both included, as the drill's layout gives it.
void Fill(HDC dc, int left, int top, int right, int bottom, int colour) {
  const RECT rect{left, top, right + 1, bottom + 1};
  HBRUSH brush = CreateSolidBrush(Shown(colour));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void DrawScreen(HDC dc) {
  namespace layout = DrillLayout;
  Fill(dc, 0, 0, Width - 1, Height - 1, layout::BackgroundColour);
  const Point shadow = layout::TitleShadow, face = layout::TitleFace;
  Fill(dc, shadow.x, shadow.y, shadow.x + TitleWidth, shadow.y + TitleHeight, layout::TitleShadowColour);
  Fill(dc, face.x, face.y, face.x + TitleWidth, face.y + TitleHeight, layout::TitleFaceColour);
  const Rect box = layout::QuestionBox;
  Fill(dc, box.left, box.top, box.right, box.bottom, layout::BoxColour);
  for (const LineSegment& line : layout::BoxShadow) Fill(dc, line.x1, line.y1, line.x2, line.y2, layout::BoxColour);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      DrawScreen(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  windowClass.lpszClassName = L"floor";
  if (!RegisterClassW(&windowClass)) return 1;
  constexpr DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, Width, Height};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, L"floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
