#pragma once
// Text from outside (a directory's name) made safe to show: no control
// bytes or sequences ever reach a terminal or a page. In Unicode, valid UTF-8
// is kept and invalid bytes become U+FFFD; in ASCII, anything but printable
// ASCII becomes '?'. Control characters become '?' in both, and so do the
// bidirectional controls (U+202A to U+202E, U+2066 to U+2069).
#include <string>
#include <string_view>

std::string PrintableText(std::string_view text, bool unicode);
