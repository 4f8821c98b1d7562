#pragma once
// A settings record written out field by field, for tables of cases.
#include <array>
#include <cstdint>

#include "core/settings.h"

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
