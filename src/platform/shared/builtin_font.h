#pragma once
// The graphics device's built-in 8 x 8 font, used by OutTextXY (the drill
// clock). Eight bytes a character, top row first, most significant bit left.
#include <cstdint>

const uint8_t* BuiltinGlyph8x8(uint8_t code);
