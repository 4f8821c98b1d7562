// Any bytes as a viewed file: ViewTextFile pages it to the console, and no
// byte of the file reaches the terminal as a control: the console transcript
// holds no byte below 32 but the line ends and screen clears the viewer writes
// itself, and no ESC at all. VisibleText turns any bytes into valid UTF-8
// without control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fake/fake_platform.h"
#include "fuzz_support.h"
#include "screens/text_viewer.h"

namespace {

constexpr std::string_view PagePrompt = "                                           hit enter to continue...";
constexpr int LinesPerPage = 21;

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

void CheckVisibleText(std::string_view bytes) {
  std::u32string codes;
  FUZZ_CHECK(DecodeUtf8(VisibleText(bytes), codes));
  FUZZ_CHECK(codes.size() == bytes.size());  // one character for each byte
  for (const char32_t code : codes) FUZZ_CHECK(!IsControl(code));
}

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

void CheckTranscript(const std::string& transcript) {
  std::u32string codes;
  FUZZ_CHECK(DecodeUtf8(transcript, codes));
  for (const char32_t code : codes) FUZZ_CHECK(code == U'\n' || code == U'\f' || !IsControl(code));

  // The screen is cleared at the start and after every prompt, and the file's
  // lines stand at most 21 to a page: a page is its lines, the prompt line and
  // the echo of the Enter typed there; the last page ends with an empty line.
  FUZZ_CHECK(transcript.front() == '\f');
  // (A file's line may read like the prompt, so pages are told by the clears.)
  const std::size_t prompts = Count(transcript, "\f") - 1;
  std::string_view rest(transcript);
  rest.remove_prefix(1);
  for (std::size_t page = 0; page <= prompts; ++page) {
    const std::size_t clear = rest.find('\f');
    const std::string_view text = rest.substr(0, clear);
    const std::size_t lines = Count(text, "\n");
    if (page < prompts) {
      FUZZ_CHECK(lines == LinesPerPage + 2);
      FUZZ_CHECK(text.ends_with(std::string(PagePrompt) + "\n\n"));
      rest.remove_prefix(clear + 1);
    } else {
      FUZZ_CHECK(lines >= 1 && lines <= LinesPerPage + 1);
      FUZZ_CHECK(text.ends_with("\n\n") || text == "\n");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckVisibleText(bytes);

  ResetFakeAndProgramState();
  const std::string path = WriteScratchFile("TALVEK.DOC", bytes);
  // An Enter for every page prompt the file can need.
  for (std::size_t line = 0; line <= size / LinesPerPage + 1; ++line) TypeLine("");
  const int firstFree = LowestFreeDescriptor();
  FUZZ_CHECK(ExitCodeOf([&] { ViewTextFile(path); }) == 0);
  FUZZ_CHECK(LowestFreeDescriptor() == firstFree);  // the file was closed
  CheckTranscript(Fake().transcript);
  return 0;
}
