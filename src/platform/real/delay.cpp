// Pauses, as on every real platform (delay_serving_window.h).
#include "platform/posix/stops_from_outside.h"
#include "platform/sdl/window.h"
#include "platform/shared/delay_serving_window.h"
#include "platform/sound.h"

void Delay(int pause_ms) { DelayServingWindow(pause_ms); }
