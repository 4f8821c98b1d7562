#pragma once
// The timed drill: returns once a right answer finds the minutes used up.
void RunDrill();
