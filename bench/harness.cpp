// Measures TALVEK as a user meets it, from outside the process, beside floors
// measured in the same run: for the drill, a minimal SDL2 program with every
// shortcut TALVEK takes that is not its own work (bench/floor.cpp, and the
// same sounding a tone through its sound device as TALVEK does); for the
// text commands, less and cat in the same pseudo-terminal. The figures: the
// time from the start of the process to the drill screen on the display, the
// processor time while a drill waits for an answer before and after a tone,
// the peak resident memory, the time from a key press to its echo on the
// display, from a key press to its tone's first sample, the text commands'
// time to their first page and the time to page to the end of a large log.
// Prints one table: each figure for TALVEK, its floor, their ratio, the goal
// and whether it is met.
//
// The display is the X server named by DISPLAY (bench/run.sh starts its own
// Xvfb). Screens are read back with XGetImage on the root window; keys are
// sent with XTest; processor time and memory come from /proc/<pid>/; tones
// come from SDL's disk audio driver writing into a named pipe the harness
// reads, each sample timed from the opening of the device it was played in.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "graphics/drill_screen.h"
#include "platform/graph.h"
#include "platform/posix/stop_signals.h"
#include "platform/shared/scaling.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  std::string talvek, floor, config, manual, hotPathsCsv, title;
  std::string pagingFloor;  // bench/paging_floor.cpp; its rows are left out without it
  // One start-up differs from the next by a few milliseconds on a shared
  // machine. The same program against itself read 0.96 to 1.02 with 21 of
  // each, and within 1 % with 51.
  int startRuns = 51;
  double cpuSeconds = 20;
  int keys = 20;
  int textRuns = 7;
  int pagingRuns = 3;
  int largeLog_MB = 100;
  bool verbose = false;
  bool onlyStart = false;    // for looking into the start-up alone
  bool onlyWaiting = false;  // the waits and the tones alone
  // Windows programs under Wine: the loader that starts each of them, and
  // the Windows binutils for the programs' files.
  std::string wine;
  std::string mingwTools = "x86_64-w64-mingw32-";
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SleepMs(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench: %s\n", why.c_str());
  std::exit(2);
}

// --- the programs under measurement ------------------------------------

struct Child {
  pid_t pid = -1;
  int stdinWrite = -1;  // held open, so the program never sees its input end
  fs::path dir;
  Clock::time_point started;
};

// What the harness leaves behind on any exit, a failed one too: the play
// directories it made and a program still running.
std::vector<fs::path> madeDirectories;
pid_t runningChild = -1;

void CleanUp() {
  if (runningChild > 0) {
    kill(runningChild, SIGKILL);
    waitpid(runningChild, nullptr, 0);
  }
  for (const fs::path& dir : madeDirectories) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
}

// The stops from outside, the program's own list of them: held back in every
// thread and taken by one thread that ends the harness through its clean-up.
// The programs it starts get them back.
sigset_t Stops() { return StopSignalSet(); }

void EndCleanlyOnAStop() {
  const sigset_t stops = Stops();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::thread([stops] {
    int number = 0;
    sigwait(&stops, &number);
    std::fprintf(stderr, "bench: stopped by signal %d\n", number);
    std::exit(128 + number);
  }).detach();
}

