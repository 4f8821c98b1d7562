#pragma once
#include <cstdint>

#include "core/drill_state.h"

// The next question of a drill, into drillState; counts it as posed.
void MakeQuestion();

// The two numbers of the question on screen, in the order shown: "56 / 7 = "
// shows 56 and 7.
struct ShownNumbers {
  int32_t first = 0, second = 0;
};
ShownNumbers NumbersShown(const DrillState& question);
// The settings allow a question: a kind is enabled and an operand can be
// drawn. Without that MakeQuestion would draw for ever.
bool SettingsAllowAQuestion();
