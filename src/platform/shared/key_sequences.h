#pragma once
// Turns the bytes a terminal sends for one key into the PC's key codes:
// Enter 13, Backspace 8, a lone Escape 27, and for the arrows, the editing
// keys, the function keys and Alt with a letter, digit or sign (which a
// terminal sends as ESC and the character) a 0 followed by the PC's scan code.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint8_t ScanUp = 72, ScanDown = 80, ScanLeft = 75, ScanRight = 77;
inline constexpr uint8_t ScanHome = 71, ScanEnd = 79, ScanPageUp = 73, ScanPageDown = 81;
inline constexpr uint8_t ScanInsert = 82, ScanDelete = 83;
inline constexpr uint8_t ScanF1 = 59, ScanF6 = 64, ScanF11 = 133, ScanF12 = 134;

struct DecodedKey {
  enum Kind {
    NeedMore,  // the bytes so far begin a longer sequence
    Plain,     // code is the key's character code
    Extended,  // code is the scan code that follows the 0
    Ignored,   // a sequence of no key the PC had; consumed bytes are dropped
  } kind;
  std::size_t consumed;
  uint8_t code;
};

namespace key_sequences_detail {

constexpr DecodedKey Plain(std::size_t consumed, uint8_t code) { return {DecodedKey::Plain, consumed, code}; }
constexpr DecodedKey Extended(std::size_t consumed, uint8_t scan) { return {DecodedKey::Extended, consumed, scan}; }
constexpr DecodedKey Ignored(std::size_t consumed) { return {DecodedKey::Ignored, consumed, 0}; }
constexpr DecodedKey NeedMore() { return {DecodedKey::NeedMore, 0, 0}; }

// The letter that ends a cursor-key sequence (ESC [ x or ESC O x).
constexpr DecodedKey FromFinalLetter(std::size_t consumed, char letter) {
  switch (letter) {
    case 'A':
      return Extended(consumed, ScanUp);
    case 'B':
      return Extended(consumed, ScanDown);
    case 'C':
      return Extended(consumed, ScanRight);
    case 'D':
      return Extended(consumed, ScanLeft);
    case 'H':
      return Extended(consumed, ScanHome);
    case 'F':
      return Extended(consumed, ScanEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(consumed, static_cast<uint8_t>(ScanF1 + (letter - 'P')));
    default:
      return Ignored(consumed);
  }
}

// The PC's scan code of Alt with the character (either case of a letter), 0
// when the PC had no such key.
constexpr uint8_t AltScanCode(char character) {
  constexpr std::string_view TopRow = "qwertyuiop", MiddleRow = "asdfghjkl", BottomRow = "zxcvbnm";
  const char lower = character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
  if (const std::size_t at = TopRow.find(lower); at != std::string_view::npos) return static_cast<uint8_t>(0x10 + at);
  if (const std::size_t at = MiddleRow.find(lower); at != std::string_view::npos)
    return static_cast<uint8_t>(0x1E + at);
  if (const std::size_t at = BottomRow.find(lower); at != std::string_view::npos)
    return static_cast<uint8_t>(0x2C + at);
  if (character >= '1' && character <= '9') return static_cast<uint8_t>(0x78 + (character - '1'));
  switch (character) {
    case '0':
      return 0x81;
    case '-':
      return 0x82;
    case '=':
      return 0x83;
    case '[':
      return 0x1A;
    case ']':
      return 0x1B;
    case ';':
      return 0x27;
    case '\'':
      return 0x28;
    case '`':
      return 0x29;
    case '\\':
      return 0x2B;
    case ',':
      return 0x33;
    case '.':
      return 0x34;
    case '/':
      return 0x35;
    default:
      return 0;
  }
}

// ESC and one character that came with it: Alt and that key, or, where the
// PC had no such key, Escape followed by a key of its own.
constexpr DecodedKey AltKey(char character) {
  const uint8_t scan = AltScanCode(character);
  return scan != 0 ? Extended(2, scan) : Plain(1, 27);
}

// The number of an ESC [ n ~ sequence.
constexpr DecodedKey FromTildeNumber(std::size_t consumed, int number) {
  switch (number) {
    case 1:
    case 7:
      return Extended(consumed, ScanHome);
    case 2:
      return Extended(consumed, ScanInsert);
    case 3:
      return Extended(consumed, ScanDelete);
    case 4:
    case 8:
      return Extended(consumed, ScanEnd);
    case 5:
      return Extended(consumed, ScanPageUp);
    case 6:
      return Extended(consumed, ScanPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Extended(consumed, static_cast<uint8_t>(ScanF1 + number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Extended(consumed, static_cast<uint8_t>(ScanF6 + number - 17));
    case 23:
      return Extended(consumed, ScanF11);
    case 24:
      return Extended(consumed, ScanF12);
    default:
      return Ignored(consumed);
  }
}

// ESC [ followed by parameters and a final byte; the bytes start after ESC [.
constexpr DecodedKey ControlSequence(std::string_view rest, bool moreMayCome) {
  constexpr std::size_t lead = 2;
  if (!rest.empty() && rest[0] == '[') {  // the Linux console's ESC [ [ A .. E for F1 to F5
    if (rest.size() == 1) return moreMayCome ? NeedMore() : Ignored(lead + 1);
    if (rest[1] >= 'A' && rest[1] <= 'E') return Extended(lead + 2, static_cast<uint8_t>(ScanF1 + (rest[1] - 'A')));
    return Ignored(lead + 2);
  }
  std::size_t at = 0;
  int number = 0;
  bool first_number = true;
  while (at < rest.size() && rest[at] >= 0x30 && rest[at] <= 0x3F) {  // parameters
    if (rest[at] >= '0' && rest[at] <= '9' && first_number && number < 1000) number = number * 10 + (rest[at] - '0');
    if (rest[at] == ';') first_number = false;
    ++at;
  }
  while (at < rest.size() && rest[at] >= 0x20 && rest[at] <= 0x2F) ++at;  // intermediates
  if (at == rest.size()) return moreMayCome ? NeedMore() : Ignored(lead + at);
  const char final_byte = rest[at];
  // A byte that cannot end a sequence is a key of its own: leave it.
  if (final_byte < 0x40 || final_byte > 0x7E) return Ignored(lead + at);
  if (final_byte == '~') return FromTildeNumber(lead + at + 1, number);
  return FromFinalLetter(lead + at + 1, final_byte);
}

}  // namespace key_sequences_detail

// Decodes the first key of bytes (not empty). moreMayCome tells whether
// further bytes of the same key may still arrive; when not, an unfinished
// sequence is decided with what is there (a lone ESC is Escape).
constexpr DecodedKey DecodeKey(std::string_view bytes, bool moreMayCome) {
  using namespace key_sequences_detail;
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == '\r' || first == '\n') return Plain(1, 13);
  if (first == 8 || first == 127) return Plain(1, 8);
  if (first != 27) return Plain(1, first);
  if (bytes.size() == 1) return moreMayCome ? NeedMore() : Plain(1, 27);
  const char second = bytes[1];
  // ESC [ and ESC O begin the sequences of the cursor and function keys;
  // alone, they are Alt+[ and Alt+O.
  if (second == '[') {
    if (bytes.size() == 2 && !moreMayCome) return AltKey(second);
    return ControlSequence(bytes.substr(2), moreMayCome);
  }
  if (second == 'O') {
    if (bytes.size() == 2) return moreMayCome ? NeedMore() : AltKey(second);
    return FromFinalLetter(3, bytes[2]);
  }
  return AltKey(second);
}