void TakeStopsBack() {
  const sigset_t stops = Stops();
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

fs::path FreshDirectory() {
  std::string pattern = (fs::temp_directory_path() / "talvek-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("mkdtemp failed");
  madeDirectories.push_back(pattern);
  return pattern;
}

Child Launch(const std::vector<std::string>& argv, const fs::path& dir, const std::string& audioFile = "/dev/null") {
  int input[2];
  if (pipe(input) != 0) Fail("pipe failed");
  Child child;
  child.dir = dir;
  // The last start's output files are emptied before the clock starts: the
  // child's O_TRUNC of a file with data in it takes the file system a tenth
  // of a millisecond or more, which would be charged to the program that
  // wrote the most, not to its start-up.
  for (const char* name : {"stdout.txt", "stderr.txt"}) {
    std::error_code absent;  // before the first start there are none
    fs::resize_file(dir / name, 0, absent);
  }
  child.started = Clock::now();
  child.pid = fork();
  if (child.pid < 0) Fail("fork failed");
  if (child.pid == 0) {
    setpgid(0, 0);
    TakeStopsBack();
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(input[0], STDIN_FILENO);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(input[0]);
    close(input[1]);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(input[0]);
  child.stdinWrite = input[1];
  runningChild = child.pid;
  return child;
}

void Stop(Child& child) {
  if (child.pid <= 0) return;
  kill(child.pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  int status = 0;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
    SleepMs(2);
  }
  close(child.stdinWrite);
  child.pid = -1;
  runningChild = -1;
}

bool StillRunning(const Child& child) { return waitpid(child.pid, nullptr, WNOHANG) == 0; }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --- /proc --------------------------------------------------------------

// utime + stime of the whole process, in seconds.
double ProcessCpuSeconds(pid_t pid) {
  const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::vector<std::string> field;
  for (std::string word; fields >> word;) field.push_back(word);
  // After the command: field 3 (state) first; utime is field 14, stime 15.
  if (field.size() < 13) return 0;
  const double ticks = std::stod(field[11]) + std::stod(field[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The scheduler's run time summed over the living threads, in seconds: the
// same figure at nanosecond grain, and per thread for the report.
std::map<std::string, double> ThreadRunSeconds(pid_t pid) {
  std::map<std::string, double> byThread;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::string comm = ReadWhole(task.path() / "comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    const std::string schedstat = ReadWhole(task.path() / "schedstat");
    if (schedstat.empty()) continue;
    byThread[task.path().filename().string() + " " + comm] = std::stod(schedstat) / 1e9;
  }
  return byThread;
}

double Sum(const std::map<std::string, double>& byThread) {
  double total = 0;
  for (const auto& [name, seconds] : byThread) total += seconds;
  return total;
}

// The number of a field of /proc/<pid>/status (VmHWM in kB, Threads a
// count); -1 when the field is missing.
long StatusNumber(pid_t pid, const std::string& name) {
  std::istringstream status(ReadWhole("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

// Whether an OpenGL or GPU driver stack is mapped into the process.
std::string GpuLibrariesMapped(pid_t pid) {
  std::istringstream maps(ReadWhole("/proc/" + std::to_string(pid) + "/maps"));
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    for (const char* marker : {"libGL", "libEGL", "libLLVM", "_dri.so", "swrast", "libgallium", "libvulkan"}) {
      if (line.find(marker) == std::string::npos) continue;
      const std::string library = line.substr(line.rfind('/') + 1);
      if (std::find(found.begin(), found.end(), library) == found.end()) found.push_back(library);
    }
  }
  if (found.empty()) return "none";
  std::string list;
  for (const std::string& library : found) list += (list.empty() ? "" : ", ") + library;
  return list;
}

// --- the display ------------------------------------------------------------

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct Display_ {
  Display* display = nullptr;
  Window root = 0;
  Atom wmPid = 0;
};
Display_ x;

// Where the window shows the 640 x 480 screen: the corner and size of its
// picture on the root window (between bars in the middle, as TALVEK does).
struct Placement {
  Window window = 0;
  int left = 0, top = 0, width = ScreenWidth, height = ScreenHeight;
  int RootX(int screenX) const { return left + screenX * width / ScreenWidth; }
  int RootY(int screenY) const { return top + screenY * height / ScreenHeight; }
  int Across(int screenPixels) const { return screenPixels * width / ScreenWidth; }
  int Down(int screenPixels) const { return screenPixels * height / ScreenHeight; }
};

std::optional<Placement> FindWindowOf(pid_t pid) {
  Window rootBack, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x.display, x.root, &rootBack, &parent, &children, &count)) return std::nullopt;
  std::optional<Placement> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.display, children[i], x.wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success)
      continue;
    const bool ours = data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data) XFree(data);
    if (!ours) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x.display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (attributes.width < ScreenWidth || attributes.height < ScreenHeight) continue;
    const scaling::Placement shown = scaling::PlaceScreen(attributes.width, attributes.height);
    Placement place;
    place.window = children[i];
    place.width = shown.width;
    place.height = shown.height;
    place.left = attributes.x + attributes.border_width + shown.left;
    place.top = attributes.y + attributes.border_width + shown.top;
    found = place;
  }
  if (children) XFree(children);
  return found;
}

struct Grab {
  XImage* image = nullptr;
  Grab(const Placement& place, int screenX, int screenY, int width, int height) {
    image = XGetImage(x.display, x.root, place.RootX(screenX), place.RootY(screenY), std::max(1, place.Across(width)),
                      std::max(1, place.Down(height)), AllPlanes, ZPixmap);
  }
  ~Grab() {
    if (image) XDestroyImage(image);
  }
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;
  uint32_t Rgb(int dx, int dy) const { return static_cast<uint32_t>(XGetPixel(image, dx, dy)) & 0xFFFFFF; }
  std::string Bytes() const {
    return image ? std::string(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height) : "";
  }
};

// A drill colour as the window shows it: its palette entry, 6-bit levels made 8-bit.
constexpr uint32_t Shown(int colour) {
  const RgbTriple entry = DrillPalette[static_cast<std::size_t>(colour)];
  return static_cast<uint32_t>(scaling::EightBitLevel(entry.red)) << 16 |
         static_cast<uint32_t>(scaling::EightBitLevel(entry.green)) << 8 | scaling::EightBitLevel(entry.blue);
}
constexpr uint32_t White = Shown(DrillLayout::BoxColour);
constexpr uint32_t TitleFace = Shown(DrillLayout::TitleFaceColour);
constexpr uint32_t TitleShadow = Shown(DrillLayout::TitleShadowColour);

// The drill screen is drawn: the question box is white just inside its four
// corners and in its middle above the question, and the title shows its face
// and its shadow.
bool DrillScreenShown(const Placement& place) {
  constexpr Rect box = DrillLayout::QuestionBox;
  constexpr std::pair<int, int> probes[] = {{box.left + 1, box.top + 1},
                                            {box.right - 1, box.top + 1},
                                            {box.left + 1, box.bottom - 1},
                                            {box.right - 1, box.bottom - 1},
                                            {(box.left + box.right) / 2, box.top + 40}};
  for (const auto& [px, py] : probes) {
    const Grab probe(place, px, py, 1, 1);
    if (!probe.image || probe.Rgb(0, 0) != White) return false;
  }
  // Around the title, from a little above and left of its face.
  constexpr Point corner = DrillLayout::TitleFace;
  const Grab title(place, corner.x - 7, corner.y - 5, 110, 50);
  if (!title.image) return false;
  bool face = false, shadow = false;
  for (int yy = 0; yy < title.image->height && !(face && shadow); ++yy)
    for (int xx = 0; xx < title.image->width; ++xx) {
      const uint32_t rgb = title.Rgb(xx, yy);
      face |= rgb == TitleFace;
      shadow |= rgb == TitleShadow;
    }
  return face && shadow;
}

// Polls the display every half millisecond until the child's window shows
// the drill screen; the time since the child was started, in ms. mapped_ms
// tells when its window was first seen on the screen, drawn or not.
std::optional<double> WaitUntilDrawn(const Child& child, Placement& place, double* mapped_ms = nullptr,
                                     double timeout_ms = 5000) {
  std::optional<Placement> found;
  while (MillisecondsSince(child.started) < timeout_ms) {
    if (!found) {
      found = FindWindowOf(child.pid);
      if (found && mapped_ms) *mapped_ms = MillisecondsSince(child.started);
    }
    if (found && DrillScreenShown(*found)) {
      const double at_ms = MillisecondsSince(child.started);
      place = *found;
      return at_ms;
    }
    if (!StillRunning(child)) return std::nullopt;
    SleepMs(0.5);
  }
  return std::nullopt;
}

// The rows of the box where an answer is echoed, after the question.
Grab EchoRegion(const Placement& place) {
  constexpr Rect box = DrillLayout::QuestionBox;
  return Grab(place, box.left + 2, DrillLayout::AnswerY - 4, box.right - box.left - 4, 40);
}

// The pointer on the window, below the question box.
void Focus(const Placement& place) {
  XWarpPointer(x.display, None, x.root, 0, 0, 0, 0, place.RootX(ScreenWidth / 2), place.RootY(400));
  XSetInputFocus(x.display, place.window, RevertToPointerRoot, CurrentTime);
  XSync(x.display, False);
}

void PressAndRelease(KeySym key) {
  const KeyCode code = XKeysymToKeycode(x.display, key);
  XTestFakeKeyEvent(x.display, code, True, CurrentTime);
  XTestFakeKeyEvent(x.display, code, False, CurrentTime);
  XSync(x.display, False);
}

// Times each key from its press to the first read-back in which the echo
// region differs: digits and Backspaces in turn, so the answer never grows.
std::vector<double> KeyToEchoTimes(const Placement& place, int keys) {
  std::vector<double> times_ms;
  for (int i = 0; i < keys; ++i) {
    const KeySym key = i % 2 == 0 ? XK_1 + (i / 2) % 9 : XK_BackSpace;
    const KeyCode code = XKeysymToKeycode(x.display, key);
    const std::string before = EchoRegion(place).Bytes();
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    XFlush(x.display);
    std::optional<double> seen_ms;
    while (MillisecondsSince(pressed) < 1000) {
      if (EchoRegion(place).Bytes() != before) {
        seen_ms = MillisecondsSince(pressed);
        break;
      }
      SleepMs(0.25);
    }
    XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    XSync(x.display, False);
    if (seen_ms) times_ms.push_back(*seen_ms);
    SleepMs(40);
  }
  return times_ms;
}

// --- the figures --------------------------------------------------------

struct CpuFigure {
  double statPercent = 0;   // utime + stime
  double schedPercent = 0;  // the scheduler's run time
  std::map<std::string, double> threadPercent;
};

// Each process's share of a core over the same seconds.
std::vector<CpuFigure> MeasureCpu(const std::vector<pid_t>& pids, double seconds) {
  std::vector<double> cpuBefore;
  std::vector<std::map<std::string, double>> threadsBefore;
  for (pid_t pid : pids) {
    cpuBefore.push_back(ProcessCpuSeconds(pid));
    threadsBefore.push_back(ThreadRunSeconds(pid));
  }
  const Clock::time_point start = Clock::now();
  SleepMs(seconds * 1000);
  std::vector<CpuFigure> figures;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const double cpuAfter = ProcessCpuSeconds(pids[i]);
    const auto threadsAfter = ThreadRunSeconds(pids[i]);
    const double wall = MillisecondsSince(start) / 1000;
    CpuFigure figure;
    figure.statPercent = 100 * (cpuAfter - cpuBefore[i]) / wall;
    figure.schedPercent = 100 * (Sum(threadsAfter) - Sum(threadsBefore[i])) / wall;
    for (const auto& [name, after] : threadsAfter) {
      const auto before = threadsBefore[i].find(name);
      figure.threadPercent[name] = 100 * (after - (before == threadsBefore[i].end() ? 0 : before->second)) / wall;
    }
    figures.push_back(figure);
  }
  return figures;
}

CpuFigure MeasureCpu(pid_t pid, double seconds) { return MeasureCpu(std::vector<pid_t>{pid}, seconds).front(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Worst(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Of alternating runs: each TALVEK run less the floor's run after it, which
// shares the machine's load of that moment, as the two medians do not.
std::vector<double> PairedGaps(const std::vector<double>& talvek, const std::vector<double>& floor) {
  std::vector<double> gaps;
  for (std::size_t i = 0; i < std::min(talvek.size(), floor.size()); ++i) gaps.push_back(talvek[i] - floor[i]);
  return gaps;
}

// A program and the play directory it starts in. TALVEK's is made once and
// kept, so that every counted start finds its settings and its results log
// there, as every start after a child's first one does.
struct Program {
  std::string name;
  std::vector<std::string> argv;
  std::string config;  // copied into the play directory when not empty
  fs::path playDir = FreshDirectory();

  Child Start(const std::string& audioFile = "/dev/null") const {
    if (!config.empty() && !fs::exists(playDir / "TALVEK.CFG")) fs::copy_file(config, playDir / "TALVEK.CFG");
    return Launch(argv, playDir, audioFile);
  }
};

// --- tones, from SDL's disk audio driver ------------------------------------

// The driver opens its file at each opening of the sound device and writes a
// block of samples at once, then one more after each block's length, as a
// sound device takes them. It writes through stdio, so into a pipe the bytes
// come in pieces of the stdio buffer (4096 bytes, four of the programs'
// blocks), up to a buffer late: when bytes arrive says little about which
// moment they stand for. What is exact is the moment of each opening (the
// pipe's inotify IN_OPEN) and the count of samples since: a device plays from
// its opening, one sample each 1 / rate, so sample n of an opening is heard
// at the opening + n / rate. An opening's bytes are told from the next one's
// by IN_CLOSE_WRITE: the driver has written everything of an opening by the
// time it closes its file, so what the pipe holds then is that opening's.
//
// Two limits, both small where the tones are measured. The opening is taken
// when this thread reads its event, a little after it happened, which makes a
// tone look later, never earlier. The driver paces its blocks with sleeps of
// whole milliseconds, which the programs' 10 ms blocks are, so it keeps the
// rate but for what its sleeps oversleep (a few per cent: its blocks come a
// little later each time). Each tone measured here is heard in the first
// blocks of an opening (the device closed in the silence before, and its
// digit opened it a tenth of a second before its Enter), before that adds up
// to anything; a tone heard further into an opening is reported.
// Checked against strace -f -tt of the floor: the driver's openat of the pipe
// came 0.15 ms before this thread read the event, and its first 4096-byte
// write came 42.6 ms after it, the time this rule gives that write's last
// sample (42.7 ms).
constexpr int AudioRate_hz = 48000;

class ToneListener {
 public:
  explicit ToneListener(const fs::path& dir) : path_(dir / "speaker.fifo") {
    fs::remove(path_);
    if (mkfifo(path_.c_str(), 0600) != 0) Fail("mkfifo failed");
    // Open for reading and writing: never blocks, and the pipe never shows
    // its end while the program closes and opens its sound device again.
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot open the audio pipe");
    // Watched after the open above, so only the program's openings count.
    events_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (events_ < 0 || inotify_add_watch(events_, path_.c_str(), IN_OPEN | IN_CLOSE_WRITE) < 0)
      Fail("cannot watch the audio pipe");
    reader_ = std::thread([this] { Read(); });
  }
  ~ToneListener() {
    stop_ = true;
    reader_.join();
    close(events_);
    close(fd_);
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  ToneListener(const ToneListener&) = delete;
  ToneListener& operator=(const ToneListener&) = delete;

  std::string Path() const { return path_.string(); }

  // The moment of the first opening of the device seen from `since` on,
  // waiting up to `within` for it; none when there was none.
  std::optional<Clock::time_point> OpeningFrom(Clock::time_point since, std::chrono::milliseconds within) {
    const Clock::time_point giveUp = Clock::now() + within;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        for (const Opening& opening : openings_)
          if (opening.at >= since) return opening.at;
      }
      if (Clock::now() >= giveUp) return std::nullopt;
      SleepMs(1);
    }
  }

  // From a moment to the first sound heard after it, in ms; none when no
  // sound came within the samples read so far.
  std::optional<double> FirstSoundAfter(Clock::time_point asked) {
    std::lock_guard lock(mutex_);
    for (const Opening& opening : openings_) {
      for (std::size_t byte = 0; byte + 1 < opening.bytes.size(); byte += 2) {
        int16_t sample;
        std::memcpy(&sample, &opening.bytes[byte], 2);
        if (sample == 0) continue;
        const double heard_ms = std::chrono::duration<double, std::milli>(opening.at - asked).count() +
                                1000.0 * static_cast<double>(byte / 2) / AudioRate_hz;
        if (heard_ms < 0) continue;
        if (byte / 2 > AudioRate_hz / 5)
          std::fprintf(stderr,
                       "bench: a tone heard %.1f s into an opening of the sound device, where the disk driver's "
                       "pace may have drifted from the rate\n",
                       static_cast<double>(byte / 2) / AudioRate_hz);
        return heard_ms;
      }
    }
    return std::nullopt;
  }

  // Each opening so far, one a line: its wall-clock time (to set beside
  // strace -tt), its samples, and its first sound's sample.
  std::string Openings() {
    std::lock_guard lock(mutex_);
    std::string lines;
    for (const Opening& opening : openings_) {
      const auto sinceMidnight = std::chrono::duration_cast<std::chrono::microseconds>(
          opening.wallClock.time_since_epoch() % std::chrono::days(1));
      const long long us = sinceMidnight.count();
      std::size_t firstSound = 0;
      while (firstSound + 1 < opening.bytes.size() && opening.bytes[firstSound] == 0 &&
             opening.bytes[firstSound + 1] == 0)
        firstSound += 2;
      char line[160];
      std::snprintf(line, sizeof line,
                    "  opened at %02lld:%02lld:%02lld.%06lld UTC, %zu samples, the first sound at sample %zu\n",
                    us / 3'600'000'000, us / 60'000'000 % 60, us / 1'000'000 % 60, us % 1'000'000,
                    opening.bytes.size() / 2, firstSound / 2);
      lines += line;
    }
    return lines;
  }

 private:
  struct Opening {
    Clock::time_point at;
    std::chrono::system_clock::time_point wallClock;
    std::vector<char> bytes;
    bool closed = false;  // its IN_CLOSE_WRITE seen: what the pipe holds is the next one's
  };

  // What the pipe holds, to the opening in course (none before the first:
  // nothing is written then).
  void TakeWaiting(std::vector<char>& chunk) {
    for (;;) {
      const ssize_t got = read(fd_, chunk.data(), chunk.size());
      if (got <= 0) return;
      std::lock_guard lock(mutex_);
      if (!openings_.empty())
        openings_.back().bytes.insert(openings_.back().bytes.end(), chunk.begin(), chunk.begin() + got);
    }
  }

  bool LastStillOpen() {
    std::lock_guard lock(mutex_);
    return !openings_.empty() && !openings_.back().closed;
  }

  void Read() {
    std::vector<char> chunk(1 << 16);
    alignas(inotify_event) char events[4096];
    while (!stop_) {
      pollfd ready[2] = {{events_, POLLIN, 0}, {fd_, POLLIN, 0}};
      if (poll(ready, 2, 20) <= 0) continue;
      const Clock::time_point now = Clock::now();
      const auto wallClock = std::chrono::system_clock::now();
      // The events first: the bytes of an opening that closes are all in
      // the pipe by then, and the next opening's come after its event.
      const ssize_t got = read(events_, events, sizeof events);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_CLOSE_WRITE) {
          TakeWaiting(chunk);
          std::lock_guard lock(mutex_);
          if (!openings_.empty()) openings_.back().closed = true;
        }
        if (event->mask & IN_OPEN) {
          if (LastStillOpen()) TakeWaiting(chunk);  // the opening before, its close not seen
          std::lock_guard lock(mutex_);
          openings_.push_back({now, wallClock, {}, false});
        }
      }
      TakeWaiting(chunk);
    }
  }

  fs::path path_;
  int fd_ = -1, events_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Opening> openings_;
  std::thread reader_;
};

struct Figures {
  std::vector<double> start_ms;
  std::vector<double> mapped_ms;  // the window first seen, for the verbose report
  CpuFigure cpuWaiting;           // before any tone
  CpuFigure cpuAfterTone;         // with the sound device open
  CpuFigure serverWaiting;        // under Wine: the prefix's server, over the same wait
  long peakBeforeTone_kB = 0, peakAfterTone_kB = 0;
  long threads = 0, threadsAfterTone = 0;
  std::string gpuLibraries;
  std::vector<double> keyToEcho_ms;
  std::optional<double> firstTone_ms, laterTone_ms;  // key to the tone's first sample
  bool readyBeforeEnter = true;                      // each tone's device opened at its digit, before Enter
  std::string soundOpenings;                         // of the sound device, for the verbose report
};

void Explain(const Child& child, const std::string& what) {
  Fail(what + "; its error output: " + ReadWhole(child.dir / "stderr.txt") +
       " its output: " + ReadWhole(child.dir / "stdout.txt"));
}

// One start-up: from the fork to the first read-back that shows the screen.
double TimeOneStart(const Program& program, std::vector<double>* mapped_ms = nullptr) {
  Child child = program.Start();
  Placement place;
  double mapped = 0;
  const std::optional<double> drawn_ms = WaitUntilDrawn(child, place, &mapped);
  if (mapped_ms) mapped_ms->push_back(mapped);
  if (!drawn_ms) Explain(child, program.name + " did not show its drill screen");
  Stop(child);
  SleepMs(100);
  return *drawn_ms;
}

// The two programs' start-ups in turn, so that a drift of the machine falls
// on both alike; the first of each warms the caches and is not counted.
void MeasureStarts(const Program& talvek, const Program& floor, int runs, Figures& t, Figures& f) {
  TimeOneStart(talvek);
  TimeOneStart(floor);
  for (int run = 0; run < runs; ++run) {
    t.start_ms.push_back(TimeOneStart(talvek, &t.mapped_ms));
    f.start_ms.push_back(TimeOneStart(floor, &f.mapped_ms));
  }
}

// A child's pause between the last digit of an answer and its Enter, at the
// least. The Enter comes half a block before the device's next block (when
// the digit opened the device; of the blocks counted from that opening), so
// that a program that plays a tone with the next block shows half a block
// from the key to its first sample, as it does on average over the moments
// a key can come, and two programs are measured at the same point of their
// blocks.
constexpr auto DigitToEnter = std::chrono::milliseconds(100);
constexpr auto AudioBlock = std::chrono::microseconds(10'000);  // both programs' 480 samples at 48 kHz

// A program waiting at its first screen: its processor time and memory.
// With tones, an answer that sounds one comes next ("0" and, after a child's
// pause, Enter: for TALVEK a wrong answer, for the floor with sound a digit
// that gets its device ready and a key that sounds the tone), then the wait
// after the tone is measured too (the sound device has closed in the silence
// by then), and a second tone, each timed from its Enter to its first
// sample.
void MeasureWaiting(const Program& program, bool tones, const std::vector<KeySym>& toneKeys, double seconds,
                    Figures& figures, pid_t wineServer = -1) {
  std::optional<ToneListener> listener;
  if (tones) listener.emplace(program.playDir);
  Child child = program.Start(listener ? listener->Path() : "/dev/null");
  Placement place;
  if (!WaitUntilDrawn(child, place)) Explain(child, program.name + " did not show its drill screen");
  SleepMs(1000);
  if (wineServer > 0) {
    const std::vector<CpuFigure> both = MeasureCpu({child.pid, wineServer}, seconds);
    figures.cpuWaiting = both[0];
    figures.serverWaiting = both[1];
  } else {
    figures.cpuWaiting = MeasureCpu(child.pid, seconds);
  }
  figures.peakBeforeTone_kB = StatusNumber(child.pid, "VmHWM");
  figures.threads = StatusNumber(child.pid, "Threads");
  figures.gpuLibraries = GpuLibrariesMapped(child.pid);
  if (tones) {
    const auto soundATone = [&]() {
      Focus(place);
      const Clock::time_point digits = Clock::now();
      for (std::size_t i = 0; i + 1 < toneKeys.size(); ++i) PressAndRelease(toneKeys[i]);
      Clock::time_point enterAt = digits + DigitToEnter;
      if (const std::optional<Clock::time_point> opened = listener->OpeningFrom(digits, DigitToEnter / 2))
        enterAt = *opened + DigitToEnter - AudioBlock / 2;
      else
        figures.readyBeforeEnter = false;
      // Asleep to a millisecond before, then on time: a sleep may overrun
      // by more than the phase can stand.
      std::this_thread::sleep_until(enterAt - std::chrono::milliseconds(1));
      while (Clock::now() < enterAt) {
      }
      const KeyCode code = XKeysymToKeycode(x.display, toneKeys.back());
      const Clock::time_point pressed = Clock::now();
      XTestFakeKeyEvent(x.display, code, True, CurrentTime);
      XSync(x.display, False);
      XTestFakeKeyEvent(x.display, code, False, CurrentTime);
      XSync(x.display, False);
      return pressed;
    };
    const Clock::time_point first = soundATone();
    SleepMs(3000);
    figures.firstTone_ms = listener->FirstSoundAfter(first);
    figures.cpuAfterTone = MeasureCpu(child.pid, seconds);
    const Clock::time_point later = soundATone();
    SleepMs(3000);
    figures.laterTone_ms = listener->FirstSoundAfter(later);
    figures.peakAfterTone_kB = StatusNumber(child.pid, "VmHWM");
    figures.threadsAfterTone = StatusNumber(child.pid, "Threads");
    figures.soundOpenings = listener->Openings();
  }
  if (!StillRunning(child)) Explain(child, program.name + " ended while it was measured");
  Stop(child);
}

void MeasureKeys(const Program& program, int keys, Figures& figures) {
  Child child = program.Start();
  Placement place;
  if (!WaitUntilDrawn(child, place)) Explain(child, program.name + " did not show its drill screen");
  SleepMs(500);
  Focus(place);
  SleepMs(200);
  figures.keyToEcho_ms = KeyToEchoTimes(place, keys);
  Stop(child);
  if (static_cast<int>(figures.keyToEcho_ms.size()) < keys)
    std::fprintf(stderr, "bench: %s: %d of %d keys showed no echo within 1 s\n", program.name.c_str(),
                 keys - static_cast<int>(figures.keyToEcho_ms.size()), keys);
}

// --- the text commands, in a pseudo-terminal -------------------------------

struct PtyRun {
  std::optional<double> marker_ms;  // from the start to the marker's last byte read
  std::optional<double> ended_ms;   // from the start to the end of the output, the program ended
  std::size_t bytes = 0;
};

// Runs the command in dir on a pseudo-terminal of 80 x 25 of its own, whose
// output the harness reads as fast as it comes, as a terminal does. With a
// marker it stops the command once the marker has been read; with enters it
// types Enter into the terminal all along, as fast as the command takes it.
PtyRun RunInPty(const std::vector<std::string>& argv, const fs::path& dir, const std::string& marker, bool enters,
                double timeout_ms = 120000) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) Fail("no pseudo-terminal");
  const std::string slaveName = ptsname(master);
  const winsize size{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const Clock::time_point started = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    setsid();
    TakeStopsBack();
    const int slave = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    if (slave < 0 || chdir(dir.c_str()) != 0) _exit(127);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) close(slave);
    setenv("TERM", "xterm", 1);
    setenv("HOME", dir.c_str(), 1);
    // less as it comes, without a user's preprocessor or options.
    for (const char* name : {"LESSOPEN", "LESSCLOSE", "LESS", "LESSHISTFILE"}) unsetenv(name);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  runningChild = pid;
  fcntl(master, F_SETFL, O_NONBLOCK);
  PtyRun run;
  std::vector<char> chunk(1 << 16);
  std::string tail;  // the last bytes read, where the marker is looked for
  const std::string typed(64, '\r');
  while (MillisecondsSince(started) < timeout_ms) {
    pollfd ready{master, static_cast<short>(POLLIN | (enters ? POLLOUT : 0)), 0};
    if (poll(&ready, 1, 100) < 0) continue;
    if (ready.revents & POLLIN) {
      const ssize_t got = read(master, chunk.data(), chunk.size());
      if (got > 0) {
        run.bytes += static_cast<std::size_t>(got);
        if (!marker.empty()) {
          tail.append(chunk.data(), static_cast<std::size_t>(got));
          if (tail.find(marker) != std::string::npos) {
            run.marker_ms = MillisecondsSince(started);
            break;
          }
          if (tail.size() > marker.size()) tail.erase(0, tail.size() - marker.size());
        }
        continue;
      }
      if (got < 0 && errno == EAGAIN) continue;
      run.ended_ms = MillisecondsSince(started);  // EIO: no one holds the terminal any more
      break;
    }
    if (ready.revents & (POLLHUP | POLLERR)) {
      run.ended_ms = MillisecondsSince(started);
      break;
    }
    if (enters && (ready.revents & POLLOUT)) {
      [[maybe_unused]] const ssize_t written = write(master, typed.data(), typed.size());
    }
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  runningChild = -1;
  close(master);
  return run;
}

// The first page: from the start of the command to the prompt below its
// first page. less is given TALVEK's prompt for it (without the dots, which
// less's prompts keep for themselves).
constexpr const char* PagePrompt = "hit enter to continue";

double TimeToFirstPage(const std::vector<std::string>& argv, const fs::path& dir) {
  const PtyRun run = RunInPty(argv, dir, PagePrompt, false, 10000);
  if (!run.marker_ms) Fail(argv[0] + " showed no first page");
  return *run.marker_ms;
}

double TimeToTheEnd(const std::vector<std::string>& argv, const fs::path& dir, bool enters, std::size_t atLeast_bytes) {
  const PtyRun run = RunInPty(argv, dir, "", enters);
  if (!run.ended_ms || run.bytes < atLeast_bytes)
    Fail(argv[0] + " did not reach the end of the log (" + std::to_string(run.bytes) + " bytes shown)");
  return *run.ended_ms;
}

struct TextFigures {
  std::vector<double> helpTalvek_ms, helpLess_ms, logTalvek_ms, logLess_ms;
  std::vector<double> pagingTalvek_ms, pagingCat_ms, pagingFloor_ms;
  std::size_t logBytes = 0;
};

// A results log of about that many megabytes, in the summary lines' form.
std::size_t WriteLargeLog(const fs::path& path, int megabytes) {
  std::string block;
  for (int day = 0; block.size() < (1 << 20); ++day) {
    char line[128];
    std::snprintf(line, sizeof line, "%5d%3d%3d      add:(%d/%d)  sub:(%d/%d)  mul:(%d/%d)  div:(%d/%d)\r\n", 2026,
                  1 + day % 12, 1 + day % 28, day % 20, day % 20 + day % 3, day % 17, day % 17 + 1, day % 13,
                  day % 13 + day % 2, day % 11, day % 11);
    block += line;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string header = "Results for TALVEK\r\n\r\n";
  out << header;
  for (int i = 0; i < megabytes; ++i) out << block;
  return header.size() + block.size() * static_cast<std::size_t>(megabytes);
}

TextFigures MeasureTextCommands(const Options& options) {
  TextFigures figures;
  const fs::path dir = FreshDirectory();
  fs::copy_file(options.config, dir / "TALVEK.CFG");
  fs::copy_file(options.manual, dir / "TALVEK.DOC");
  figures.logBytes = WriteLargeLog(dir / "RESULTS.TXT", options.largeLog_MB);
  const std::string talvek = fs::absolute(options.talvek).string(), less = "/usr/bin/less", cat = "/bin/cat";
  const std::string lessPrompt = std::string("-Ps") + PagePrompt;
  const std::vector<std::string> help{talvek, "HELP"}, lessHelp{less, lessPrompt, "TALVEK.DOC"};
  const std::vector<std::string> log{talvek, "/S"}, lessLog{less, lessPrompt, "RESULTS.TXT"};
  // The first of each warms the caches and is not counted.
  for (int run = -1; run < options.textRuns; ++run) {
    const double a = TimeToFirstPage(help, dir), b = TimeToFirstPage(lessHelp, dir);
    const double c = TimeToFirstPage(log, dir), d = TimeToFirstPage(lessLog, dir);
    if (run < 0) continue;
    figures.helpTalvek_ms.push_back(a);
    figures.helpLess_ms.push_back(b);
    figures.logTalvek_ms.push_back(c);
    figures.logLess_ms.push_back(d);
  }
  // The paging floor writes talvek's pages and reads a line for each, with
  // Enter typed all along as for talvek.
  const std::vector<std::string> pagingFloor{fs::absolute(options.pagingFloor).string(), "RESULTS.TXT"};
  for (int run = 0; run < options.pagingRuns; ++run) {
    figures.pagingTalvek_ms.push_back(TimeToTheEnd(log, dir, true, figures.logBytes));
    figures.pagingCat_ms.push_back(TimeToTheEnd({cat, "RESULTS.TXT"}, dir, false, figures.logBytes));
    if (!options.pagingFloor.empty())
      figures.pagingFloor_ms.push_back(TimeToTheEnd(pagingFloor, dir, true, figures.logBytes));
  }
  std::error_code ignored;
  fs::remove(dir / "RESULTS.TXT", ignored);  // the large log goes at once
  return figures;
}

// --- the table --------------------------------------------------------------

struct Row {
  std::string figure, talvek, floor, ratio, goal, met;
};

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string Ratio(double talvek, double floor) { return floor > 0 ? Format("%.2f", talvek / floor) : "-"; }

Row Measured(const std::string& figure, const char* pattern, double talvek, std::optional<double> floor,
             const std::string& goal, bool met) {
  return Row{
      figure, Format(pattern, talvek), floor ? Format(pattern, *floor) : "-", floor ? Ratio(talvek, *floor) : "-",
      goal,   met ? "yes" : "NO"};
}

constexpr double WaitingGoal = 0.05;  // % of a core

// The rows both tables begin with: start-up (median, slowest, and the median
// of each program's start less the floor's after it) against its goal as a
// share of the floor's, and the processor time of the first question's wait.
// utime+stime counts whole 10 ms ticks, 0.05 % of a core over 20 s: it checks
// the scheduler's figure, which alone can tell the goal.
std::vector<Row> StartAndWaitingRows(const std::string& program, double startGoal, const Figures& t, const Figures& f,
                                     const std::string& runs, const std::string& seconds) {
  const double tStart = Median(t.start_ms), fStart = Median(f.start_ms);
  return {
      Measured("start of process to drill screen drawn, median of " + runs + " alternating", "%.1f ms", tStart, fStart,
               Format("<= %g x floor", startGoal), tStart <= startGoal * fStart),
      Measured("start of process to drill screen drawn, slowest of " + runs, "%.1f ms", Worst(t.start_ms),
               Worst(f.start_ms), "-", true),
      Measured("the same, " + program + " less the floor run after it, median of the " + runs + " pairs", "%+.2f ms",
               Median(PairedGaps(t.start_ms, f.start_ms)), std::nullopt, "-", true),
      Measured("CPU waiting for the first answer, utime+stime over " + seconds + " (10 ms ticks)", "%.3f %%",
               t.cpuWaiting.statPercent, f.cpuWaiting.statPercent, "-", true),
      Measured("CPU waiting for the first answer, the scheduler's run time (ns grain)", "%.3f %%",
               t.cpuWaiting.schedPercent, f.cpuWaiting.schedPercent, "< 0.05 %",
               t.cpuWaiting.schedPercent < WaitingGoal),
  };
}

std::string Duration(double ns) {
  if (ns >= 1e6) return Format("%.2f ms", ns / 1e6);
  if (ns >= 1e3) return Format("%.2f us", ns / 1e3);
  return Format("%.1f ns", ns);
}

double Nanoseconds(double value, const std::string& unit) {
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  return value;
}

// What each Google Benchmark case times, in the table's words.
std::string HotPathName(const std::string& name) {
  if (name == "BM_DrawText_Question") return "hot path: DrawText \"20 x 20 = \"";
  if (name == "BM_MeasureText_Question") return "hot path: MeasureText \"20 x 20 = \"";
  if (name == "BM_LoadFont_Shipped") return "hot path: LoadFont of the generated TALVEK.FNT";
  if (name.rfind("BM_ReadAnswer_PollingPasses", 0) == 0)
    return "hot path: one polling pass of ReadAnswer (scripted keys)";
  if (name == "BM_ClockCheckOfOnePass") return "hot path: clock check of a pass with no key";
  if (name == "BM_DrawScreenRows_DrillScreen") return "hot path: the drill's first picture turned into pixels";
  if (name == "BM_KeepAnswer") return "hot path: one answer's ANSWERS.TXT line kept";
  if (name == "BM_AppendAnswers_ThirtyMinutes") return "close: 30 minutes of answers (7200) appended (wall)";
  if (name == "BM_PresentWhole_1920x1080_DrillScreen")
    return "hot path: a whole present at 1920 x 1080 (bars, picture 1440 x 1080), the drill screen";
  if (name == "BM_PresentWhole_1920x1080_Busy")
    return "hot path: a whole present at 1920 x 1080, a screen of one-pixel runs (edges everywhere)";
  if (name == "BM_PresentEchoRows_1920x1080") return "hot path: the rows of an answer's echo at 1920 x 1080";
  return "hot path: " + name;
}

// The most a hot path may take, in ns, where it has a goal: a whole picture
// of a full HD screen within 2 ms of one core.
std::optional<double> HotPathGoal_ns(const std::string& name) {
  if (name.rfind("BM_PresentWhole_1920x1080", 0) == 0) return 2e6;
  return std::nullopt;
}

// Google Benchmark's CSV: name,iterations,real_time,cpu_time,time_unit,
// bytes_per_second,items_per_second,... The processor time of one call, or
// of one item (a polling pass) when the case counts items.
std::vector<Row> HotPathRows(const std::string& csvPath) {
  std::vector<Row> rows;
  std::istringstream csv(ReadWhole(csvPath));
  bool inTable = false;
  for (std::string line; std::getline(csv, line);) {
    if (line.rfind("name,", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable || line.empty() || line[0] != '"') continue;
    const std::size_t nameEnd = line.find('"', 1);
    const std::string name = line.substr(1, nameEnd - 1);
    std::vector<std::string> cells;
    std::istringstream rest(line.substr(nameEnd + 2));
    for (std::string cell; std::getline(rest, cell, ',');) cells.push_back(cell);
    if (cells.size() < 4) continue;
    const double perCall_ns = Nanoseconds(std::stod(cells[2]), cells[3]);
    std::string shown = Duration(perCall_ns);
    if (cells.size() > 5 && !cells[5].empty()) shown = Duration(1e9 / std::stod(cells[5]));
    // What the close adds for the answers is waited for, the disk's flush
    // included: its wall time, against its goal.
    if (name == "BM_AppendAnswers_ThirtyMinutes") {
      const double wall_ns = Nanoseconds(std::stod(cells[1]), cells[3]);
      rows.push_back(Row{HotPathName(name), Duration(wall_ns), "-", "-", "< 1 ms", wall_ns < 1e6 ? "yes" : "NO"});
      continue;
    }
    const std::optional<double> goal_ns = HotPathGoal_ns(name);
    if (goal_ns)
      rows.push_back(
          Row{HotPathName(name), shown, "-", "-", "< " + Duration(*goal_ns), perCall_ns < *goal_ns ? "yes" : "NO"});
    else
      rows.push_back(Row{HotPathName(name), shown, "-", "-", "-", "-"});
  }
  return rows;
}

void PrintTable(const std::vector<Row>& rows) {
  const Row header{"figure", "TALVEK", "floor", "ratio", "goal", "met?"};
  std::size_t width[6] = {};
  const auto widen = [&](const Row& row) {
    const std::string* cells[6] = {&row.figure, &row.talvek, &row.floor, &row.ratio, &row.goal, &row.met};
    for (int i = 0; i < 6; ++i) width[i] = std::max(width[i], cells[i]->size());
  };
  widen(header);
  for (const Row& row : rows) widen(row);
  const auto print = [&](const Row& row) {
    const std::string* cells[6] = {&row.figure, &row.talvek, &row.floor, &row.ratio, &row.goal, &row.met};
    std::string line = "|";
    for (int i = 0; i < 6; ++i) line += " " + *cells[i] + std::string(width[i] - cells[i]->size(), ' ') + " |";
    std::printf("%s\n", line.c_str());
  };
  print(header);
  std::string rule = "|";
  for (std::size_t w : width) rule += std::string(w + 2, '-') + "|";
  std::printf("%s\n", rule.c_str());
  for (const Row& row : rows) print(row);
}

void PrintThreads(const std::string& program, const std::string& state, const CpuFigure& figure) {
  std::fprintf(stderr, "%s, %s: %.3f %% by utime+stime, %.3f %% by run time; per thread:", program.c_str(),
               state.c_str(), figure.statPercent, figure.schedPercent);
  for (const auto& [name, percent] : figure.threadPercent) std::fprintf(stderr, " [%s] %.3f %%", name.c_str(), percent);
  std::fprintf(stderr, "\n");
}

// --- Windows programs under Wine ---------------------------------------------

// What a program printed, run to its end; none when it failed.
std::optional<std::string> OutputOf(const std::vector<std::string>& argv) {
  int output[2];
  if (pipe(output) != 0) Fail("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    TakeStopsBack();
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(output[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// A Windows program's file: its size as built and stripped of its symbols
// (as the setup file and the zip ship it), and the DLLs its import table
// names.
struct ProgramFile {
  std::uintmax_t bytes = 0, strippedBytes = 0;
  std::vector<std::string> dlls;
};

ProgramFile ReadProgramFile(const Options& options, const fs::path& program) {
  ProgramFile file;
  file.bytes = fs::file_size(program);
  const fs::path stripped = FreshDirectory() / program.filename();
  if (!OutputOf({options.mingwTools + "strip", "-o", stripped.string(), program.string()}))
    Fail("cannot strip a copy of " + program.string());
  file.strippedBytes = fs::file_size(stripped);
  const std::optional<std::string> headers = OutputOf({options.mingwTools + "objdump", "-p", program.string()});
  if (!headers) Fail("cannot read the headers of " + program.string());
  std::istringstream lines(*headers);
  constexpr std::string_view marker = "DLL Name: ";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    std::string name = line.substr(at + marker.size());
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    if (std::find(file.dlls.begin(), file.dlls.end(), name) == file.dlls.end()) file.dlls.push_back(name);
  }
  if (file.dlls.empty()) Fail("no import table read from " + program.string());
  return file;
}

// Whether a DLL comes with Windows itself: the system's libraries and the C
// run-time's (msvcrt, the Universal C Runtime and its api-ms-win-* sets),
// never one the program would have to bring along (the GNU run-times, SDL).
bool WindowsOwnDll(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name.starts_with("api-ms-win-")) return true;
  static constexpr const char* own[] = {
      "kernel32.dll", "kernelbase.dll", "ntdll.dll",    "user32.dll",  "gdi32.dll",   "winmm.dll",
      "msvcrt.dll",   "ucrtbase.dll",   "advapi32.dll", "shell32.dll", "shlwapi.dll", "ole32.dll",
      "oleaut32.dll", "comctl32.dll",   "comdlg32.dll", "imm32.dll",   "version.dll", "shcore.dll",
      "dwmapi.dll",   "uxtheme.dll",    "ws2_32.dll",   "bcrypt.dll",  "crypt32.dll", "userenv.dll"};
  return std::find(std::begin(own), std::end(own), name) != std::end(own);
}

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// The server of the Wine prefix the environment names (WINEPREFIX), as the
// programs the harness starts find it: the wineserver working in the folder
// named after the prefix's device and inode, under the temporary directory
// they are given (Debian's Wine keeps its servers' folders there).
pid_t FindWineServer() {
  const char* prefix = std::getenv("WINEPREFIX");
  struct stat prefixStat {};
  if (!prefix || stat(prefix, &prefixStat) != 0) Fail("under Wine the harness needs WINEPREFIX, a prefix made once");
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(prefixStat.st_dev),
                static_cast<unsigned long long>(prefixStat.st_ino));
  const std::string temporary = fs::temp_directory_path().string();
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    const fs::path cwd = fs::read_symlink(process.path() / "cwd", gone);
    if (gone || cwd.filename() != name || !cwd.string().starts_with(temporary)) continue;
    std::string comm = ReadWhole(process.path() / "comm");
    if (comm.starts_with("wineserver")) found.push_back(std::stoi(pid));
  }
  if (found.size() != 1)
    Fail("found " + std::to_string(found.size()) + " servers of the prefix " + prefix + " (" + name + " under " +
         temporary + "); the run needs its one server running");
  return found.front();
}

// talvek.exe and the Win32 floor (bench/win32_floor.cpp), each started by
// Wine's loader in the prefix the environment names, its server already
// running: the start-up, the processor time while the first question waits
// (the program's process and the server's), the peak memory, and what the
// program's file weighs and needs.
int MeasureUnderWine(const Options& options) {
  const Program talvek{
      "talvek.exe", {options.wine, fs::absolute(options.talvek).string()}, fs::absolute(options.config).string()};
  const Program floor{"Win32 floor", {options.wine, fs::absolute(options.floor).string()}, std::string()};
  Figures t, f;
  if (options.verbose) std::fprintf(stderr, "bench: under Wine, start-up, %d runs each\n", options.startRuns);
  MeasureStarts(talvek, floor, options.startRuns, t, f);
  const pid_t server = FindWineServer();
  if (options.verbose) std::fprintf(stderr, "bench: under Wine, waiting, %.0f s each\n", options.cpuSeconds);
  MeasureWaiting(talvek, false, {}, options.cpuSeconds, t, server);
  MeasureWaiting(floor, false, {}, options.cpuSeconds, f, server);
  XCloseDisplay(x.display);
  const ProgramFile talvekFile = ReadProgramFile(options, options.talvek);
  const ProgramFile floorFile = ReadProgramFile(options, options.floor);

  if (options.verbose) {
    const auto list = [](const char* what, const std::vector<double>& values) {
      std::fprintf(stderr, "%s:", what);
      for (double value : values) std::fprintf(stderr, " %.1f", value);
      std::fprintf(stderr, " ms\n");
    };
    list("talvek.exe start-up", t.start_ms);
    list("Win32 floor start-up", f.start_ms);
    list("talvek.exe window mapped", t.mapped_ms);
    list("Win32 floor window mapped", f.mapped_ms);
    PrintThreads("talvek.exe", "first question", t.cpuWaiting);
    PrintThreads("Win32 floor", "waiting", f.cpuWaiting);
    PrintThreads("Wine server", "while talvek.exe waits", t.serverWaiting);
    PrintThreads("Wine server", "while the floor waits", f.serverWaiting);
  }

  const std::string runs = std::to_string(options.startRuns);
  const std::string seconds = Format("%.0f s", options.cpuSeconds);
  constexpr std::uintmax_t SizeGoal = 2 << 20;  // bytes
  const auto kB = [](std::uintmax_t bytes) { return Format("%.0f kB", static_cast<double>(bytes) / 1024); };
  bool ownDllsOnly = true;
  for (const std::string& dll : talvekFile.dlls) ownDllsOnly &= WindowsOwnDll(dll);
  std::vector<Row> rows = StartAndWaitingRows("talvek.exe", 1.1, t, f, runs, seconds);
  rows.push_back(Measured("the prefix's Wine server over the same wait, the scheduler's run time", "%.3f %%",
                          t.serverWaiting.schedPercent, f.serverWaiting.schedPercent, "-", true));
  rows.push_back(Measured("peak resident memory while waiting (VmHWM)", "%.1f MB", t.peakBeforeTone_kB / 1024.0,
                          f.peakBeforeTone_kB / 1024.0, "-", true));
  rows.push_back(Row{"program file as built", kB(talvekFile.bytes), kB(floorFile.bytes),
                     Ratio(static_cast<double>(talvekFile.bytes), static_cast<double>(floorFile.bytes)), "-", "-"});
  rows.push_back(Row{"program file stripped, as the setup file and the zip ship it", kB(talvekFile.strippedBytes),
                     kB(floorFile.strippedBytes),
                     Ratio(static_cast<double>(talvekFile.strippedBytes), static_cast<double>(floorFile.strippedBytes)),
                     "< 2 MB", talvekFile.strippedBytes < SizeGoal ? "yes" : "NO"});
  rows.push_back(Row{"DLLs in the import table", Listed(talvekFile.dlls), Listed(floorFile.dlls), "-",
                     "Windows' own only", ownDllsOnly ? "yes" : "NO"});
  if (!options.title.empty()) std::printf("%s\n\n", options.title.c_str());
  PrintTable(rows);
  return 0;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("missing value after " + arg);
      return argv[++i];
    };
    if (arg == "--talvek")
      options.talvek = value();
    else if (arg == "--floor")
      options.floor = value();
    else if (arg == "--config")
      options.config = value();
    else if (arg == "--manual")
      options.manual = value();
    else if (arg == "--hot-paths-csv")
      options.hotPathsCsv = value();
    else if (arg == "--title")
      options.title = value();
    else if (arg == "--start-runs")
      options.startRuns = std::stoi(value());
    else if (arg == "--cpu-seconds")
      options.cpuSeconds = std::stod(value());
    else if (arg == "--keys")
      options.keys = std::stoi(value());
    else if (arg == "--text-runs")
      options.textRuns = std::stoi(value());
    else if (arg == "--paging-runs")
      options.pagingRuns = std::stoi(value());
    else if (arg == "--paging-floor")
      options.pagingFloor = value();
    else if (arg == "--large-log-mb")
      options.largeLog_MB = std::stoi(value());
    else if (arg == "--verbose")
      options.verbose = true;
    else if (arg == "--only-start")
      options.onlyStart = true;
    else if (arg == "--only-waiting")
      options.onlyWaiting = true;
    else if (arg == "--wine")
      options.wine = value();
    else if (arg == "--mingw-tools")
      options.mingwTools = value();
    else
      Fail("unknown option " + arg);
  }
  // Under Wine only the drill is measured: no manual.
  if (options.talvek.empty() || options.floor.empty() || options.config.empty() ||
      (options.manual.empty() && options.wine.empty()))
    Fail(
        "usage: talvek_bench --talvek PATH --floor PATH --config TALVEK.CFG --manual TALVEK.DOC "
        "[--hot-paths-csv FILE] [--title TEXT] [--start-runs 51] [--cpu-seconds 20] [--keys 20] [--text-runs 7] "
        "[--paging-runs 3] [--paging-floor PATH] [--large-log-mb 100] [--verbose] [--only-start] "
        "[--only-waiting] [--wine LOADER [--mingw-tools PREFIX]]");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::atexit(CleanUp);
  EndCleanlyOnAStop();
  x.display = XOpenDisplay(nullptr);
  if (!x.display) Fail("no X display (DISPLAY is not set or the server does not answer)");
  int event, error, major, minor;
  if (!XTestQueryExtension(x.display, &event, &error, &major, &minor)) Fail("the X server has no XTest");
  XSetErrorHandler(IgnoreXError);
  x.root = DefaultRootWindow(x.display);
  x.wmPid = XInternAtom(x.display, "_NET_WM_PID", False);
  if (!options.wine.empty()) return MeasureUnderWine(options);

  const Program talvek{"TALVEK", {fs::absolute(options.talvek).string()}, fs::absolute(options.config).string()};
  const Program floor{"floor", {fs::absolute(options.floor).string()}, std::string()};
  const Program soundFloor{"floor with sound", {fs::absolute(options.floor).string(), "--sound"}, std::string()};

  Figures t, f, fs_;
  if (options.verbose) std::fprintf(stderr, "bench: start-up, %d runs each\n", options.startRuns);
  if (!options.onlyWaiting) MeasureStarts(talvek, floor, options.startRuns, t, f);
  if (options.onlyStart) {
    std::printf("start-up to the screen drawn: TALVEK median %.1f ms, floor %.1f ms\n", Median(t.start_ms),
                Median(f.start_ms));
    std::printf("start-up to the window mapped: TALVEK median %.1f ms, floor %.1f ms\n", Median(t.mapped_ms),
                Median(f.mapped_ms));
    std::printf("start-up to the screen drawn, TALVEK less the floor run after it: median %+.2f ms\n",
                Median(PairedGaps(t.start_ms, f.start_ms)));
    return 0;
  }
  if (options.verbose) std::fprintf(stderr, "bench: waiting, %.0f s each\n", options.cpuSeconds);
  MeasureWaiting(talvek, true, {XK_0, XK_Return}, options.cpuSeconds, t);
  MeasureWaiting(floor, false, {}, options.cpuSeconds, f);
  MeasureWaiting(soundFloor, true, {XK_0, XK_Return}, options.cpuSeconds, fs_);
  if (options.verbose && !options.onlyWaiting) std::fprintf(stderr, "bench: %d keys each\n", options.keys);
  if (!options.onlyWaiting) {
    MeasureKeys(talvek, options.keys, t);
    MeasureKeys(floor, options.keys, f);
  }
  XCloseDisplay(x.display);
  if (options.verbose && !options.onlyWaiting)
    std::fprintf(stderr, "bench: text commands, %d runs each\n", options.textRuns);
  const TextFigures text = options.onlyWaiting ? TextFigures{} : MeasureTextCommands(options);

  if (options.verbose) {
    const auto list = [](const char* what, const std::vector<double>& values) {
      if (values.empty()) return;
      std::fprintf(stderr, "%s:", what);
      for (double value : values) std::fprintf(stderr, " %.1f", value);
      std::fprintf(stderr, " ms\n");
    };
    list("TALVEK start-up", t.start_ms);
    list("floor start-up", f.start_ms);
    list("TALVEK window mapped", t.mapped_ms);
    list("floor window mapped", f.mapped_ms);
    list("TALVEK key to echo", t.keyToEcho_ms);
    list("floor key to echo", f.keyToEcho_ms);
    list("talvek HELP to first page", text.helpTalvek_ms);
    list("less TALVEK.DOC to first page", text.helpLess_ms);
    list("talvek /S to first page", text.logTalvek_ms);
    list("less RESULTS.TXT to first page", text.logLess_ms);
    list("talvek /S paged to the end", text.pagingTalvek_ms);
    list("cat RESULTS.TXT", text.pagingCat_ms);
    list("paging floor to the end", text.pagingFloor_ms);
    PrintThreads("TALVEK", "first question", t.cpuWaiting);
    PrintThreads("TALVEK", "after a tone", t.cpuAfterTone);
    PrintThreads("floor", "waiting", f.cpuWaiting);
    PrintThreads("floor with sound", "after a tone", fs_.cpuAfterTone);
    std::fprintf(stderr, "TALVEK's sound device for the two tones:\n%sthe floor's:\n%s", t.soundOpenings.c_str(),
                 fs_.soundOpenings.c_str());
  }

  const std::string runs = std::to_string(options.startRuns);
  const std::string seconds = Format("%.0f s", options.cpuSeconds);
  const std::string keys = std::to_string(options.keys);
  const std::string textRuns = std::to_string(options.textRuns);
  const double tPeak_MB = t.peakBeforeTone_kB / 1024.0, fPeak_MB = f.peakBeforeTone_kB / 1024.0;
  const double tPeakTone_MB = t.peakAfterTone_kB / 1024.0, fPeakTone_MB = fs_.peakAfterTone_kB / 1024.0;
  const double tKey = Median(t.keyToEcho_ms), fKey = Median(f.keyToEcho_ms);
  const double tKeyWorst = Worst(t.keyToEcho_ms), fKeyWorst = Worst(f.keyToEcho_ms);
  const bool allKeysEchoed = static_cast<int>(t.keyToEcho_ms.size()) == options.keys;
  const double helpT = Median(text.helpTalvek_ms), helpL = Median(text.helpLess_ms);
  const double logT = Median(text.logTalvek_ms), logL = Median(text.logLess_ms);
  const double pageT = Median(text.pagingTalvek_ms), pageC = Median(text.pagingCat_ms);
  const std::string logSize = Format("%.0f MB", static_cast<double>(text.logBytes) / (1 << 20));
  constexpr double ReadBackGrain_ms = 0.25;

  constexpr double ToneBehindFloor_ms = 1;
  const auto tone = [&](const char* figure, const std::optional<double>& talvekTone,
                        const std::optional<double>& floorTone) {
    const std::string goal = "<= floor + 1 ms, <= 20 ms";
    if (!talvekTone)
      return Row{figure, "no sound read", floorTone ? Format("%.1f ms", *floorTone) : "-", "-", goal, "NO"};
    return Measured(figure, "%.1f ms", *talvekTone, floorTone, goal,
                    *talvekTone <= 20 && floorTone && *talvekTone <= *floorTone + ToneBehindFloor_ms);
  };

  std::vector<Row> rows = StartAndWaitingRows("TALVEK", 1.05, t, f, runs, seconds);
  rows.insert(rows.end(),
              {
                  Measured("CPU waiting after a tone, utime+stime (10 ms ticks)", "%.3f %%", t.cpuAfterTone.statPercent,
                           fs_.cpuAfterTone.statPercent, "-", true),
                  Measured("CPU waiting after a tone, the scheduler's run time (floor: closes its device alike)",
                           "%.3f %%", t.cpuAfterTone.schedPercent, fs_.cpuAfterTone.schedPercent, "< 0.05 %",
                           t.cpuAfterTone.schedPercent < WaitingGoal),
                  Measured("peak resident memory before a tone (VmHWM)", "%.1f MB", tPeak_MB, fPeak_MB,
                           "<= 1.1 x floor", tPeak_MB <= 1.1 * fPeak_MB),
                  Measured("peak resident memory after tones (floor: with its sound device)", "%.1f MB", tPeakTone_MB,
                           fPeakTone_MB, "<= 1.1 x floor", tPeakTone_MB <= 1.1 * fPeakTone_MB),
                  // The screen is read back every 0.25 ms: "at most the floor's" within that grain.
                  Measured("key pressed (XTest) to its echo on screen, median of " + keys, "%.2f ms", tKey, fKey,
                           "<= floor (+0.25 ms grain), <= 16 ms",
                           allKeysEchoed && tKey <= 16 && tKey <= fKey + ReadBackGrain_ms),
                  Measured("key pressed (XTest) to its echo on screen, worst of " + keys, "%.2f ms", tKeyWorst,
                           fKeyWorst, "<= 16 ms", allKeysEchoed && tKeyWorst <= 16),
                  // Both tones come with the device's next block; the Enter is pressed
                  // half a block before it.
                  tone("Enter to the first tone's first sample (the device opened at the digit)", t.firstTone_ms,
                       fs_.firstTone_ms),
                  tone("Enter to a later tone's first sample (the device opened again at its digit)", t.laterTone_ms,
                       fs_.laterTone_ms),
                  Row{"the sound device open before each Enter, opened at the digit typed " +
                          Format("%.0f ms", static_cast<double>(DigitToEnter.count())) + " before",
                      t.readyBeforeEnter ? "yes" : "no", fs_.readyBeforeEnter ? "yes" : "no", "-", "yes",
                      t.readyBeforeEnter ? "yes" : "NO"},
                  Measured("talvek HELP to its first page (floor: less), median of " + textRuns, "%.2f ms", helpT,
                           helpL, "<= 1.2 x less", helpT <= 1.2 * helpL),
                  Measured("talvek /S to its first page (floor: less), median of " + textRuns, "%.2f ms", logT, logL,
                           "<= 1.2 x less", logT <= 1.2 * logL),
                  Measured("talvek /S paged to the end of a " + logSize + " log (floor: cat), median of " +
                               std::to_string(options.pagingRuns),
                           "%.0f ms", pageT, pageC, "<= 1.2 x cat", pageT <= 1.2 * pageC),
                  Row{"threads during a drill, before / after a tone",
                      std::to_string(t.threads) + " / " + std::to_string(t.threadsAfterTone),
                      std::to_string(f.threads) + " / " + std::to_string(fs_.threadsAfterTone), "-", "-", "-"},
                  Row{"GL / GPU libraries mapped", t.gpuLibraries, f.gpuLibraries, "-", "none",
                      t.gpuLibraries == "none" ? "yes" : "NO"},
              });
  if (!text.pagingFloor_ms.empty()) {
    // What the terminal itself takes for the pages: the least program that
    // writes talvek's pages and reads a line for each, beside cat and beside
    // talvek.
    const double pageF = Median(text.pagingFloor_ms);
    const auto paging = std::find_if(rows.begin(), rows.end(),
                                     [](const Row& row) { return row.figure.starts_with("talvek /S paged"); });
    rows.insert(
        paging + 1,
        {Measured("the same pages written, a line read for each (bench/paging_floor.cpp; floor: cat)", "%.0f ms", pageF,
                  pageC, "-", true),
         Measured("talvek /S paged to the end (floor: that least program)", "%.0f ms", pageT, pageF, "-", true)});
  }
  if (options.onlyWaiting)
    std::erase_if(rows, [](const Row& row) {
      for (const char* kept : {"CPU waiting", "peak resident", "Enter to", "the sound device", "threads"})
        if (row.figure.starts_with(kept)) return false;
      return true;
    });
  if (!options.hotPathsCsv.empty())
    for (Row& row : HotPathRows(options.hotPathsCsv)) rows.push_back(row);
  if (!options.title.empty()) std::printf("%s\n\n", options.title.c_str());
  PrintTable(rows);
  return 0;
}
