// DEVELOPMENT SCAFFOLD, removed before the first release: definitions of the
// units still being built, so that the program and the tests link meanwhile.
// Whoever builds a unit deletes its block here in the same change.
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] static void NotBuiltYet(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::abort();
}

// --- core/settings (text program) ---
#include "core/settings.h"
Settings settings;
OperationTally operationTally;
void LoadSettings() { NotBuiltYet("LoadSettings"); }
void SaveSettings() { NotBuiltYet("SaveSettings"); }
std::string EncodeSettings(const Settings&) { NotBuiltYet("EncodeSettings"); }
Settings DecodeSettings(const std::string&) { NotBuiltYet("DecodeSettings"); }
// --- end core/settings ---

// --- core/startup (text program) ---
#include "core/startup.h"
void RunTalvek(const std::vector<std::string>&) { NotBuiltYet("RunTalvek"); }
// --- end core/startup ---

// --- results (text program) ---
#include "results/results_log.h"
void EnsureResultsLog() { NotBuiltYet("EnsureResultsLog"); }
void AppendParameterLine() { NotBuiltYet("AppendParameterLine"); }
void AppendDrillSummary() { NotBuiltYet("AppendDrillSummary"); }
std::string DatePrefix(const ClockStamp&) { NotBuiltYet("DatePrefix"); }
std::string ParameterLine(const ClockStamp&, const Settings&) { NotBuiltYet("ParameterLine"); }
std::string SummaryLine(const ClockStamp&, const Settings&, const OperationTally&) { NotBuiltYet("SummaryLine"); }
// --- end results ---

// --- screens (text program) ---
#include "screens/settings_screen.h"
#include "screens/text_viewer.h"
void RunSettingsScreen() { NotBuiltYet("RunSettingsScreen"); }
char ReadYesNo() { NotBuiltYet("ReadYesNo"); }
int16_t ReadNumberInRange(int16_t, int16_t) { NotBuiltYet("ReadNumberInRange"); }
void ViewTextFile(std::string_view) { NotBuiltYet("ViewTextFile"); }
std::string VisibleText(std::string_view) { NotBuiltYet("VisibleText"); }
// --- end screens ---

// --- drill: clock ---
#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "clock/int_to_text.h"
ClockStamp startStamp;
ClockStamp currentStamp;
Elapsed elapsed;
void MarkStart() { NotBuiltYet("MarkStart"); }
void ElapsedSince() { NotBuiltYet("ElapsedSince"); }
void ReadDateIntoCurrentStamp() { NotBuiltYet("ReadDateIntoCurrentStamp"); }
std::string FormatMinSec(int16_t, int16_t) { NotBuiltYet("FormatMinSec"); }
std::string IntToText(int16_t) { NotBuiltYet("IntToText"); }
// --- end drill: clock ---

// --- graphics ---
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/builtin_font.h"
BitmapFont bitmapFont;
uint8_t FontColour;
int16_t FontSpacing;
void LoadFont(std::string_view) { NotBuiltYet("LoadFont"); }
void DrawText(int16_t, int16_t, std::string_view) { NotBuiltYet("DrawText"); }
int16_t MeasureText(std::string_view) { NotBuiltYet("MeasureText"); }
const PaletteTable DrillPalette{};
PaletteType PaletteMap;
void ApplyPalette(PaletteTable) { NotBuiltYet("ApplyPalette"); }
void OpenDrillScreen() { NotBuiltYet("OpenDrillScreen"); }
const uint8_t* BuiltinGlyph8x8(uint8_t) { NotBuiltYet("BuiltinGlyph8x8"); }
// --- end graphics ---

// --- platform/posix/files (terminal backend) ---
#include "platform/files.h"
bool FileExists(std::string_view) { NotBuiltYet("FileExists"); }
std::string ReadFileStart(std::string_view, std::size_t) { NotBuiltYet("ReadFileStart"); }
bool ReplaceFileWhole(std::string_view, std::string_view) { NotBuiltYet("ReplaceFileWhole"); }
bool CreateFileWhole(std::string_view, std::string_view) { NotBuiltYet("CreateFileWhole"); }
bool AppendWhole(std::string_view, std::string_view) { NotBuiltYet("AppendWhole"); }
bool OpenTextForReading(TextReader&, std::string_view) { NotBuiltYet("OpenTextForReading"); }
bool TextAtEnd(TextReader&) { NotBuiltYet("TextAtEnd"); }
std::string ReadTextLine(TextReader&, std::size_t) { NotBuiltYet("ReadTextLine"); }
void CloseText(TextReader&) { NotBuiltYet("CloseText"); }
void OpenByteFile(ByteFile&, std::string_view) { NotBuiltYet("OpenByteFile"); }
std::size_t BlockRead(ByteFile&, void*, std::size_t) { NotBuiltYet("BlockRead"); }
void BlockReadExact(ByteFile&, void*, std::size_t) { NotBuiltYet("BlockReadExact"); }
void CloseByteFile(ByteFile&) { NotBuiltYet("CloseByteFile"); }
int IOResult() { NotBuiltYet("IOResult"); }
// --- end platform/posix/files ---
