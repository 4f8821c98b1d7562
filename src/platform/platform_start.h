#pragma once
// The platform's start-up, before the program writes or reads anything: the
// terminal's mode is saved and the stops from outside are set to restore it.
void StartPlatform();
