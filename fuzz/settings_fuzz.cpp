// Any bytes as the settings file TALVEK.CFG: the record decodes exactly by the
// file's rules, whether the bytes are decoded directly or loaded from disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "fake/fake_platform.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t FileBytes = 10;

uint8_t ByteAt(const std::string& bytes, std::size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

// The decoded record against the rules: the count from the first two bytes
// (low byte first; one byte gives the low byte only), then each one-byte field
// from the last byte read at or before its offset, 0 when none was, flags true
// only for the value 1.
void CheckDecodedByTheRules(const std::string& bytes, const Settings& record) {
  uint16_t count = 0;
  if (bytes.size() >= 1) count = ByteAt(bytes, 0);
  if (bytes.size() >= 2) count = static_cast<uint16_t>(count | ByteAt(bytes, 1) << 8);
  FUZZ_CHECK(record.usageCount == count);

  uint8_t buffer = 0;
  uint8_t field[FileBytes] = {};
  for (std::size_t offset = 2; offset < FileBytes; ++offset) {
    if (offset < bytes.size()) buffer = ByteAt(bytes, offset);
    field[offset] = buffer;
  }
  for (std::size_t kind = 0; kind < 4; ++kind) FUZZ_CHECK(record.enabled[kind] == (field[2 + kind] == 1));
  FUZZ_CHECK(record.minNumber == field[6]);
  FUZZ_CHECK(record.maxNumber == field[7]);
  FUZZ_CHECK(record.durationMinutes == field[8]);
  FUZZ_CHECK(record.soundOn == (field[9] == 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Settings record = DecodeSettings(bytes);
  CheckDecodedByTheRules(bytes, record);

  // Bytes after the tenth count for nothing.
  if (size > FileBytes) FUZZ_CHECK(DecodeSettings(bytes.substr(0, FileBytes)) == record);

  // Writing the record gives exactly 10 bytes, which read back as the same
  // record; a flag is written 1 or 0, a number as its low byte.
  const std::string encoded = EncodeSettings(record);
  FUZZ_CHECK(encoded.size() == FileBytes);
  FUZZ_CHECK(DecodeSettings(encoded) == record);
  for (std::size_t offset : {2u, 3u, 4u, 5u, 9u}) FUZZ_CHECK(ByteAt(encoded, offset) <= 1);
  if (size >= FileBytes) {
    FUZZ_CHECK(encoded.substr(0, 2) == bytes.substr(0, 2));
    for (std::size_t offset : {6u, 7u, 8u}) FUZZ_CHECK(encoded[offset] == bytes[offset]);
  }

  // The same bytes on disk load as the same record.
  ResetFakeAndProgramState();
  const std::string path = WriteScratchFile(SettingsFileName, bytes);
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  LoadSettings();
  std::filesystem::current_path(previous);
  FUZZ_CHECK(settings == record);
  return 0;
}
