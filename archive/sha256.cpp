/*
 * Feeds bytes through an OpenSSL digest context and turns digests into hexadecimal and back. An
 * error at any step sets failed_, after which update does nothing and finish returns false, so
 * callers need to test only finish.
 */
#include "archive/sha256.hpp"

#include <openssl/evp.h>

namespace zam::archive {
namespace {

EVP_MD_CTX* as_context(void* context) {
  return static_cast<EVP_MD_CTX*>(context);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Sha256::Sha256() {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  context_ = context;
  failed_ = context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() {
  // Freeing a null context is allowed, so a failed constructor needs no special case.
  EVP_MD_CTX_free(as_context(context_));
}

void Sha256::update(const void* bytes, std::size_t size) {
  if (failed_ || size == 0) return;
  failed_ = EVP_DigestUpdate(as_context(context_), bytes, size) != 1;
}

// Call once, after the last update: it closes the context. On failure the digest's contents are
// not to be used.
bool Sha256::finish(Digest& digest) {
  digest.fill(0);
  unsigned int length = 0;
  if (failed_ || EVP_DigestFinal_ex(as_context(context_), digest.data(), &length) != 1 ||
      length != digest.size()) {
    failed_ = true;
    return false;
  }
  return true;
}

std::string to_hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    // High half first: byte 167 gives 10 and 7, written "a7".
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

bool from_hex(std::string_view text, Digest& digest) {
  if (text.size() != digest.size() * 2) return false;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    // On a bad digit the bytes before it have already been overwritten in digest.
    if (high < 0 || low < 0) return false;
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

}  // namespace zam::archive
