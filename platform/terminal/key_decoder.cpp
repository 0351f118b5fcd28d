// The key decoder (see key_decoder.hpp). Each key sequence is read first
// (introducer, parameters, final byte) and only then named, from the tables
// below, the way the terminals' own descriptions list them.
#include "platform/terminal/key_decoder.hpp"

#include <array>
#include <optional>

#include "platform/cp437.hpp"
#include "platform/keys.hpp"

namespace zam::terminal {

namespace {

using platform::Key;
namespace keys = platform::keys;

constexpr std::uint8_t kEsc = 0x1B;
// A key sequence is at most this long; longer runs are noise, dropped in
// pieces of this size, so an unfinished one never grows without bound.
constexpr std::size_t kMaxSequence = 32;

// Modifier bits of the xterm parameter (value - 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// --- The keys and their scan codes -----------------------------------------------

// The keys a sequence can name, before modifiers.
enum class Named {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

Named function_key(int n) {
  return static_cast<Named>(static_cast<int>(Named::kF1) + n - 1);
}

struct CursorScans {
  std::uint8_t plain, ctrl, alt;
};

// Scan codes of the cursor block, in the order of Named: plain, with Ctrl, with Alt.
constexpr std::array<CursorScans, 10> kCursorScans{{
    {keys::kScanUp, keys::kScanCtrlUp, keys::kScanAltUp},
    {keys::kScanDown, keys::kScanCtrlDown, keys::kScanAltDown},
    {keys::kScanRight, keys::kScanCtrlRight, keys::kScanAltRight},
    {keys::kScanLeft, keys::kScanCtrlLeft, keys::kScanAltLeft},
    {keys::kScanHome, keys::kScanCtrlHome, keys::kScanAltHome},
    {keys::kScanEnd, keys::kScanCtrlEnd, keys::kScanAltEnd},
    {keys::kScanPgUp, keys::kScanCtrlPgUp, keys::kScanAltPgUp},
    {keys::kScanPgDn, keys::kScanCtrlPgDn, keys::kScanAltPgDn},
    {keys::kScanIns, keys::kScanCtrlIns, keys::kScanAltIns},
    {keys::kScanDel, keys::kScanCtrlDel, keys::kScanAltDel},
}};

// The key with its modifiers as the PC reports it (Ctrl before Alt before
// Shift where the PC has no code for the combination).
Key named_key(Named named, int mods) {
  const int index = static_cast<int>(named);
  if (index < static_cast<int>(Named::kF1)) {
    const CursorScans& s = kCursorScans[static_cast<std::size_t>(index)];
    if ((mods & kCtrl) != 0) return keys::extended(s.ctrl);
    if ((mods & kAlt) != 0) return keys::extended(s.alt);
    return keys::extended(s.plain);
  }
  const int f = index - static_cast<int>(Named::kF1) + 1;  // 1..12
  if (f <= 10) {
    const int base = (mods & kAlt) != 0     ? keys::kScanAltF1
                     : (mods & kCtrl) != 0  ? keys::kScanCtrlF1
                     : (mods & kShift) != 0 ? keys::kScanShiftF1
                                            : keys::kScanF1;
    return keys::extended(static_cast<std::uint8_t>(base + f - 1));
  }
  const int base = (mods & kAlt) != 0     ? keys::kScanAltF11
                   : (mods & kCtrl) != 0  ? keys::kScanCtrlF11
                   : (mods & kShift) != 0 ? keys::kScanShiftF11
                                          : keys::kScanF11;
  return keys::extended(static_cast<std::uint8_t>(base + f - 11));
}

// --- The tables of sequences -----------------------------------------------------

// "CSI n ~" (xterm, rxvt, PuTTY, the Linux console); rxvt and the console send
// Shift+F3..F10 as F13..F20.
struct NumberedKey {
  int number;
  Named key;
  int mods;
};
constexpr std::array<NumberedKey, 28> kNumberedKeys{{
    {1, Named::kHome, 0},     {7, Named::kHome, 0},     {2, Named::kIns, 0},      {3, Named::kDel, 0},
    {4, Named::kEnd, 0},      {8, Named::kEnd, 0},      {5, Named::kPgUp, 0},     {6, Named::kPgDn, 0},
    {11, Named::kF1, 0},      {12, Named::kF2, 0},      {13, Named::kF3, 0},      {14, Named::kF4, 0},
    {15, Named::kF5, 0},      {17, Named::kF6, 0},      {18, Named::kF7, 0},      {19, Named::kF8, 0},
    {20, Named::kF9, 0},      {21, Named::kF10, 0},     {23, Named::kF11, 0},     {24, Named::kF12, 0},
    {25, Named::kF3, kShift}, {26, Named::kF4, kShift}, {28, Named::kF5, kShift}, {29, Named::kF6, kShift},
    {31, Named::kF7, kShift}, {32, Named::kF8, kShift}, {33, Named::kF9, kShift}, {34, Named::kF10, kShift},
}};

// The final bytes that end a numbered key, with the modifiers each stands for
// (rxvt: ^ Ctrl, $ Shift, @ both; xterm: ~ with the modifier as parameter 2).
struct NumberedFinal {
  char final_byte;
  int mods;
  bool mods_in_parameter;
};
constexpr std::array<NumberedFinal, 4> kNumberedFinals{
    {{'~', 0, true}, {'^', kCtrl, false}, {'$', kShift, false}, {'@', kCtrl | kShift, false}}};

// "CSI X", "CSI 1 ; m X" and "SS3 X" with a letter as the final byte.
struct LetterKey {
  char final_byte;
  Named key;
};
constexpr std::array<LetterKey, 10> kLetterKeys{{
    {'A', Named::kUp},
    {'B', Named::kDown},
    {'C', Named::kRight},
    {'D', Named::kLeft},
    {'H', Named::kHome},
    {'F', Named::kEnd},
    {'P', Named::kF1},
    {'Q', Named::kF2},
    {'R', Named::kF3},
    {'S', Named::kF4},
}};

std::optional<Named> numbered_key(int number, int& mods) {
  for (const NumberedKey& entry : kNumberedKeys) {
    if (entry.number == number) {
      mods |= entry.mods;
      return entry.key;
    }
  }
  return std::nullopt;
}

std::optional<Named> letter_key(char final_byte) {
  for (const LetterKey& entry : kLetterKeys) {
    if (entry.final_byte == final_byte) return entry.key;
  }
  return std::nullopt;
}

// Alt with a character key, as the ESC prefix gives it.
std::optional<Key> alt_of_char(std::uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return keys::alt_key(static_cast<char>(c));
  }
  // Backspace, Enter and Tab send the control codes of Ctrl+H, Ctrl+M and
  // Ctrl+I, so with Alt they are those keys before they are Ctrl+Alt+letters.
  switch (c) {
    case '-':
      return keys::extended(keys::kScanAltMinus);
    case '=':
      return keys::extended(keys::kScanAltEquals);
    case 0x7F:
    case 0x08:
      return keys::extended(keys::kScanBackspace);
    case '\r':
      return keys::extended(keys::kScanEnter);
    case '\t':
      return keys::extended(keys::kScanAltTab);
    default:
      break;
  }
  if (c >= 1 && c <= 26) return keys::alt_key(static_cast<char>('a' + c - 1));  // Ctrl+Alt+letter
  if (c > ' ' && c < 0x7F) return keys::extended(keys::scan_code_for_char(c));
  return std::nullopt;
}

// A character that came as text (UTF-8, CSI u): its code page 437 byte. The
// PC's pictures of the control codes (a bullet, a note, an arrow) are text
// when they arrive, not the Enter, Esc or Backspace keys whose codes they
// share, so they are dropped, as are characters the code page lacks.
std::optional<Key> typed_character(char32_t code) {
  const int byte = platform::unicode_to_cp437(code);
  if (byte < 0x20) return std::nullopt;
  return Key{static_cast<std::uint8_t>(byte), 0};
}

Key plain_char(std::uint8_t c) {
  if (c == 0x7F || c == 0x08) return keys::kBackspace;
  return keys::key_for_char(c);
}

// A code point typed as such (CSI u), with its modifiers.
std::optional<Key> code_point_key(long code, int mods) {
  if (code < 0 || code > 0x10FFFF) return std::nullopt;
  if (code < 0x80) {
    const auto c = static_cast<std::uint8_t>(code);
    if ((mods & kAlt) != 0) return alt_of_char(c);
    if ((mods & kCtrl) != 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      return keys::ctrl_key(static_cast<char>(c));
    }
    if (c == 27) return keys::kEsc;
    return plain_char(c);
  }
  return typed_character(static_cast<char32_t>(code));
}

// --- Reading a sequence ----------------------------------------------------------

struct Params {
  std::array<long, 4> value{};
  int count = 0;
  long get(int i, long fallback) const {
    return i < count && value[static_cast<std::size_t>(i)] > 0 ? value[static_cast<std::size_t>(i)]
                                                               : fallback;
  }
};

Params split_params(std::string_view text) {
  Params p;
  long current = 0;
  bool any = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (current < 1'000'000) current = current * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      if (p.count < 4) p.value[static_cast<std::size_t>(p.count++)] = any ? current : 0;
      current = 0;
      any = false;
      if (c == ':') break;  // sub-parameters (CSI u) are not needed
    }
  }
  if ((any || p.count > 0) && p.count < 4) p.value[static_cast<std::size_t>(p.count++)] = any ? current : 0;
  return p;
}

