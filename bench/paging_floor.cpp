// The least a program does to page a results log of plain ASCII lines to its
// end as talvek /S does: the same bytes (a screen clear, 21 lines a page with
// the CR of each line end dropped, the prompt line, an empty line at the
// end), held in a buffer of 64 KiB that goes out only when it is full or the
// program must wait for Enter, and one line of the terminal's own echoed
// line input for each page. The line is read from a second, non-blocking
// description of the terminal, so a page whose Enter was typed ahead costs
// that one read and nothing else. What is left is the terminal's own work:
// its output processing of every line, and the canonical read and the echo
// of one Enter a page.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int LinesPerPage = 21;
constexpr std::string_view PagePrompt = "                                           hit enter to continue...";
constexpr std::string_view ClearScreen = "\x1b[H\x1b[2J";

std::string output;
constexpr std::size_t OutputBuffer = 1 << 16;

void Flush() {
  std::size_t done = 0;
  while (done < output.size()) {
    const ssize_t written = write(STDOUT_FILENO, output.data() + done, output.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) _exit(1);
    done += static_cast<std::size_t>(written);
  }
  output.clear();
}

void Put(std::string_view bytes) {
  if (output.size() + bytes.size() > OutputBuffer) Flush();
  output.append(bytes);
}

// One line of the terminal's line input; the output goes out only before
// the program would wait.
void AwaitLine(int terminal) {
  char line[4096];
  for (;;) {
    const ssize_t got = read(terminal, line, sizeof line);
    if (got > 0) return;
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) _exit(0);
    Flush();
    pollfd ready{terminal, POLLIN, 0};
    poll(&ready, 1, -1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvek_paging_floor FILE\n");
    return 2;
  }
  const int file = open(argv[1], O_RDONLY);
  const int terminal = open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (file < 0 || terminal < 0) {
    std::perror("talvek_paging_floor");
    return 1;
  }
  output.reserve(OutputBuffer);
  Put(ClearScreen);
  std::string block(1 << 17, '\0');
  std::size_t start = 0, end = 0;
  int linesOnPage = 0;
  for (;;) {
    const char* const from = block.data() + start;
    const void* const lineEnd = std::memchr(from, '\n', end - start);
    if (!lineEnd) {
      // The partial line moves to the block's start, and more is read.
      std::memmove(block.data(), from, end - start);
      end -= start;
      start = 0;
      const ssize_t got = read(file, block.data() + end, block.size() - end);
      if (got <= 0) break;
      end += static_cast<std::size_t>(got);
      continue;
    }
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - from);
    start += length + 1;
    if (length > 0 && from[length - 1] == '\r') --length;
    if (++linesOnPage == LinesPerPage + 1) {
      Put(PagePrompt);
      Put("\n");
      AwaitLine(terminal);
      Put(ClearScreen);
      linesOnPage = 1;
    }
    Put(std::string_view(from, length));
    Put("\n");
  }
  // A last line without its line end.
  if (end > start) {
    Put(std::string_view(block.data() + start, end - start));
    Put("\n");
  }
  Put("\n");
  Flush();
  return 0;
}
