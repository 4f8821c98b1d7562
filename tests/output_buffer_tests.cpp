// The console's output buffer: what waits, and when it goes out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/shared/output_buffer.h"

using namespace output_buffer;

namespace {

// Drives the buffer through Append and Flush with a callback that records each write, so that the
// tests see when bytes leave and in how many pieces. Size is taken from the real array, so the
// boundary cases still meet the exact limit if the capacity changes.
constexpr std::size_t Size = sizeof(OutputBuffer{}.bytes);

struct Written {
  std::vector<std::string> writes;
  // The lambda keeps a pointer to this Written, which must outlive it. The bytes are copied, so
  // later appends cannot change what was recorded.
  auto Out() {
    return [this](std::string_view bytes) { writes.emplace_back(bytes); };
  }
};

TEST(OutputBuffer, TextWaitsUntilFlushedAndGoesOutInOneWrite) {
  auto buffer = std::make_unique<OutputBuffer>();
  Written out;
  Append(*buffer, "3 + 4 = ", out.Out());
  Append(*buffer, "", out.Out());
  Append(*buffer, "7\n", out.Out());
  EXPECT_TRUE(out.writes.empty());
  Flush(*buffer, out.Out());
  Flush(*buffer, out.Out());  // nothing waits: no write
  EXPECT_EQ(out.writes, (std::vector<std::string>{"3 + 4 = 7\n"}));
}

TEST(OutputBuffer, WhatDoesNotFitSendsWhatWaitsFirst) {
  auto buffer = std::make_unique<OutputBuffer>();
  Written out;
  const std::string most(Size - 2, 'a');
  Append(*buffer, most, out.Out());
  Append(*buffer, "bb", out.Out());  // fills it exactly
  EXPECT_TRUE(out.writes.empty());
  // One byte more than a full buffer: the Size waiting bytes leave in one write, and the c waits
  // for the Flush.
  Append(*buffer, "c", out.Out());
  ASSERT_EQ(out.writes.size(), 1u);
  EXPECT_EQ(out.writes[0], most + "bb");
  Flush(*buffer, out.Out());
  EXPECT_EQ(out.writes.back(), "c");
}

TEST(OutputBuffer, MoreThanTheBufferHoldsGoesOutAtOnceInOrder) {
  auto buffer = std::make_unique<OutputBuffer>();
  Written out;
  Append(*buffer, "x", out.Out());
  const std::string whole(Size, 'y');
  Append(*buffer, whole, out.Out());
  EXPECT_EQ(out.writes, (std::vector<std::string>{"x", whole}));
  Flush(*buffer, out.Out());
  EXPECT_EQ(out.writes.size(), 2u);  // nothing of it stayed behind
}

TEST(OutputBuffer, AFlushDuringTheWriteDoesNotWriteTheBytesAgain) {
  auto buffer = std::make_unique<OutputBuffer>();
  std::vector<std::string> writes;
  Append(*buffer, "once", [](std::string_view) {});
  const auto out = [&](std::string_view bytes) {
    writes.emplace_back(bytes);
    // Flushes from inside the write: a second entry in writes would mean that the bytes still
    // counted as waiting while they went out.
    Flush(*buffer, [&](std::string_view again) { writes.emplace_back(again); });
  };
  Flush(*buffer, out);
  EXPECT_EQ(writes, (std::vector<std::string>{"once"}));
}

}  // namespace
