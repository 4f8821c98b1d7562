#pragma once
// Drawing and measuring texts in the loaded bitmap font. Both use at most the
// first 132 characters of a text.
#include <cstdint>
#include <string_view>

// Draws the ink pixels of the text in FontColour, the top-left corner of the
// first character's cell at (x, y).
void DrawText(int16_t x, int16_t y, std::string_view text);
// The width in pixels: the sum of the advances plus FontSpacing.
int16_t MeasureText(std::string_view text);
