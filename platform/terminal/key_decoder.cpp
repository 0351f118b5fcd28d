// The key decoder (see key_decoder.hpp).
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

// The keys a sequence can name, before modifiers.
enum class Named {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

struct CursorScans {
  std::uint8_t plain, ctrl, alt;
};

// Scan codes of the cursor block: plain, with Ctrl, with Alt (enhanced keyboard).
constexpr std::array<CursorScans, 10> kCursorScans{{
    {keys::kScanUp, keys::kScanCtrlUp, 152},
    {keys::kScanDown, keys::kScanCtrlDown, 160},
    {keys::kScanRight, keys::kScanCtrlRight, 157},
    {keys::kScanLeft, keys::kScanCtrlLeft, 155},
    {keys::kScanHome, keys::kScanCtrlHome, 151},
    {keys::kScanEnd, keys::kScanCtrlEnd, 159},
    {keys::kScanPgUp, keys::kScanCtrlPgUp, 153},
    {keys::kScanPgDn, keys::kScanCtrlPgDn, 161},
    {keys::kScanIns, keys::kScanCtrlIns, 162},
    {keys::kScanDel, keys::kScanCtrlDel, 163},
}};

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
    const int base = (mods & kAlt) != 0    ? keys::kScanAltF1
                     : (mods & kCtrl) != 0 ? keys::kScanCtrlF1
                     : (mods & kShift) != 0 ? keys::kScanShiftF1
                                            : keys::kScanF1;
    return keys::extended(static_cast<std::uint8_t>(base + f - 1));
  }
  // F11, F12: 133/134, Shift 135/136, Ctrl 137/138, Alt 139/140.
  const int offset = (mods & kAlt) != 0 ? 6 : (mods & kCtrl) != 0 ? 4 : (mods & kShift) != 0 ? 2 : 0;
  return keys::extended(static_cast<std::uint8_t>(keys::kScanF11 + offset + (f - 11)));
}

// The "CSI n ~" numbers of xterm, rxvt, PuTTY and the Linux console.
std::optional<Named> tilde_key(int n, int& mods) {
  switch (n) {
    case 1: case 7: return Named::kHome;
    case 2: return Named::kIns;
    case 3: return Named::kDel;
    case 4: case 8: return Named::kEnd;
    case 5: return Named::kPgUp;
    case 6: return Named::kPgDn;
    case 11: return Named::kF1;
    case 12: return Named::kF2;
    case 13: return Named::kF3;
    case 14: return Named::kF4;
    case 15: return Named::kF5;
    case 17: return Named::kF6;
    case 18: return Named::kF7;
    case 19: return Named::kF8;
    case 20: return Named::kF9;
    case 21: return Named::kF10;
    case 23: return Named::kF11;
    case 24: return Named::kF12;
    default: break;
  }
  // rxvt and the Linux console send Shift+F3..F10 as F13..F20.
  constexpr std::array<int, 8> kShifted{25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kShifted.size(); ++i) {
    if (kShifted[i] == n) {
      mods |= kShift;
      return static_cast<Named>(static_cast<int>(Named::kF3) + static_cast<int>(i));
    }
  }
  return std::nullopt;
}

std::optional<Named> letter_key(char final_byte) {
  switch (final_byte) {
    case 'A': return Named::kUp;
    case 'B': return Named::kDown;
    case 'C': return Named::kRight;
    case 'D': return Named::kLeft;
    case 'H': return Named::kHome;
    case 'F': return Named::kEnd;
    case 'P': return Named::kF1;
    case 'Q': return Named::kF2;
    case 'R': return Named::kF3;
    case 'S': return Named::kF4;
    default: return std::nullopt;
  }
}

// Alt with a character key, as the ESC prefix gives it.
std::optional<Key> alt_of_char(std::uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return keys::alt_key(static_cast<char>(c));
  }
  // Backspace, Enter and Tab send the control codes of Ctrl+H, Ctrl+M and
  // Ctrl+I, so with Alt they are those keys before they are Ctrl+Alt+letters.
  switch (c) {
    case '-': return keys::extended(130);
    case '=': return keys::extended(131);
    case 0x7F: case 0x08: return keys::extended(keys::kScanBackspace);
    case '\r': return keys::extended(keys::kScanEnter);
    case '\t': return keys::extended(165);
    default: break;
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
    if ((mods & kCtrl) != 0) {
      if (c >= 'a' && c <= 'z') return keys::ctrl_key(static_cast<char>(c));
      if (c >= 'A' && c <= 'Z') return keys::ctrl_key(static_cast<char>(c));
    }
    if (c == 27) return keys::kEsc;
    return plain_char(c);
  }
  return typed_character(static_cast<char32_t>(code));
}

enum class Parse { kDone, kIncomplete };

struct Step {
  Parse state = Parse::kDone;
  std::size_t length = 0;
  std::optional<Key> key;  // nothing for a swallowed sequence
};

Step incomplete() { return Step{Parse::kIncomplete, 0, std::nullopt}; }
Step done(std::size_t length, std::optional<Key> key) { return Step{Parse::kDone, length, key}; }

