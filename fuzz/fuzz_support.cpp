/*
 * Gives in-process fuzz targets their input files, fatal checks and plain byte-level answers to
 * compare the program with. One directory path, empty until the first write, serves the whole
 * process, so writing a name again replaces that file. The descriptor probe must run before the
 * code under test, as its result marks where closing starts.
 */
#include "fuzz_support.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

std::filesystem::path scratch;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

const std::filesystem::path& ScratchDirectory() {
  if (scratch.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvek-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    scratch = pattern;
    std::atexit(RemoveScratch);
  }
  return scratch;
}

}  // namespace

void FuzzCheckFailed(const char* condition, const char* file, int line) {
  // Through the sanitizers' report, which reaches the log even when the
  // target's own error stream is closed (-close_fd_mask=2).
  char summary[512];
  std::snprintf(summary, sizeof summary, "%s:%d: check failed: %s", file, line, condition);
  __sanitizer_report_error_summary(summary);
  std::abort();
}

std::string WriteScratchFile(std::string_view name, std::string_view bytes) {
  const std::filesystem::path path = ScratchDirectory() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after the close, because buffered bytes may fail to reach the file only when flushed.
  FUZZ_CHECK(out.good());
  return path.string();
}

int LowestFreeDescriptor() {
  // dup returns the lowest free number, but needs descriptor 0 to be open.
  const int probe = dup(0);
  FUZZ_CHECK(probe >= 0);
  close(probe);
  return probe;
}

void CloseDescriptorsFrom(int first) {
  for (int fd = first; fd < first + 64; ++fd) close(fd);
}

bool DecodeUtf8(std::string_view text, std::u32string& codes) {
  codes.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, code = lead & 0x07;
    } else {
      // Bytes 80 to BF only continue a character, and C0 or C1 could start only an overlong form.
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // E0 80 80 has the right shape but decodes to 0, below the 0x800 that three bytes need, so it
    // is refused.
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    codes.push_back(code);
    i += 1 + extra;
  }
  return true;
}

std::size_t LinesIn(std::string_view bytes) {
  std::size_t lines = 0;
  for (const char c : bytes) lines += c == '\n' ? 1 : 0;
  // Two letters with a line feed between them give 1 + 1 = 2; no bytes give 0.
  return lines + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
}
