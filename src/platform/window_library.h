#pragma once
// The window's and the speaker's library is loaded when the drill first needs
// it. A command line that asks for a drill straight away may have it loaded
// on a thread of its own meanwhile, beside the start-up's file work; the
// drill then waits for that load where it would have loaded it itself.
void StartLoadingWindowLibrary();
