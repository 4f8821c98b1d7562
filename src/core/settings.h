#pragma once
// Everything the user chooses about a drill, with the count of drills
// completed, and its 10-byte file TALVEK.CFG.
#include <array>
#include <cstdint>
#include <string>

#include "core/operation.h"

struct Settings {
  uint16_t usageCount = 0;
  std::array<bool, KindCount> enabled{};  // indexed by KindIndex
  int16_t minNumber = 0;
  int16_t maxNumber = 0;
  int16_t durationMinutes = 0;
  bool soundOn = false;
  bool operator==(const Settings&) const = default;
};

extern Settings settings;

inline constexpr const char* SettingsFileName = "TALVEK.CFG";

// At least one kind of question is enabled.
bool AnyKindEnabled(const Settings& record);

void LoadSettings();
// True when the file holds the record now; false leaves it as it was.
bool SaveSettings();

// The 10 bytes of the file, and the record they decode to (short and damaged
// files included). Used by LoadSettings and SaveSettings.
std::string EncodeSettings(const Settings& record);
Settings DecodeSettings(const std::string& bytes);
