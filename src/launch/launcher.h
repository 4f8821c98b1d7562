#pragma once
// The launcher's run, from its command line to its end: which child, the
// child's folder (made and seeded for a new child, with a menu entry of its
// own), talvek run there, then how the drill went and the wait for Enter, so
// that a terminal window opened from the menu stays until the child has read
// it. The progress page instead is made by talvek-report and opened in the
// browser.
#include <string>
#include <vector>

[[noreturn]] void RunLauncher(const std::vector<std::string>& arguments);
