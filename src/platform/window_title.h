#pragma once
// The title of the drill window, which the desktop shows outside the
// 640 x 480 screen. Kept by the window backend: a title set before the window
// opens is the one it opens with.
#include <string_view>

void SetWindowTitle(std::string_view title);
