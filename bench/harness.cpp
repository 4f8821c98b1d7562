// Measures TALVEK's drill as a user meets it, from outside the process, beside
// a minimal SDL2 program (the floor) measured in the same run: the time from
// the start of the process to the drill screen on the display, the processor
// time while a drill waits for an answer, the peak resident memory, and the
// time from a key press to its echo on the display. Prints one table.
//
// The display is the X server named by DISPLAY (bench/run.sh starts its own
// Xvfb). Screens are read back with XGetImage on the root window; keys are
// sent with XTest; processor time and memory come from /proc/<pid>/.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  std::string talvek, floor, config, hotPathsCsv;
  int startRuns = 7;
  double cpuSeconds = 20;
  int keys = 20;
  int floorWait_ms = 10;
  bool verbose = false;
  bool onlyStart = false;  // for looking into the start-up alone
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

fs::path FreshDirectory() {
  std::string pattern = (fs::temp_directory_path() / "talvek-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("mkdtemp failed");
  madeDirectories.push_back(pattern);
  return pattern;
}

Child Launch(const std::vector<std::string>& argv, const fs::path& dir) {
  int input[2];
  if (pipe(input) != 0) Fail("pipe failed");
  Child child;
  child.dir = dir;
  child.started = Clock::now();
  child.pid = fork();
  if (child.pid < 0) Fail("fork failed");
  if (child.pid == 0) {
    setpgid(0, 0);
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
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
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

long StatusField_kB(pid_t pid, const std::string& name) {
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

// Where the window shows the 640 x 480 screen: the factor and the corner of
// its picture on the root window (letterboxed in the middle, as TALVEK does).
struct Placement {
  Window window = 0;
  int left = 0, top = 0, factor = 1;
  int RootX(int screenX) const { return left + screenX * factor; }
  int RootY(int screenY) const { return top + screenY * factor; }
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
    if (attributes.width < 640 || attributes.height < 480) continue;
    Placement place;
    place.window = children[i];
    place.factor = std::max(1, std::min(attributes.width / 640, attributes.height / 480));
    place.left = attributes.x + attributes.border_width + (attributes.width - 640 * place.factor) / 2;
    place.top = attributes.y + attributes.border_width + (attributes.height - 480 * place.factor) / 2;
    found = place;
  }
  if (children) XFree(children);
  return found;
}

struct Grab {
  XImage* image = nullptr;
  Grab(const Placement& place, int screenX, int screenY, int width, int height) {
    image = XGetImage(x.display, x.root, place.RootX(screenX), place.RootY(screenY), width * place.factor,
                      height * place.factor, AllPlanes, ZPixmap);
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

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t TitleFace = 0x7D007D;    // drill colour 2: 31, 0, 31 of 63
constexpr uint32_t TitleShadow = 0x7D7D7D;  // drill colour 11: 31, 31, 31 of 63

// The drill screen is drawn: the question box is white at its four corners
// and its middle, and the title shows its face and its shadow.
bool DrillScreenShown(const Placement& place) {
  for (const auto& [px, py] : {std::pair{211, 161}, {429, 161}, {211, 319}, {429, 319}, {320, 200}}) {
    const Grab probe(place, px, py, 1, 1);
    if (!probe.image || probe.Rgb(0, 0) != White) return false;
  }
  const Grab title(place, 270, 45, 110, 50);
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
Grab EchoRegion(const Placement& place) { return Grab(place, 212, 226, 216, 40); }

void Focus(const Placement& place) {
  XWarpPointer(x.display, None, x.root, 0, 0, 0, 0, place.RootX(320), place.RootY(400));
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

CpuFigure MeasureCpu(pid_t pid, double seconds) {
  const double cpuBefore = ProcessCpuSeconds(pid);
  const auto threadsBefore = ThreadRunSeconds(pid);
  const Clock::time_point start = Clock::now();
  SleepMs(seconds * 1000);
  const double cpuAfter = ProcessCpuSeconds(pid);
  const auto threadsAfter = ThreadRunSeconds(pid);
  const double wall = MillisecondsSince(start) / 1000;
  CpuFigure figure;
  figure.statPercent = 100 * (cpuAfter - cpuBefore) / wall;
  figure.schedPercent = 100 * (Sum(threadsAfter) - Sum(threadsBefore)) / wall;
  for (const auto& [name, after] : threadsAfter) {
    const auto before = threadsBefore.find(name);
    figure.threadPercent[name] = 100 * (after - (before == threadsBefore.end() ? 0 : before->second)) / wall;
  }
  return figure;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Worst(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A program and the play directory it starts in. TALVEK's is made once and
// kept, so that every counted start finds its settings and its results log
// there, as every start after a child's first one does.
struct Program {
  std::string name;
  std::vector<std::string> argv;
  std::string config;  // copied into the play directory when not empty
  fs::path playDir = FreshDirectory();

  Child Start() const {
    if (!config.empty() && !fs::exists(playDir / "TALVEK.CFG")) fs::copy_file(config, playDir / "TALVEK.CFG");
    return Launch(argv, playDir);
  }
};

struct Figures {
  std::vector<double> start_ms;
  std::vector<double> mapped_ms;  // the window first seen, for the verbose report
  CpuFigure cpuFirstQuestion, cpuAfterTone;
  bool measuredAfterTone = false;
  long peak_kB = 0;
  long threads = 0;
  std::string gpuLibraries;
  std::vector<double> keyToEcho_ms;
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

void MeasureWaiting(const Program& program, bool answerOnce, double seconds, Figures& figures) {
  Child child = program.Start();
  Placement place;
  if (!WaitUntilDrawn(child, place)) Explain(child, program.name + " did not show its drill screen");
  SleepMs(1000);
  figures.cpuFirstQuestion = MeasureCpu(child.pid, seconds);
  if (answerOnce) {
    // An answer sounds a tone ("correct" or "incorrect"), which opens the
    // sound device; it stays open while the next answer is awaited.
    Focus(place);
    PressAndRelease(XK_0);
    PressAndRelease(XK_Return);
    SleepMs(3000);
    figures.cpuAfterTone = MeasureCpu(child.pid, seconds);
    figures.measuredAfterTone = true;
  }
  if (!StillRunning(child)) Explain(child, program.name + " ended while it was measured");
  figures.peak_kB = StatusField_kB(child.pid, "VmHWM");
  figures.threads = StatusField_kB(child.pid, "Threads");
  figures.gpuLibraries = GpuLibrariesMapped(child.pid);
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
  return "hot path: " + name;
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
    else if (arg == "--hot-paths-csv")
      options.hotPathsCsv = value();
    else if (arg == "--start-runs")
      options.startRuns = std::stoi(value());
    else if (arg == "--cpu-seconds")
      options.cpuSeconds = std::stod(value());
    else if (arg == "--keys")
      options.keys = std::stoi(value());
    else if (arg == "--floor-wait-ms")
      options.floorWait_ms = std::stoi(value());
    else if (arg == "--verbose")
      options.verbose = true;
    else if (arg == "--only-start")
      options.onlyStart = true;
    else
      Fail("unknown option " + arg);
  }
  if (options.talvek.empty() || options.floor.empty() || options.config.empty())
    Fail(
        "usage: talvek_bench --talvek PATH --floor PATH --config TALVEK.CFG [--hot-paths-csv FILE] "
        "[--start-runs 7] [--cpu-seconds 20] [--keys 20] [--floor-wait-ms 10] [--verbose] [--only-start]");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::atexit(CleanUp);
  x.display = XOpenDisplay(nullptr);
  if (!x.display) Fail("no X display (DISPLAY is not set or the server does not answer)");
  int event, error, major, minor;
  if (!XTestQueryExtension(x.display, &event, &error, &major, &minor)) Fail("the X server has no XTest");
  XSetErrorHandler(IgnoreXError);
  x.root = DefaultRootWindow(x.display);
  x.wmPid = XInternAtom(x.display, "_NET_WM_PID", False);

  const Program talvek{"TALVEK", {fs::absolute(options.talvek).string()}, fs::absolute(options.config).string()};
  const Program floor{
      "floor", {fs::absolute(options.floor).string(), std::to_string(options.floorWait_ms)}, std::string()};

  Figures t, f;
  if (options.verbose) std::fprintf(stderr, "bench: start-up, %d runs each\n", options.startRuns);
  MeasureStarts(talvek, floor, options.startRuns, t, f);
  if (options.onlyStart) {
    std::printf("start-up to the screen drawn: TALVEK median %.1f ms, floor %.1f ms\n", Median(t.start_ms),
                Median(f.start_ms));
    std::printf("start-up to the window mapped: TALVEK median %.1f ms, floor %.1f ms\n", Median(t.mapped_ms),
                Median(f.mapped_ms));
    return 0;
  }
  if (options.verbose) std::fprintf(stderr, "bench: waiting, %.0f s each\n", options.cpuSeconds);
  MeasureWaiting(talvek, true, options.cpuSeconds, t);
  MeasureWaiting(floor, false, options.cpuSeconds, f);
  if (options.verbose) std::fprintf(stderr, "bench: %d keys each\n", options.keys);
  MeasureKeys(talvek, options.keys, t);
  MeasureKeys(floor, options.keys, f);
  XCloseDisplay(x.display);

  if (options.verbose) {
    const auto list = [](const char* what, const std::vector<double>& values) {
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
    PrintThreads("TALVEK", "first question", t.cpuFirstQuestion);
    PrintThreads("TALVEK", "after a tone", t.cpuAfterTone);
    PrintThreads("floor", "waiting", f.cpuFirstQuestion);
  }

  const std::string runs = std::to_string(options.startRuns);
  const std::string seconds = Format("%.0f s", options.cpuSeconds);
  const std::string keys = std::to_string(options.keys);
  const double tStart = Median(t.start_ms), fStart = Median(f.start_ms);
  const double tPeak_MB = t.peak_kB / 1024.0, fPeak_MB = f.peak_kB / 1024.0;
  const double tKey = Median(t.keyToEcho_ms), fKey = Median(f.keyToEcho_ms);
  const double tKeyWorst = Worst(t.keyToEcho_ms), fKeyWorst = Worst(f.keyToEcho_ms);
  const bool allKeysEchoed = static_cast<int>(t.keyToEcho_ms.size()) == options.keys;
  const std::string floorWaits = " (floor wakes every " + std::to_string(options.floorWait_ms) + " ms)";

  std::vector<Row> rows{
      Measured("start of process to drill screen drawn, median of " + runs, "%.1f ms", tStart, fStart, "< 40 ms",
               tStart < 40),
      Measured("start of process to drill screen drawn, slowest of " + runs, "%.1f ms", Worst(t.start_ms),
               Worst(f.start_ms), "-", true),
      Measured("CPU waiting for the first answer, utime+stime over " + seconds + floorWaits, "%.3f %%",
               t.cpuFirstQuestion.statPercent, f.cpuFirstQuestion.statPercent, "< 0.2 %",
               t.cpuFirstQuestion.statPercent < 0.2),
      Measured("  the same by the scheduler's run time (ns grain)", "%.3f %%", t.cpuFirstQuestion.schedPercent,
               f.cpuFirstQuestion.schedPercent, "< 0.2 %", t.cpuFirstQuestion.schedPercent < 0.2),
      Measured("CPU waiting after a tone (sound device open), utime+stime", "%.3f %%", t.cpuAfterTone.statPercent,
               f.cpuFirstQuestion.statPercent, "< 0.2 %", t.cpuAfterTone.statPercent < 0.2),
      Measured("  the same by the scheduler's run time (ns grain)", "%.3f %%", t.cpuAfterTone.schedPercent,
               f.cpuFirstQuestion.schedPercent, "< 0.2 %", t.cpuAfterTone.schedPercent < 0.2),
      Measured("peak resident memory during a drill (VmHWM)", "%.1f MB", tPeak_MB, fPeak_MB, "< 15 MB", tPeak_MB < 15),
      Measured("key pressed (XTest) to its echo on screen, median of " + keys, "%.2f ms", tKey, fKey, "<= 16 ms",
               allKeysEchoed && tKey <= 16),
      Measured("key pressed (XTest) to its echo on screen, worst of " + keys, "%.2f ms", tKeyWorst, fKeyWorst,
               "<= 16 ms", allKeysEchoed && tKeyWorst <= 16),
      Row{"threads during a drill", std::to_string(t.threads), std::to_string(f.threads), "-", "-", "-"},
      Row{"GL / GPU libraries mapped", t.gpuLibraries, f.gpuLibraries, "-", "none",
          t.gpuLibraries == "none" ? "yes" : "NO"},
  };
  if (!options.hotPathsCsv.empty())
    for (Row& row : HotPathRows(options.hotPathsCsv)) rows.push_back(row);
  PrintTable(rows);
  return 0;
}
