// The settings record and its 10-byte file TALVEK.CFG.
#include "core/settings.h"

#include <cstddef>

#include "platform/files.h"

Settings settings;

namespace {
// The usage count (two bytes), a flag per kind, then minimum, maximum,
// minutes and sound (a byte each): a kind more or less would change the file.
constexpr std::size_t SettingsFileBytes = 10;
constexpr std::size_t UsageCountBytes = 2;
constexpr std::size_t FieldBytesAfterTheKinds = 4;
static_assert(UsageCountBytes + KindCount + FieldBytesAfterTheKinds == SettingsFileBytes,
              "the settings file holds one flag byte per kind of question");

uint8_t LowByte(int value) { return static_cast<uint8_t>(value & 0xFF); }
char FlagByte(bool flag) { return flag ? 1 : 0; }
}  // namespace

std::string EncodeSettings(const Settings& record) {
  std::string bytes;
  bytes += static_cast<char>(LowByte(record.usageCount));
  bytes += static_cast<char>(LowByte(record.usageCount >> 8));
  for (const Operation kind : AllOperations) bytes += FlagByte(record.enabled[KindIndex(kind)]);
  bytes += static_cast<char>(LowByte(record.minNumber));
  bytes += static_cast<char>(LowByte(record.maxNumber));
  bytes += static_cast<char>(LowByte(record.durationMinutes));
  bytes += FlagByte(record.soundOn);
  return bytes;
}

// The count is read straight from the first two bytes (one byte gives only the
// low byte). The eight one-byte fields then pass one after another through a
// single buffer: where the file has ended, a field decodes from whatever the
// buffer last held, 0 when nothing was read into it.
Settings DecodeSettings(const std::string& bytes) {
  Settings record;
  if (bytes.size() >= 1) record.usageCount = static_cast<uint8_t>(bytes[0]);
  if (bytes.size() >= 2) record.usageCount |= static_cast<uint16_t>(static_cast<uint8_t>(bytes[1]) << 8);

  uint8_t buffer = 0;
  std::size_t offset = 2;
  auto nextByte = [&]() {
    if (offset < bytes.size()) buffer = static_cast<uint8_t>(bytes[offset]);
    ++offset;
    return buffer;
  };
  for (const Operation kind : AllOperations) record.enabled[KindIndex(kind)] = nextByte() == 1;
  record.minNumber = nextByte();
  record.maxNumber = nextByte();
  record.durationMinutes = nextByte();
  record.soundOn = nextByte() == 1;
  return record;
}

bool AnyKindEnabled(const Settings& record) {
  for (const bool enabled : record.enabled)
    if (enabled) return true;
  return false;
}

void LoadSettings() { settings = DecodeSettings(ReadFileStart(SettingsFileName, SettingsFileBytes)); }

bool SaveSettings() { return ReplaceFileWhole(SettingsFileName, EncodeSettings(settings)); }
