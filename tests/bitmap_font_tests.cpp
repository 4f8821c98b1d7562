// Reading the font file: what is kept of it, where every field lies, and how
// a missing or damaged file stops the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "graphics/bitmap_font.h"

namespace {

// The bitmaps begin right after the header with that of code 0, so the bitmap of code c lies at
// HeaderBytes + c * GlyphBytes.
constexpr std::size_t HeaderBytes = 258;  // width byte, height, 256 advances

// The cast back to a byte makes the subtraction wrap: 16 - 160 = -144 becomes a cell width of 112.
// Rows are rounded up to whole bytes, so width 8 takes one byte a row and width 9 takes two.
std::size_t GlyphBytes(uint8_t widthByte, uint8_t height) {
  const int cellWidth = static_cast<uint8_t>(widthByte - 160);
  return std::size_t{height} * static_cast<std::size_t>((cellWidth + 7) / 8);
}

// A font file whose every advance and every bitmap byte tells where it came
// from, so that a byte taken from the wrong offset shows.
std::string FontBytes(uint8_t widthByte, uint8_t height) {
  std::string bytes;
  bytes += static_cast<char>(widthByte);
  bytes += static_cast<char>(height);
  // Seven is odd, so the 256 advances are all different modulo 256 and an advance read from a
  // wrong offset cannot match by chance. Code 48 gives 339, stored as 83.
  for (int code = 0; code < 256; ++code) bytes += static_cast<char>((code * 7 + 3) & 0xFF);
  const std::size_t glyphBytes = GlyphBytes(widthByte, height);
  // The first byte of each glyph is code * 13 + 1 modulo 256, which differs for all 127 codes.
  // Neighbouring bytes within a glyph differ by 5, so a shift by one byte shows too.
  for (int code = 0; code <= 126; ++code)
    for (std::size_t i = 0; i < glyphBytes; ++i) bytes += static_cast<char>((code * 13 + i * 5 + 1) & 0xFF);
  return bytes;
}

// The caller must keep offset + count within the string, as nothing here checks it. Copying into
// uint8_t makes bytes above 127 compare as unsigned values, whatever the sign of char.
std::vector<uint8_t> Slice(const std::string& bytes, std::size_t offset, std::size_t count) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Kept glyphs and advances are indexed from code 31, so 'A' (65) is entry 34. A code below 31
// would turn into a huge index. The reference points into the global font, so its contents change
// with the next load.
const std::vector<uint8_t>& Glyph(int code) { return bitmapFont.glyphs[static_cast<std::size_t>(code - 31)]; }
uint8_t AdvanceOf(int code) { return bitmapFont.advance[static_cast<std::size_t>(code - 31)]; }

// Runs LoadFont and gives the exit code it stopped with, or -1 when it
// returned.
int LoadFontExitCode(std::string_view name) {
  return ExitCodeOf([&] { LoadFont(name); }).value_or(-1);
}

// A new fixture object is built for every test, with its directory in place before SetUp runs.
class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFakeAndProgramState(); }
  TempDirectory directory;
};

TEST_F(BitmapFontTest, AWholeFileLoadsEveryFieldFromItsOffset) {
  const std::string bytes = FontBytes(168, 16);  // cell width 8, one byte a row
  // This checks the builder first, 258 + 2032 = 2290 bytes, since the offsets used below mean
  // nothing if the file has another size.
  ASSERT_EQ(bytes.size(), HeaderBytes + 127 * 16);
  WriteFileBytes("TALVEK.FNT", bytes);
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);

  EXPECT_EQ(bitmapFont.cellWidth, 8);
  EXPECT_EQ(bitmapFont.bytesPerRow, 1);
  EXPECT_EQ(bitmapFont.height, 16);
  // Colour and spacing are globals outside bitmapFont, and they must hold these values once a font
  // is loaded.
  EXPECT_EQ(FontColour, 15);
  EXPECT_EQ(FontSpacing, 0);
  // The advance of the digit 0 is the byte at offset 50; of code c at 2 + c.
  EXPECT_EQ(AdvanceOf('0'), static_cast<uint8_t>(bytes[50]));
  for (int code = 31; code <= 126; ++code) EXPECT_EQ(AdvanceOf(code), static_cast<uint8_t>(bytes[2 + code])) << code;
  // The letter A's bitmap starts at 258 + 65 * 16 = 1298.
  EXPECT_EQ(Glyph('A'), Slice(bytes, 1298, 16));
  for (int code = 31; code <= 126; ++code) EXPECT_EQ(Glyph(code), Slice(bytes, HeaderBytes + code * 16u, 16)) << code;
}

