// Google Benchmark cases for the drill's hot paths: the program's own code,
// linked with the test platform (an in-memory screen and a scripted clock and
// keyboard), so they time the drawing, measuring, loading and polling
// themselves and not a window or a device.
//
// Every case also checks its result; the program ends with 1 when one was
// wrong, so a single run (--benchmark_min_time=0) serves as a check.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "fake/fake_platform.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/shared/indexed_screen.h"
#include "platform/shared/scaling.h"
#include "results/answers_log.h"

namespace {

// Loaded from the current directory, as a drill started there loads it; main
// moves into the directory that holds the generated font.
constexpr const char* FontDirectory = TALVEK_FONT_DIR;
const std::string FontPath = "TALVEK.FNT";
constexpr const char* Question = "20 x 20 = ";
constexpr int16_t QuestionX = 270, QuestionY = 230;
constexpr int64_t TenOClock_ms = 10LL * 60 * 60 * 1000;

bool failed = false;

void Fail(benchmark::State& state, const std::string& why) {
  failed = true;
  state.SkipWithError(why.c_str());
}

// A fresh run with the shipped font loaded and the screen open.
void OpenScreenWithFont() {
  ResetFakeAndProgramState();
  LoadFont(FontPath);
  InitGraph(VGA, VGAHi, "");
}

int InkPixels(int colour) {
  int count = 0;
  for (const uint8_t pixel : TheScreen().pixels) count += pixel == colour;
  return count;
}

void BM_DrawText_Question(benchmark::State& state) {
  OpenScreenWithFont();
  FontColour = 4;
  for (auto _ : state) DrawText(QuestionX, QuestionY, Question);
  if (InkPixels(4) == 0) Fail(state, "the question drew no ink");
}
BENCHMARK(BM_DrawText_Question);

void BM_MeasureText_Question(benchmark::State& state) {
  OpenScreenWithFont();
  int16_t width = 0;
  for (auto _ : state) {
    width = MeasureText(Question);
    benchmark::DoNotOptimize(width);
  }
  if (width <= 0) Fail(state, "the question measured " + std::to_string(width) + " pixels");
}
BENCHMARK(BM_MeasureText_Question);

void BM_LoadFont_Shipped(benchmark::State& state) {
  ResetFakeAndProgramState();
  for (auto _ : state) LoadFont(FontPath);
  if (bitmapFont.height == 0 || bitmapFont.advance['0' - FirstFontCode] == 0)
    Fail(state, "the shipped font loaded without glyphs");
}
BENCHMARK(BM_LoadFont_Shipped);

// The drill's first screen turned into a window's pixels at factor 1, as the
// window does before its first picture: mostly runs of one colour.
void BM_DrawScreenRows_DrillScreen(benchmark::State& state) {
  ResetFakeAndProgramState();
  OpenDrillScreen();
  uint32_t colours[16];
  for (uint32_t i = 0; i < 16; ++i) colours[i] = 0x111111u * i;
  std::vector<uint32_t> pixels(ScreenWidth * ScreenHeight);
  const scaling::PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), ScreenWidth, ScreenHeight,
                                    ScreenWidth * 4};
  scaling::Scaler scaler = scaling::ScalerFor(ScreenWidth, ScreenHeight);
  const auto& indexes = TheScreen().pixels;
  for (auto _ : state) {
    scaling::DrawScreenRows(indexes.data(), colours, target, scaler, 0, ScreenHeight - 1);
    benchmark::ClobberMemory();
  }
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != colours[indexes[i] & 15]) return Fail(state, "pixel " + std::to_string(i) + " is wrong");
}
BENCHMARK(BM_DrawScreenRows_DrillScreen);

// A screen of one-pixel runs of every colour, different in every row: every
// column and line of the picture that blends, blends two colours.
void DrawBusyScreen() {
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) PixelAt(TheScreen(), x, y) = static_cast<uint8_t>((x * 7 + y * 3) % 16);
}