struct Params {
  std::array<long, 4> value{};
  int count = 0;
  long get(int i, long fallback) const { return i < count && value[static_cast<std::size_t>(i)] > 0 ? value[static_cast<std::size_t>(i)] : fallback; }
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

// "ESC [" at bytes[0..1]; extra: modifiers from an ESC prefix.
Step parse_csi(std::string_view b, int extra) {
  std::size_t i = 2;
  if (i >= b.size()) return incomplete();
  if (b[i] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (i + 1 >= b.size()) return incomplete();
    const char f = b[i + 1];
    if (f >= 'A' && f <= 'E') {
      return done(4, named_key(static_cast<Named>(static_cast<int>(Named::kF1) + (f - 'A')), extra));
    }
    return done(4, std::nullopt);
  }
  const std::size_t params_start = i;
  while (i < b.size() && i < kMaxSequence && static_cast<std::uint8_t>(b[i]) >= 0x30 &&
         static_cast<std::uint8_t>(b[i]) <= 0x3F) {
    ++i;
  }
  // Noise: no key is this long. The cut is at a fixed length, whatever follows,
  // so the keys after it come out the same however the reads split the bytes.
  if (i >= kMaxSequence) return done(kMaxSequence, std::nullopt);
  if (i >= b.size()) return incomplete();
  const std::string_view param_text = b.substr(params_start, i - params_start);
  char final_byte = b[i];
  if (final_byte != '$') {  // rxvt ends Shift sequences with '$'
    while (i < b.size() && static_cast<std::uint8_t>(b[i]) >= 0x20 && static_cast<std::uint8_t>(b[i]) <= 0x2F) {
      if (++i >= kMaxSequence) return done(kMaxSequence, std::nullopt);
    }
    if (i >= b.size()) return incomplete();
    final_byte = b[i];
    if (static_cast<std::uint8_t>(final_byte) < 0x40 || static_cast<std::uint8_t>(final_byte) > 0x7E) {
      return done(i, std::nullopt);  // broken: drop what came so far, the byte starts anew
    }
  }
  const std::size_t length = i + 1;
  if (!param_text.empty() && (param_text[0] == '<' || param_text[0] == '>' || param_text[0] == '?')) {
    return done(length, std::nullopt);  // reports, not keys
  }
  const Params p = split_params(param_text);
  int mods = extra;
  switch (final_byte) {
    case '~': case '^': case '$': case '@': {
      if (final_byte == '~') mods |= modifier_bits(p, 1);
      if (final_byte == '^') mods |= kCtrl;
      if (final_byte == '$') mods |= kShift;
      if (final_byte == '@') mods |= kCtrl | kShift;
      const auto named = tilde_key(static_cast<int>(p.get(0, 0)), mods);
      return done(length, named ? std::optional<Key>(named_key(*named, mods)) : std::nullopt);
    }
    case 'Z':
      return done(length, keys::kShiftTab);
    case 'u':
      return done(length, code_point_key(p.get(0, 0), modifier_bits(p, 1) | extra));
    case 'a': case 'b': case 'c': case 'd': {  // rxvt Shift+arrows
      const auto named = letter_key(static_cast<char>(final_byte - 'a' + 'A'));
      return done(length, named_key(*named, mods | kShift));
    }
    default:
      break;
  }
  if (const auto named = letter_key(final_byte)) {
    // xterm: CSI 1 ; m X; some older terminals put the modifier first (CSI m X).
    if (p.count >= 2) {
      mods |= modifier_bits(p, 1);
    } else if (p.count == 1) {
      mods |= modifier_bits(p, 0);
    }
    return done(length, named_key(*named, mods));
  }
  return done(length, std::nullopt);
}

// "ESC O" at bytes[0..1].
Step parse_ss3(std::string_view b, int extra) {
  std::size_t i = 2;
  while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
    if (++i >= kMaxSequence) return done(kMaxSequence, std::nullopt);
  }
  if (i >= b.size()) return incomplete();
  const Params p = split_params(b.substr(2, i - 2));
  int mods = extra | (p.count > 0 ? modifier_bits(p, p.count - 1) : 0);
  const char f = b[i];
  const std::size_t length = i + 1;
  switch (f) {
    case 'A': case 'B': case 'C': case 'D':
      // Normal cursor mode is set at start-up, so these come from PuTTY's Ctrl+arrows.
      if (p.count == 0) mods |= kCtrl;
      return done(length, named_key(*letter_key(f), mods));
    case 'a': case 'b': case 'c': case 'd':  // rxvt Ctrl+arrows
      return done(length, named_key(*letter_key(static_cast<char>(f - 'a' + 'A')), mods | kCtrl));
    case 'M':
      return done(length, keys::kEnter);
    default:
      break;
  }
  if (const auto named = letter_key(f)) return done(length, named_key(*named, mods));
  if (f >= 'j' && f <= 'y') {  // the keypad in application mode
    constexpr std::string_view kPad = "*+,-./0123456789";
    return done(length, plain_char(static_cast<std::uint8_t>(kPad[static_cast<std::size_t>(f - 'j')])));
  }
  return done(length, std::nullopt);
}

Step parse_escape(std::string_view b, bool at_timeout) {
  if (b.size() < 2) {
    return at_timeout ? done(1, keys::kEsc) : incomplete();
  }
  const auto next = static_cast<std::uint8_t>(b[1]);
  if (next == '[' || next == 'O') {
    const Step step = next == '[' ? parse_csi(b, 0) : parse_ss3(b, 0);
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
      const Step inner = b[2] == '[' ? parse_csi(b.substr(1), kAlt) : parse_ss3(b.substr(1), kAlt);
      if (inner.state == Parse::kDone) return done(inner.length + 1, inner.key);
      if (!at_timeout) return incomplete();
    } else if (b.size() == 2 && !at_timeout) {
      return incomplete();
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
    if (k >= b.size()) return at_timeout ? done(b.size(), std::nullopt) : incomplete();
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
