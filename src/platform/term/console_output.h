#pragma once
// The console's output buffer: the console's text waits in it until the
// program waits for input, ends, opens its window or ends a held step (each
// calls FlushConsole), so a viewer's page reaches the terminal in one write.
#include <string_view>

void AppendToConsole(std::string_view bytes);
