/*
 * Checks how the settings record turns into its ten-byte file form and back: a two-byte count with
 * the low byte first, four kind flags, minimum, maximum, minutes and the sound flag. The first
 * tests work on byte strings alone. The later ones go through the shared settings record and
 * TALVEK.CFG in the current directory, so they reset the program's state first, and they cover
 * files that are missing, too long or impossible to write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/settings.h"
#include "fake/fake_platform.h"
#include "settings_record.h"

namespace {

using namespace std::string_literals;

struct DecodeCase {
  const char* what;
  // Filled from s literals, which keep their full length. Through a plain char pointer, bytes that
  // begin with a zero would arrive as an empty string.
  std::string bytes;
  Settings expected;
};

class DecodeSettingsTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSettingsTest, DecodesAsTheFileRulesSay) {
  EXPECT_EQ(DecodeSettings(GetParam().bytes), GetParam().expected);
}

// In a file cut short after the count, the last byte present stands for each one after it. The
// five bytes 03 00 00 00 01 give count 3, two kinds off, then 1 for the other two kinds, the three
// numbers and the sound. The count itself is not continued this way: C8 alone is 200, not 0xC8C8,
// and a file of one or two bytes leaves the rest zero. A flag is true only for the byte 1.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeSettingsTest,
    testing::Values(DecodeCase{"the example file", "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s,
                               Record(7, {true, false, true, false}, 2, 12, 5, true)},
                    DecodeCase{"a two-byte count", "\x34\x12\x01\x01\x01\x01\x0A\x14\x1E\x00"s,
                               Record(0x1234, {true, true, true, true}, 10, 20, 30, false)},
                    DecodeCase{"flag bytes other than 1 are false", "\x00\x00\x02\xFF\x01\x00\x01\x01\x01\x02"s,
                               Record(0, {false, false, true, false}, 1, 1, 1, false)},
                    DecodeCase{"numbers are bytes 0 to 255", "\x00\x00\x01\x00\x00\x00\xC8\xFF\x00\x01"s,
                               Record(0, {true, false, false, false}, 200, 255, 0, true)},
                    DecodeCase{"bytes after the tenth are ignored",
                               "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01\x01\x01\x01"s,
                               Record(7, {true, false, true, false}, 2, 12, 5, true)},
                    DecodeCase{"five bytes: the rest from the byte at offset 4", "\x03\x00\x00\x00\x01"s,
                               Record(3, {false, false, true, true}, 1, 1, 1, true)},
                    DecodeCase{"five bytes ending in 0", "\x03\x00\x01\x01\x00"s,
                               Record(3, {true, true, false, false}, 0, 0, 0, false)},
                    DecodeCase{"eight bytes: minutes and sound from the maximum", "\x00\x00\x01\x00\x00\x00\x02\x01"s,
                               Record(0, {true, false, false, false}, 2, 1, 1, true)},
                    DecodeCase{"one byte is the low byte of the count", "\xC8"s, Record(200, {}, 0, 0, 0, false)},
                    DecodeCase{"two bytes: the count alone", "\x01\x01"s, Record(257, {}, 0, 0, 0, false)},
                    DecodeCase{"an empty file", ""s, Record(0, {}, 0, 0, 0, false)}));

TEST(EncodeSettings, WritesTheTenBytesInFileOrder) {
  EXPECT_EQ(EncodeSettings(Record(7, {true, false, true, false}, 2, 12, 5, true)),
            "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s);
  // 65535 is the largest count the two bytes can hold.
  EXPECT_EQ(EncodeSettings(Record(65535, {false, true, false, true}, 1, 20, 30, false)),
            "\xFF\xFF\x00\x01\x00\x01\x01\x14\x1E\x00"s);
}

TEST(EncodeSettings, NumbersBeyondAByteKeepTheirLowByte) {
  // 300 is 0x12C and keeps 2C, -1 becomes FF and 256 becomes 00, so reading these bytes back would
  // give 44, 255 and 0.
  EXPECT_EQ(EncodeSettings(Record(0, {}, 300, -1, 256, false)), "\x00\x00\x00\x00\x00\x00\x2C\xFF\x00\x00"s);
}

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override { ResetFakeAndProgramState(); }
  TempDirectory directory;
};

TEST_F(SettingsFile, LoadReadsTheFileOfTheCurrentDirectory) {
  WriteFileBytes("TALVEK.CFG", "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s);
  LoadSettings();
  EXPECT_EQ(settings, Record(7, {true, false, true, false}, 2, 12, 5, true));
}

TEST_F(SettingsFile, AMissingFileLoadsAsZerosWhateverTheRecordHeldBefore) {
  // Each field starts out different from zero or false, so one that loading failed to reset would
  // show.
  settings = Record(9, {true, true, true, true}, 3, 4, 5, true);
  LoadSettings();
  EXPECT_EQ(settings, Record(0, {}, 0, 0, 0, false));
}

TEST_F(SettingsFile, SaveWritesExactlyTenBytes) {
  settings = Record(7, {true, false, true, false}, 2, 12, 5, true);
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s);
}

TEST_F(SettingsFile, ALongFileWithOddFlagsIsCutAndCleanedAtTheNextSave) {
  // Thirteen bytes, with flag bytes 02 and FF. Both load as false, and since the record holds
  // plain bools they are written back as 00; the three bytes past the tenth are gone after the
  // save.
  WriteFileBytes("TALVEK.CFG", "\x05\x00\x02\xFF\x01\x00\x01\x0A\x03\x01\xAA\xBB\xCC"s);
  LoadSettings();
  SaveSettings();
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x05\x00\x00\x00\x01\x00\x01\x0A\x03\x01"s);
}

TEST_F(SettingsFile, AReadOnlySettingsFileIsLeftAsItIs) {
  const std::string old_bytes = "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s;
  WriteFileBytes("TALVEK.CFG", old_bytes);
  ASSERT_EQ(chmod("TALVEK.CFG", 0444), 0);
  // Differs from the stored settings in count, numbers and sound, so a write that reached the file
  // would show.
  settings = Record(8, {false, true, false, false}, 1, 2, 3, false);
  EXPECT_FALSE(SaveSettings());
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), old_bytes);
}

TEST_F(SettingsFile, ASaveIntoAnUnwritableDirectoryChangesNothingAndTheProgramGoesOn) {
  std::filesystem::create_directory("TALVEK.CFG");  // a directory where the file should be
  // Nonzero values, so the zeros expected after loading show that a directory under the file's
  // name loads like a missing file.
  settings = Record(1, {true, false, false, false}, 1, 2, 3, false);
  SaveSettings();
  EXPECT_TRUE(std::filesystem::is_directory("TALVEK.CFG"));
  LoadSettings();
  EXPECT_EQ(settings, Record(0, {}, 0, 0, 0, false));
}

}  // namespace
