#pragma once
// A settings record written out field by field, for tables of cases, and
// printed field by field when a check fails.
#include <array>
#include <cstdint>
#include <ostream>

#include "core/settings.h"

inline void PrintTo(const Settings& record, std::ostream* out) {
  *out << "{count " << record.usageCount << ", kinds " << record.enabled[0] << record.enabled[1] << record.enabled[2]
       << record.enabled[3] << ", " << record.minNumber << " to " << record.maxNumber << ", " << record.durationMinutes
       << " minutes, sound " << record.soundOn << "}";
}

inline Settings Record(uint16_t count, std::array<bool, 4> kinds, int16_t min, int16_t max, int16_t minutes,
                       bool sound) {
  Settings record;
  record.usageCount = count;
  record.enabled = kinds;
  record.minNumber = min;
  record.maxNumber = max;
  record.durationMinutes = minutes;
  record.soundOn = sound;
  return record;
}
