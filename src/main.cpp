// talvek: an arithmetic flash-card drill.
#include <string>
#include <vector>

#include "core/startup.h"
#include "platform/posix/platform_start.h"

int main(int argc, char** argv) {
  StartPlatform();
  RunTalvek(std::vector<std::string>(argv + 1, argv + argc));
}
