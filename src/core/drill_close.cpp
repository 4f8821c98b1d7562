// The end of a finished drill and of the program: text mode again, the drill
// counted and saved, the closing tune, the summary line.
#include "core/drill_close.h"

#include "core/settings.h"
#include "platform/exit.h"
#include "platform/graph.h"
#include "platform/sound.h"
#include "results/answers_log.h"
#include "results/results_log.h"

namespace {

// Three notes rising an octave each, with no gap between them.
constexpr int ClosingTune_hz[] = {220, 440, 880};
constexpr int ClosingNote_ms = 300;

}  // namespace

// The count, the answers, the summary line in the log and on the console are
// one step: a stop from outside that comes meanwhile cuts the tune short, and
// ends the program only once the answers and the summary line are written.
void CloseDrill(const ClockStamp& lastCheck) {
  CloseGraph();
  HoldStops();
  ++settings.usageCount;  // 16-bit: 65535 wraps to 0
  SaveSettings();         // a count that cannot be saved is lost; the summary line still follows
  if (settings.soundOn) {
    for (const int tone_hz : ClosingTune_hz) {
      if (StopIsWaiting()) break;
      Sound(tone_hz);
      Delay(ClosingNote_ms);
    }
    NoSound();
  }
  AppendAnswers();
  AppendDrillSummary(lastCheck);
  ReleaseStops();
  ExitProgram(0);
}