TEST_F(BitmapFontTest, BytesAfterTheLastBitmapChangeNothing) {
  std::string bytes = FontBytes(176, 20);  // cell width 16, two bytes a row
  WriteFileBytes("TALVEK.FNT", bytes);
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  // A copy, not a reference: the second load below writes to the same global.
  const BitmapFont whole = bitmapFont;

  // At 40 bytes a glyph (20 rows of two bytes) this adds 40 glyphs' worth of inked bytes, which
  // would show if they were read into a kept glyph.
  bytes += std::string(40 * 40, '\xFF');  // say, bitmaps of codes 127 and up
  WriteFileBytes("TALVEK.FNT", bytes);
  // Resetting between the loads makes the comparison one of what the second load brought, not of
  // what the first left behind.
  ResetFakeAndProgramState();
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  EXPECT_EQ(bitmapFont.advance, whole.advance);
  EXPECT_EQ(bitmapFont.glyphs, whole.glyphs);
  EXPECT_EQ(bitmapFont.bytesPerRow, 2);
}

TEST_F(BitmapFontTest, CodeThirtyOneIsTheThirtySecondBitmapWhateverCodesBelowItHold) {
  std::string bytes = FontBytes(168, 16);
  WriteFileBytes("TALVEK.FNT", bytes);
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  // Codes 0 to 30 are stored in the file but not kept, so the first kept bitmap lies at 258 + 31 *
  // 16 = 754.
  EXPECT_EQ(Glyph(31), Slice(bytes, HeaderBytes + 31 * 16, 16));
  const BitmapFont first = bitmapFont;

  // Other bitmaps for codes 0 to 30: the same font.
  for (std::size_t i = HeaderBytes; i < HeaderBytes + 31 * 16; ++i) bytes[i] = static_cast<char>(0xFF - (i & 0x7F));
  WriteFileBytes("TALVEK.FNT", bytes);
  ResetFakeAndProgramState();
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  // Only offsets 258 to 753 were changed, so a difference here would mean that the loader took
  // bytes from a glyph it should skip.
  EXPECT_EQ(bitmapFont.glyphs, first.glyphs);
  EXPECT_EQ(bitmapFont.advance, first.advance);
}

TEST_F(BitmapFontTest, TheWidthByteLessOneHundredSixtyWrapsAndGivesTheBytesPerRow) {
  struct Case {
    uint8_t widthByte;
    uint8_t cellWidth;
    uint16_t bytesPerRow;
  };
  // The last two widths are below 160 and wrap: 16 gives 112, or 14 bytes a row, and 0 gives 96,
  // or 12. Width 160 itself gives a cell of no width.
  for (const Case& c :
       {Case{168, 8, 1}, Case{169, 9, 2}, Case{176, 16, 2}, Case{160, 0, 0}, Case{16, 112, 14}, Case{0, 96, 12}}) {
    ResetFakeAndProgramState();
    WriteFileBytes("TALVEK.FNT", FontBytes(c.widthByte, 3));
    // The braces turn the byte into an int, so that a failure prints a number and not a character.
    ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1) << int{c.widthByte};
    EXPECT_EQ(bitmapFont.cellWidth, c.cellWidth) << int{c.widthByte};
    EXPECT_EQ(bitmapFont.bytesPerRow, c.bytesPerRow) << int{c.widthByte};
    EXPECT_EQ(Glyph('A').size(), 3u * c.bytesPerRow) << int{c.widthByte};
  }
}

TEST_F(BitmapFontTest, CellWidthZeroGivesEmptyGlyphsThatStillAdvance) {
  const std::string bytes = FontBytes(160, 16);
  // With no bytes per glyph the file is just its header. It must still load, while a file one byte
  // shorter stops with error 100.
  ASSERT_EQ(bytes.size(), HeaderBytes);
  WriteFileBytes("TALVEK.FNT", bytes);
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  for (int code = 31; code <= 126; ++code) EXPECT_TRUE(Glyph(code).empty()) << code;
  EXPECT_EQ(AdvanceOf('A'), static_cast<uint8_t>(bytes[2 + 'A']));
}