int modifier_bits(const Params& p, int index) {
  const long m = p.get(index, 1);
  return m >= 1 && m <= 16 ? static_cast<int>(m - 1) : 0;
}

// A sequence as read, before it is named.
struct Sequence {
  enum class Kind { kCsi, kSs3, kConsoleF };  // ESC [ ..., ESC O ..., ESC [ [ X
  Kind kind = Kind::kCsi;
  std::string_view params;  // the parameter bytes
  char final_byte = 0;
};

enum class Read { kSequence, kNoise, kIncomplete };

struct ReadResult {
  Read state = Read::kNoise;
  std::size_t length = 0;  // bytes used (for a sequence or noise)
  Sequence sequence{};
};

ReadResult incomplete() {
  return ReadResult{Read::kIncomplete, 0, {}};
}
ReadResult noise(std::size_t length) {
  return ReadResult{Read::kNoise, length, {}};
}
ReadResult sequence(std::size_t length, Sequence::Kind kind, std::string_view params, char final_byte) {
  return ReadResult{Read::kSequence, length, Sequence{kind, params, final_byte}};
}

bool in_range(char c, int low, int high) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte >= low && byte <= high;
}

// "ESC [" at b[0..1]: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, a
// final byte 0x40-0x7E (rxvt's '$' ends a sequence itself).
ReadResult read_csi(std::string_view b) {
  std::size_t i = 2;
  if (i >= b.size()) return incomplete();
  if (b[i] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
    if (i + 1 >= b.size()) return incomplete();
    return sequence(4, Sequence::Kind::kConsoleF, {}, b[i + 1]);
  }
  const std::size_t params_start = i;
  while (i < b.size() && i < kMaxSequence && in_range(b[i], 0x30, 0x3F)) ++i;
  // Noise: no key is this long. The cut is at a fixed length, whatever follows,
  // so the keys after it come out the same however the reads split the bytes.
  if (i >= kMaxSequence) return noise(kMaxSequence);
  if (i >= b.size()) return incomplete();
  const std::string_view params = b.substr(params_start, i - params_start);
  if (b[i] != '$') {
    while (i < b.size() && in_range(b[i], 0x20, 0x2F)) {
      if (++i >= kMaxSequence) return noise(kMaxSequence);
    }
    if (i >= b.size()) return incomplete();
    if (!in_range(b[i], 0x40, 0x7E)) return noise(i);  // broken: drop what came so far, the byte starts anew
  }
  return sequence(i + 1, Sequence::Kind::kCsi, params, b[i]);
}

