// The readers' buffer work over a read step that gives few bytes at a time,
// as a pipe or a slow disk may, which the tests on real files never see.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shared/buffered_reads.h"

namespace {

// Hands out the bytes of text at most chunk bytes a call; after failAfter
// bytes it fails (gives 0), as a read of a broken file does.
struct TrickleSource {
  std::string text;
  std::size_t chunk = 1;
  std::size_t failAfter = std::string::npos;
  std::size_t at = 0;
  std::size_t operator()(char* into, std::size_t room) {
    const std::size_t stop = std::min(text.size(), failAfter);
    const std::size_t got = std::min({room, chunk, stop - std::min(at, stop)});
    std::memcpy(into, text.data() + at, got);
    at += got;
    return got;
  }
};

std::vector<std::string> AllLines(TrickleSource& source, std::size_t maxChars) {
  TextReader reader;
  buffered_reads::StartText(reader);
  reader.buffer.resize(8);  // small, so that lines move and the buffer grows
  std::vector<std::string> lines;
  auto step = [&source](char* into, std::size_t room) { return source(into, room); };
  while (!buffered_reads::TextAtEnd(reader, step) && lines.size() < 20)
    lines.emplace_back(buffered_reads::NextLine(reader, maxChars, step));
  return lines;
}

TEST(BufferedReads, LinesComeWholeHoweverFewBytesEachReadGives) {
  const std::string text = "12 x 12\r\nfirst line longer than the buffer\n\nlast without end";
  const std::vector<std::string> expected{"12 x 12", "first line longer than the buffer", "", "last without end"};
  for (const std::size_t chunk : {1, 2, 3, 7, 64}) {
    TrickleSource source{text, chunk};
    EXPECT_EQ(AllLines(source, 40), expected) << "chunk " << chunk;
  }
}

TEST(BufferedReads, ALongLineIsCutAndItsRestPassedOverAcrossShortReads) {
  for (const std::size_t chunk : {1, 5}) {
    TrickleSource source{"abcdefghij\r\nnext\n", chunk};
    EXPECT_EQ(AllLines(source, 4), (std::vector<std::string>{"abcd", "next"})) << "chunk " << chunk;
  }
}

TEST(BufferedReads, AFailedReadEndsTheTextAfterWhatCameBeforeIt) {
  TrickleSource source{"one\ntwo\nthree\n", 2, 6};
  EXPECT_EQ(AllLines(source, 40), (std::vector<std::string>{"one", "tw"}));
}

TEST(BufferedReads, ABlockReadTellsAFailureApartFromTheFilesEnd) {
  ByteFile file;
  std::array<unsigned char, 10> into{};
  int calls = 0;
  const auto shortThenEnd = [&calls](unsigned char* to, std::size_t) -> long long {
    if (calls++ > 0) return 0;
    std::memcpy(to, "abc", 3);
    return 3;
  };
  EXPECT_EQ(buffered_reads::ReadBlock(file, into.data(), into.size(), shortThenEnd), 3u);
  EXPECT_EQ(std::string(into.begin(), into.begin() + 3), "abc");

  ByteFile failing;
  const auto fails = [](unsigned char*, std::size_t) -> long long { return -1; };
  EXPECT_FALSE(buffered_reads::ReadBlock(failing, into.data(), into.size(), fails).has_value());
}

}  // namespace