TEST_F(BitmapFontTest, AFileEndingInsideAGlyphKeepsWhatWasReadAndBlanksTheRest) {
  const std::string bytes = FontBytes(168, 16);
  // The file ends 5 bytes into the bitmap of B.
  WriteFileBytes("TALVEK.FNT", bytes.substr(0, HeaderBytes + 'B' * 16 + 5));
  // A short read among the bitmaps is no error, unlike one in the header: LoadFont returns.
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  EXPECT_EQ(Glyph('A'), Slice(bytes, HeaderBytes + 'A' * 16, 16));
  std::vector<uint8_t> partB = Slice(bytes, HeaderBytes + 'B' * 16, 5);
  // B has its first 5 bytes from the file, and the other 11 must be zero.
  partB.resize(16, 0);
  EXPECT_EQ(Glyph('B'), partB);
  // Glyphs wholly past the end are blank at their full 16 bytes, not empty vectors.
  EXPECT_EQ(Glyph('C'), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(Glyph('~'), std::vector<uint8_t>(16, 0));
}

TEST_F(BitmapFontTest, AFileEndingBeforeCodeThirtyOneLeavesItBlank) {
  const std::string bytes = FontBytes(168, 16);
  WriteFileBytes("TALVEK.FNT", bytes.substr(0, HeaderBytes + 10 * 16 + 3));  // inside code 10's bitmap
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  EXPECT_EQ(Glyph(31), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(Glyph(' '), std::vector<uint8_t>(16, 0));
  // The file is 421 bytes long, so its header is complete and the advances hold even though no
  // kept glyph was reached.
  EXPECT_EQ(AdvanceOf('0'), static_cast<uint8_t>(bytes[50]));
}

TEST_F(BitmapFontTest, AMissingOrDamagedFileStopsWithItsErrorNumber) {
  const std::string whole = FontBytes(168, 16);
  struct Case {
    const char* what;
    int bytes;  // -1: no file, -2: a directory of that name
    int exitCode;
  };
  // The advances of the kept codes 31 to 126 lie at offsets 33 to 128. Thus 20 bytes end before
  // them, 100 among them, and 257 one byte short of the whole header.
  for (const Case& c : {Case{"missing", -1, 2}, Case{"a directory", -2, 5}, Case{"empty", 0, 100},
                        Case{"1 byte", 1, 100}, Case{"2 bytes", 2, 100}, Case{"ends in the low advances", 20, 100},
                        Case{"ends in the kept advances", 100, 100}, Case{"257 bytes", 257, 100}}) {
    ResetFakeAndProgramState();
    // The case before may have left a file or a directory of this name. The directory in
    // particular must go before a file can be written in its place.
    std::filesystem::remove_all("TALVEK.FNT");
    if (c.bytes == -2) std::filesystem::create_directory("TALVEK.FNT");
    if (c.bytes >= 0) WriteFileBytes("TALVEK.FNT", whole.substr(0, static_cast<std::size_t>(c.bytes)));

    EXPECT_EQ(LoadFontExitCode("TALVEK.FNT"), c.exitCode) << c.what;
    char start[32];
    std::snprintf(start, sizeof start, "Runtime error %03d at 0000:", c.exitCode);
    // Searching backwards from position 0 can match only there, so this tests that the transcript
    // starts with the text.
    EXPECT_EQ(Fake().transcript.rfind(start, 0), 0u) << c.what << ": " << Fake().transcript;
    // Only the length of the rest is checked, so the four digits of the place may be anything: 26
    // characters and 6 more make 32.
    EXPECT_EQ(Fake().transcript.size(), std::string(start).size() + 6) << c.what;  // PPPP, the full stop, the line end
  }
}

TEST_F(BitmapFontTest, ShortFilesFailAtTheStepOfTheirShortRead) {
  // Places differ by step: a file ending in the low advances fails where one
  // ending in the high advances does not.
  const std::string whole = FontBytes(168, 16);
  std::vector<std::string> reports;
  for (const std::size_t length : {std::size_t{20}, std::size_t{100}, std::size_t{257}}) {
    ResetFakeAndProgramState();
    WriteFileBytes("TALVEK.FNT", whole.substr(0, length));
    EXPECT_EQ(LoadFontExitCode("TALVEK.FNT"), 100);
    // The exit code is 100 for all three lengths, so only the reported text can tell the steps
    // apart. It is copied because the next round resets the fake.
    reports.push_back(Fake().transcript);
  }
  // All three pairs are compared, since the first and third could be equal while both differ from
  // the second.
  EXPECT_NE(reports[0], reports[1]);
  EXPECT_NE(reports[1], reports[2]);
  EXPECT_NE(reports[0], reports[2]);
}

TEST_F(BitmapFontTest, OnlyTheFirst132CharactersOfTheNameCount) {
  const std::string name(132, 'F');
  WriteFileBytes(name, FontBytes(168, 16));
  // The file's name is the 132 letters alone. The name asked for has 136 characters, so it opens
  // only if the last four are cut off.
  EXPECT_EQ(LoadFontExitCode(name + ".FNT"), -1);
  EXPECT_EQ(bitmapFont.height, 16);
}

// The installed data's folder, however deep: 300 characters and more.
std::filesystem::path DeepFolder(const std::filesystem::path& under) {
  std::filesystem::path folder = under;
  // Each level adds a separator and 49 letters, 300 characters in all, while each single folder
  // name stays short enough for common file systems.
  for (int level = 0; level < 6; ++level) folder /= std::string(49, static_cast<char>('a' + level));
  std::filesystem::create_directories(folder);
  return folder;
}

TEST_F(BitmapFontTest, AFontInTheInstalledDataIsOpenedByItsWholePathHoweverLong) {
  const std::filesystem::path installed = DeepFolder(directory.path / "prefix") / "share" / "talvek";
  std::filesystem::create_directories(installed);
  // If the path were shorter, the test would pass without trying a long one.
  ASSERT_GT((installed / "TALVEK.FNT").string().size(), 300u);
  WriteFileBytes(installed / "TALVEK.FNT", FontBytes(176, 20));
  Fake().dataDir = installed;
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1) << Fake().transcript;
  EXPECT_EQ(bitmapFont.height, 20);
  EXPECT_EQ(bitmapFont.cellWidth, 16);
}

TEST_F(BitmapFontTest, TheNameLookedForInTheInstalledDataIsStillItsFirst132Characters) {
  const std::filesystem::path installed = DeepFolder(directory.path / "prefix");
  const std::string name(132, 'F');
  WriteFileBytes(installed / name, FontBytes(168, 12));
  Fake().dataDir = installed;
  // The cut applies to the name before it is joined to the folder. Cutting the joined path at 132
  // would end inside the folder names, as these alone pass 300 characters.
  EXPECT_EQ(LoadFontExitCode(name + ".FNT"), -1) << Fake().transcript;
  EXPECT_EQ(bitmapFont.height, 12);
}

TEST_F(BitmapFontTest, AFontInNeitherPlaceStopsWithErrorTwo) {
  Fake().dataDir = DeepFolder(directory.path / "prefix");
  // The data folder exists but holds no font, and the error is the same as for a file missing from
  // the current directory.
  EXPECT_EQ(LoadFontExitCode("TALVEK.FNT"), 2);
  EXPECT_EQ(Fake().transcript.rfind("Runtime error 002 at ", 0), 0u) << Fake().transcript;
}

TEST_F(BitmapFontTest, TheShippedFontLoadsWhole) {
  const std::string shipped = ReadFileBytes(std::string(TALVEK_BUILD_DIR) + "/TALVEK.FNT");
  // The header must be there before its first two bytes are read below.
  ASSERT_GT(shipped.size(), HeaderBytes);
  const std::size_t glyphBytes = GlyphBytes(static_cast<uint8_t>(shipped[0]), static_cast<uint8_t>(shipped[1]));
  // An exact size: the shipped file has all 127 bitmaps and nothing after them.
  EXPECT_EQ(shipped.size(), HeaderBytes + 127 * glyphBytes);
  WriteFileBytes("TALVEK.FNT", shipped);
  ASSERT_EQ(LoadFontExitCode("TALVEK.FNT"), -1);
  for (const char c : std::string("0123456789TALVEKcorectin+-x/=")) {
    EXPECT_GT(AdvanceOf(c), 0) << c;
    EXPECT_NE(Glyph(c), std::vector<uint8_t>(glyphBytes, 0)) << c << " has no ink";
  }
  // The space must be blank at full glyph size, yet still move the drawing position on.
  EXPECT_EQ(Glyph(' '), std::vector<uint8_t>(glyphBytes, 0));
  EXPECT_GT(AdvanceOf(' '), 0);
  // The hyphen of the subtraction questions is a minus sign, as wide as the plus.
  EXPECT_EQ(AdvanceOf('-'), AdvanceOf('+'));
}

}  // namespace
