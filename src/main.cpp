// talvek: an arithmetic flash-card drill.
#include "core/startup.h"
#include "platform/command_line.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  StartPlatform();
  RunTalvek(CommandLineWords(argc, argv));
}
