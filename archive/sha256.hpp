// SHA-256 of a stream of bytes, from the system's crypto library (OpenSSL's
// EVP interface: hardware-accelerated where the processor has it).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zam::archive {

using Digest = std::array<unsigned char, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* bytes, std::size_t size);
  // The digest of everything given; false when the library could not make it.
  bool finish(Digest& digest);

 private:
  void* context_ = nullptr;  // EVP_MD_CTX
  bool failed_ = false;
};

// Lower-case hexadecimal, 64 characters.
std::string to_hex(const Digest& digest);
// Reads 64 hexadecimal digits (either case); false for anything else.
bool from_hex(std::string_view text, Digest& digest);

}  // namespace zam::archive
