// talvek: an arithmetic flash-card drill.
#include "core/startup.h"
#include "platform/command_line.h"
#include "platform/platform_start.h"
#include "platform/window_library.h"

int main(int argc, char** argv) {
  // No parameter is a drill at once: its window's library loads meanwhile.
  if (argc < 2) StartLoadingWindowLibrary();
  StartPlatform();
  RunTalvek(CommandLineWords(argc, argv));
}
