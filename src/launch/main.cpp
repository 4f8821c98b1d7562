// talvek-launch: TALVEK in a child's own folder, from the menu.
#include <string>
#include <vector>

#include "launch/launcher.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  StartPlatform();
  RunLauncher(std::vector<std::string>(argv + 1, argv + argc));
}
