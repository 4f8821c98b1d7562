// talvek-launch: TALVEK in a child's own folder, from the menu.
#include <string>
#include <vector>

#include "launch/launch_system.h"
#include "launch/launcher.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  StartPlatform();
  RunLauncher(LauncherArguments(argc, argv));
}
