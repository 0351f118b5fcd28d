// The key decoder: the bytes a terminal sends for keys, turned into the PC
// keyboard's (character, scan code) pairs. A pure function; the terminal
// backend feeds it what it reads and keeps what is not finished yet.
//
// Understood: printable ASCII and typed UTF-8 (into code page 437 where it has
// the character; other characters are dropped), Ctrl+letters and the other
// control codes, Backspace as 0x7F or 0x08, Alt+key as an ESC prefix (Alt+I
// gives scan code 23, Alt+D 32, Alt+1..Alt+0 120..129), and the sequences of
// xterm and tmux (CSI with modifier parameters, CSI u), rxvt (ESC O a..d,
// CSI ...^ and ...$), PuTTY (ESC O A..D for Ctrl+arrows, CSI 11~..) and the
// Linux console (ESC [ [ A..E): F1-F12 with Shift, Ctrl and Alt, arrows,
// Home, End, PgUp, PgDn, Ins, Del with Ctrl and Alt, Shift+Tab.
// Unknown sequences are swallowed whole; a "sequence" with no final byte
// within 32 bytes is noise, cut there.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/pc.hpp"

namespace zam::terminal {

struct DecodedKeys {
  std::vector<platform::Key> keys;
  // Bytes used; the rest is the start of an unfinished sequence or character.
  std::size_t consumed = 0;
};

// at_timeout: no byte followed for the lone-Esc delay (HOST.CNF's ESC_DELAY), so an unfinished sequence is
// taken as it stands (ESC alone is Esc, ESC + one byte is Alt+that key, any
// longer fragment is dropped) and everything is consumed.
DecodedKeys decode_keys(std::string_view bytes, bool at_timeout);

}  // namespace zam::terminal
