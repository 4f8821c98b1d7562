// talvek: an arithmetic flash-card drill.
#include <string>
#include <vector>

#include "core/startup.h"

int main(int argc, char** argv) {
  RunTalvek(std::vector<std::string>(argv + 1, argv + argc));
}