// "ESC O" at b[0..1]: digits and ';', then the final byte.
ReadResult read_ss3(std::string_view b) {
  std::size_t i = 2;
  while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
    if (++i >= kMaxSequence) return noise(kMaxSequence);
  }
  if (i >= b.size()) return incomplete();
  return sequence(i + 1, Sequence::Kind::kSs3, b.substr(2, i - 2), b[i]);
}

// --- Naming a sequence -----------------------------------------------------------

std::optional<Key> name_console_f(const Sequence& seq, int mods) {
  if (seq.final_byte < 'A' || seq.final_byte > 'E') return std::nullopt;
  return named_key(function_key(seq.final_byte - 'A' + 1), mods);
}

std::optional<Key> name_csi(const Sequence& seq, int mods) {
  if (!seq.params.empty() && (seq.params[0] == '<' || seq.params[0] == '>' || seq.params[0] == '?')) {
    return std::nullopt;  // reports, not keys
  }
  const Params p = split_params(seq.params);
  for (const NumberedFinal& final : kNumberedFinals) {
    if (final.final_byte != seq.final_byte) continue;
    mods |= final.mods | (final.mods_in_parameter ? modifier_bits(p, 1) : 0);
    const auto named = numbered_key(static_cast<int>(p.get(0, 0)), mods);
    return named ? std::optional<Key>(named_key(*named, mods)) : std::nullopt;
  }
  switch (seq.final_byte) {
    case 'Z':
      return keys::kShiftTab;
    case 'u':
      return code_point_key(p.get(0, 0), modifier_bits(p, 1) | mods);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt Shift+arrows
      return named_key(*letter_key(static_cast<char>(seq.final_byte - 'a' + 'A')), mods | kShift);
    default:
      break;
  }
  if (const auto named = letter_key(seq.final_byte)) {
    // xterm: CSI 1 ; m X; some older terminals put the modifier first (CSI m X).
    if (p.count >= 2) {
      mods |= modifier_bits(p, 1);
    } else if (p.count == 1) {
      mods |= modifier_bits(p, 0);
    }
    return named_key(*named, mods);
  }
  return std::nullopt;
}

