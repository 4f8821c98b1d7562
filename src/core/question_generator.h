#pragma once
// The next question of a drill, into drillState; counts it as posed.
void MakeQuestion();
// The settings allow a question: a kind is enabled and an operand can be
// drawn. Without that MakeQuestion would draw for ever.
bool SettingsAllowAQuestion();