// One whole present in a 1920 x 1080 full screen, as after a resize or
// Alt+Enter: the bars, then the picture at 1440 x 1080 (2.25 times the
// screen: enlarged 3 times, smoothed to three quarters). The window pixels
// that blend nothing are checked against the indexed screen, the others
// against the two colours they blend.
void PresentWholeAt1920x1080(benchmark::State& state, bool busy) {
  ResetFakeAndProgramState();
  OpenDrillScreen();
  if (busy) DrawBusyScreen();
  uint32_t colours[16];
  for (uint32_t i = 0; i < 16; ++i) colours[i] = 0x0F0F0Fu * i + 0x010203u;
  constexpr int Width = 1920, Height = 1080;
  std::vector<uint32_t> pixels(Width * Height);
  const scaling::PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), Width, Height, Width * 4};
  scaling::Scaler scaler = scaling::ScalerFor(Width, Height);
  const auto& indexes = TheScreen().pixels;
  for (auto _ : state) {
    scaling::FillBars(target, scaler, colours[0]);
    scaling::DrawScreenRows(indexes.data(), colours, target, scaler, 0, ScreenHeight - 1);
    benchmark::ClobberMemory();
  }
  if (scaler.place != scaling::Placement{240, 0, 1440, 1080}) return Fail(state, "the picture is not 1440 x 1080");
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const uint32_t shown = pixels[static_cast<std::size_t>(y * Width + x)];
      if (x < 240 || x >= 240 + 1440) {
        if (shown != colours[0]) return Fail(state, "the bar is drawn over at " + std::to_string(x));
        continue;
      }
      const scaling::Sample column = scaler.columns[static_cast<std::size_t>(x - 240)];
      const scaling::Sample line = scaler.lines[static_cast<std::size_t>(y)];
      const auto colourAt = [&](int sx, int sy) { return colours[PixelAt(TheScreen(), sx, sy) & 15]; };
      uint32_t expected;
      if (column.weight == 0 && line.weight == 0) {
        expected = colourAt(column.source, line.source);
      } else {
        const auto across = [&](int sy) {
          return column.weight == 0
                     ? colourAt(column.source, sy)
                     : scaling::Blend(colourAt(column.source, sy), colourAt(column.source + 1, sy), column.weight);
        };
        expected = line.weight == 0 ? across(line.source)
                                    : scaling::Blend(across(line.source), across(line.source + 1), line.weight);
      }
      if (shown != expected)
        return Fail(state, "window pixel " + std::to_string(x) + "," + std::to_string(y) + " is wrong");
    }
}
void BM_PresentWhole_1920x1080_DrillScreen(benchmark::State& state) { PresentWholeAt1920x1080(state, false); }
void BM_PresentWhole_1920x1080_Busy(benchmark::State& state) { PresentWholeAt1920x1080(state, true); }
BENCHMARK(BM_PresentWhole_1920x1080_DrillScreen);
BENCHMARK(BM_PresentWhole_1920x1080_Busy);

// What an echoed digit costs in that full screen: the rows of the answer's
// height, drawn again.
void BM_PresentEchoRows_1920x1080(benchmark::State& state) {
  ResetFakeAndProgramState();
  OpenDrillScreen();
  uint32_t colours[16];
  for (uint32_t i = 0; i < 16; ++i) colours[i] = 0x0F0F0Fu * i + 0x010203u;
  constexpr int Width = 1920, Height = 1080;
  std::vector<uint32_t> pixels(Width * Height);
  const scaling::PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), Width, Height, Width * 4};
  scaling::Scaler scaler = scaling::ScalerFor(Width, Height);
  const auto& indexes = TheScreen().pixels;
  constexpr int FirstRow = 228, LastRow = 262;  // the question's text, a little more
  for (auto _ : state) {
    scaling::DrawScreenRows(indexes.data(), colours, target, scaler, FirstRow, LastRow);
    benchmark::ClobberMemory();
  }
  const scaling::RowSpan lines = scaling::SurfaceRowsOf(scaler, FirstRow, LastRow);
  const uint32_t white = colours[15];
  if (lines.count < 35 * 2 || pixels[static_cast<std::size_t>((lines.first + 2) * Width + 960)] != white)
    Fail(state, "the rows of the answer were not drawn");
}
BENCHMARK(BM_PresentEchoRows_1920x1080);

// Passes of ReadAnswer's polling loop, counted exactly: ignoredKeys keys that
// mean nothing to the answer ('a'), one a millisecond, then "1" and Enter.
// Each ignored key costs two passes: one that finds no key waiting (the
// clock check, the key test and the platform's wait, which here returns at
// the key's time) and one that reads and ignores it. The clock stays within
// its first second, so no pass redraws it. 2 x ignoredKeys + 3 passes in all;
// the items column counts passes.
void BM_ReadAnswer_PollingPasses(benchmark::State& state) {
  const int ignoredKeys = static_cast<int>(state.range(0));
  OpenScreenWithFont();
  drillState.questionText = Question;
  drillState.questionColour = 4;
  int32_t answer = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fake().keys.clear();
    Fake().nowMs = TenOClock_ms;
    MarkStart();
    ResetClockDisplay();
    for (int key = 1; key <= ignoredKeys; ++key) PressKeysAt(TenOClock_ms + key, "a");
    PressKeysAt(TenOClock_ms + ignoredKeys + 1, "1\r");
    state.ResumeTiming();
    answer = ReadAnswer();
  }
  state.SetItemsProcessed(state.iterations() * (2 * ignoredKeys + 3));
  if (answer != 1 || clockDisplay.lastDrawn != "00:00")
    Fail(state, "ReadAnswer gave " + std::to_string(answer) + " with the clock at " + clockDisplay.lastDrawn);
}
BENCHMARK(BM_ReadAnswer_PollingPasses)->Arg(500);