std::optional<Key> name_ss3(const Sequence& seq, int mods) {
  const Params p = split_params(seq.params);
  mods |= p.count > 0 ? modifier_bits(p, p.count - 1) : 0;
  const char f = seq.final_byte;
  switch (f) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      // Normal cursor mode is set at start-up, so these come from PuTTY's Ctrl+arrows.
      if (p.count == 0) mods |= kCtrl;
      return named_key(*letter_key(f), mods);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt Ctrl+arrows
      return named_key(*letter_key(static_cast<char>(f - 'a' + 'A')), mods | kCtrl);
    case 'M':
      return keys::kEnter;
    default:
      break;
  }
  if (const auto named = letter_key(f)) return named_key(*named, mods);
  if (f >= 'j' && f <= 'y') {  // the keypad in application mode
    constexpr std::string_view kPad = "*+,-./0123456789";
    return plain_char(static_cast<std::uint8_t>(kPad[static_cast<std::size_t>(f - 'j')]));
  }
  return std::nullopt;
}

std::optional<Key> name_sequence(const Sequence& seq, int mods) {
  switch (seq.kind) {
    case Sequence::Kind::kConsoleF:
      return name_console_f(seq, mods);
    case Sequence::Kind::kCsi:
      return name_csi(seq, mods);
    case Sequence::Kind::kSs3:
      return name_ss3(seq, mods);
  }
  return std::nullopt;
}

// --- Decoding ---------------------------------------------------------------------

enum class Parse { kDone, kIncomplete };

struct Step {
  Parse state = Parse::kDone;
  std::size_t length = 0;
  std::optional<Key> key;  // nothing for a swallowed sequence
};

Step waiting() {
  return Step{Parse::kIncomplete, 0, std::nullopt};
}
Step done(std::size_t length, std::optional<Key> key) {
  return Step{Parse::kDone, length, key};
}

// "ESC [" or "ESC O" at b[0..1], read and named; mods from an ESC prefix.
Step sequence_step(std::string_view b, int mods) {
  const ReadResult read = b[1] == '[' ? read_csi(b) : read_ss3(b);
  switch (read.state) {
    case Read::kIncomplete:
      return waiting();
    case Read::kNoise:
      return done(read.length, std::nullopt);
    case Read::kSequence:
      return done(read.length, name_sequence(read.sequence, mods));
  }
  return waiting();
}

Step parse_escape(std::string_view b, bool at_timeout) {
  if (b.size() < 2) {
    return at_timeout ? done(1, keys::kEsc) : waiting();
  }
  const auto next = static_cast<std::uint8_t>(b[1]);
  if (next == '[' || next == 'O') {
    const Step step = sequence_step(b, 0);
    if (step.state == Parse::kIncomplete && at_timeout) {
      // ESC [ or ESC O alone: Alt+[ or Alt+O; a longer fragment is dropped.
      if (b.size() == 2) return done(2, alt_of_char(next));
      return done(b.size(), std::nullopt);
    }
    return step;
  }
  if (next == kEsc) {
    // ESC ESC [ ... is Alt with a cursor or function key (rxvt); otherwise two Esc keys.
    if (b.size() >= 3 && (b[2] == '[' || b[2] == 'O')) {
      const Step inner = sequence_step(b.substr(1), kAlt);
      if (inner.state == Parse::kDone) return done(inner.length + 1, inner.key);
      if (!at_timeout) return waiting();
    } else if (b.size() == 2 && !at_timeout) {
      return waiting();
    }
    return done(1, keys::kEsc);
  }
  if (next >= 0x80) return done(1, keys::kEsc);  // the byte starts a character of its own
  return done(2, alt_of_char(next));
}

// A UTF-8 character at b[0] (a lead byte of 0xC2 or more).
Step parse_utf8(std::string_view b, bool at_timeout) {
  const auto lead = static_cast<std::uint8_t>(b[0]);
  std::size_t need = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    code = lead & 0x07;
  } else {
    return done(1, std::nullopt);
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (k >= b.size()) return at_timeout ? done(b.size(), std::nullopt) : waiting();
    const auto c = static_cast<std::uint8_t>(b[k]);
    if ((c & 0xC0) != 0x80) return done(k, std::nullopt);  // broken: drop, the byte starts anew
    code = (code << 6) | (c & 0x3F);
  }
  return done(need, typed_character(code));
}

}  // namespace

DecodedKeys decode_keys(std::string_view bytes, bool at_timeout) {
  DecodedKeys out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    const auto c = static_cast<std::uint8_t>(rest[0]);
    Step step;
    if (c == kEsc) {
      step = parse_escape(rest, at_timeout);
    } else if (c >= 0x80) {
      step = parse_utf8(rest, at_timeout);
    } else {
      step = done(1, plain_char(c));
    }
    if (step.state == Parse::kIncomplete) break;
    if (step.key && !(step.key->ch == 0 && step.key->scan == 0)) out.keys.push_back(*step.key);
    i += step.length;
  }
  out.consumed = i;
  return out;
}

}  // namespace zam::terminal
