// Pauses, as on every real platform (delay_serving_window.h).
#include "platform/shared/delay_serving_window.h"
#include "platform/sound.h"
#include "platform/win32/stops.h"
#include "platform/win32/window.h"

void Delay(int pause_ms) { DelayServingWindow(pause_ms); }
