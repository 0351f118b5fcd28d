// Fuzz target: the key decoder over arbitrary terminal bytes. The first byte
// picks where the stream is cut in two, as two reads of the terminal would cut
// it; the rest is the stream. Every input must decode without a crash, the
// unfinished tail left over must be short, a decode at the lone-Esc timeout
// must take everything, no key may be the empty (0, 0) pair nor text with a
// control code (a pasted picture of one is not the key), and the keys must
// not depend on where the reads were cut (the bytes came without a pause).
#include "platform/terminal/key_decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.hpp"

namespace {

using zam::platform::Key;
using zam::terminal::decode_keys;

// The longest tail a decoder may keep waiting: a whole key sequence.
constexpr std::size_t kMaxTail = 64;

// Feeds the reads one after another the way the terminal backend does, then
// lets the lone-Esc timeout take what is left.
std::vector<Key> feed(const std::vector<std::string_view>& reads) {
  std::vector<Key> keys;
  std::string pending;
  for (const std::string_view read : reads) {
    pending.append(read);
    const auto decoded = decode_keys(pending, false);
    if (decoded.consumed > pending.size()) std::abort();
    if (pending.size() - decoded.consumed > kMaxTail) std::abort();
    keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
    pending.erase(0, decoded.consumed);
  }
  const auto last = decode_keys(pending, true);
  if (last.consumed != pending.size()) std::abort();
  keys.insert(keys.end(), last.keys.begin(), last.keys.end());
  for (const Key& key : keys) {
    if (key.ch == 0 && key.scan == 0) std::abort();
    // Text (scan code 0) is never a control code: those come from their keys.
    if (key.scan == 0 && key.ch < 0x20) std::abort();
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = stream.empty() ? 0 : data[0] % (stream.size() + 1);

  const std::vector<Key> whole = feed({stream});
  const std::vector<Key> in_two = feed({stream.substr(0, cut), stream.substr(cut)});
  if (whole != in_two) std::abort();
  // Byte by byte, as a slow serial line delivers them.
  if (stream.size() <= 256) {
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < stream.size(); ++i) bytes.push_back(stream.substr(i, 1));
    if (feed(bytes) != whole) std::abort();
  }
  return 0;
}
