// SHA-256 of a stream of bytes, from the packaged nettle library, and its
// hexadecimal form: the one check value of the package's backups (the check
// file beside a DATA.LZW, the manifest of a package archive).
#pragma once

#include <nettle/sha2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zam::files {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void update(const void* bytes, std::size_t count);
  // How many bytes were given, and their digest so far (the stream may go on).
  std::uint64_t size() const { return size_; }
  Digest digest() const;

 private:
  sha256_ctx state_{};
  std::uint64_t size_ = 0;
};

// Lower-case hexadecimal, 64 characters.
std::string to_hex(const Digest& digest);
// Reads 64 hexadecimal digits (either case); false for anything else.
bool from_hex(std::string_view text, Digest& digest);

}  // namespace zam::files