// What a pass with no key waiting costs of the program's own code, apart from
// the key test and the wait: the clock reading, its MM:SS text and the
// comparison with the text on screen.
void BM_ClockCheckOfOnePass(benchmark::State& state) {
  OpenScreenWithFont();
  Fake().nowMs = TenOClock_ms;
  MarkStart();
  ResetClockDisplay();
  bool changed = true;
  for (auto _ : state) {
    ElapsedSince();
    clockDisplay.lastComputed = FormatMinSec(elapsed.minutes, elapsed.seconds);
    changed = clockDisplay.lastComputed != clockDisplay.lastDrawn;
    benchmark::DoNotOptimize(changed);
  }
  if (changed) Fail(state, "the clock text changed at the start stamp: " + clockDisplay.lastComputed);
}
BENCHMARK(BM_ClockCheckOfOnePass);

// A drill of thirty minutes at the fastest pace the drill allows (four
// answers a second: each right answer's tone takes a quarter of one), as the
// close finds the store.
constexpr std::size_t ThirtyMinutesOfAnswers = 30 * 60 * 4;

void FillTheStoreForThirtyMinutes() {
  ResetFakeAndProgramState();
  answerStore.kept = true;
  for (std::size_t n = 0; n < ThirtyMinutesOfAnswers; ++n) {
    AnswerRecord answer;
    const auto second = static_cast<uint16_t>(n / 4);
    answer.shown = {2027,
                    1,
                    3,
                    0,
                    14,
                    static_cast<uint16_t>(second / 60 % 60),
                    static_cast<uint16_t>(second % 60),
                    static_cast<uint16_t>(n % 4 * 25)};
    answer.taken_hundredths = 25;
    answer.first = static_cast<int32_t>(n % 20 + 1);
    answer.second = static_cast<int32_t>(n % 7 + 1);
    answer.typed = answer.first * answer.second;
    answer.kind = Operation::Multiplication;
    answer.right = n % 5 != 0;
    answer.tryNumber = 1;
    KeepAnswer(answer);
  }
}

// One answer's line made into the store, as each answer is given; the store
// is emptied off the clock when it is full.
void BM_KeepAnswer(benchmark::State& state) {
  ResetFakeAndProgramState();
  answerStore.kept = true;
  AnswerRecord answer;
  answer.shown = {2027, 1, 3, 0, 14, 5, 7, 25};
  answer.taken_hundredths = 342;
  answer.first = 7;
  answer.second = 8;
  answer.typed = 56;
  answer.kind = Operation::Multiplication;
  answer.right = true;
  for (auto _ : state) {
    KeepAnswer(answer);
    if (answerStore.answers == AnswerStoreCapacity) {
      state.PauseTiming();
      StartAnswerStore();
      answerStore.kept = true;
      state.ResumeTiming();
    }
  }
  const std::string line = "2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 1\r\n";
  if (answerStore.lines.compare(0, line.size(), line) != 0)
    Fail(state, "the store began " + answerStore.lines.substr(0, line.size()));
}
BENCHMARK(BM_KeepAnswer);

// What the close adds: the lines of the answers appended to ANSWERS.TXT in
// one write and flushed to the disk. The file is emptied between
// iterations, off the clock.
void BM_AppendAnswers_ThirtyMinutes(benchmark::State& state) {
  FillTheStoreForThirtyMinutes();
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "talvek_bench_ANSWERS.TXT";
  WriteFileBytes(file, "");
  bool written = true;
  for (auto _ : state) {
    written = AppendWhole(file.string(), answerStore.lines) && written;
    state.PauseTiming();
    std::filesystem::resize_file(file, 0);
    state.ResumeTiming();
  }
  std::filesystem::remove(file);
  if (!written || answerStore.answers != ThirtyMinutesOfAnswers) Fail(state, "the answers could not be appended");
}
BENCHMARK(BM_AppendAnswers_ThirtyMinutes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::filesystem::current_path(FontDirectory);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (failed) std::fprintf(stderr, "talvek_hot_paths: a case gave a wrong result\n");
  return failed ? 1 : 0;
}
