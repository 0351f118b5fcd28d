/*
 * Streams bytes through nettle's SHA-256 and turns the finished digest into hexadecimal text and
 * back. One running state takes the bytes of each update(), while to_hex() and from_hex() are
 * inverses that need no hash object.
 */
#include "fileservices/sha256.hpp"

namespace zam::files {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Sha256::Sha256() {
  sha256_init(&state_);
}

void Sha256::update(const void* bytes, std::size_t count) {
  sha256_update(&state_, count, static_cast<const std::uint8_t*>(bytes));
  size_ += count;
}

Digest Sha256::digest() const {
  sha256_ctx copy = state_;  // taking the digest resets the state it is taken from
  Digest digest{};
  sha256_digest(&copy, digest.size(), digest.data());
  return digest;
}

std::string to_hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const std::uint8_t byte : digest) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

// The length test comes first, so each index below is in range. Digits are stored as they are
// read, so digest may be partly overwritten when this returns false.
bool from_hex(std::string_view text, Digest& digest) {
  if (text.size() != digest.size() * 2) return false;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // "3f" gives 3 * 16 + 15 = 63.
    digest[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

}  // namespace zam::files
