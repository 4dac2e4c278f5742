/*
 * Hashes a byte array in one OpenSSL call and returns the digest as text.
 */
#include "util/HashUtils.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace KIROCore {

std::string HashUtils::Hash(const Bytes& aData) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(aData.data(), aData.size(), digest, &length, EVP_sha1(), nullptr) != 1)
    throw std::runtime_error("HashUtils: SHA-1 failed");
  // Base64 turns every 3 bytes, rounded up, into 4 characters, plus a closing zero that n leaves
  // out: 20 digest bytes give 28 characters.
  unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(text, digest, static_cast<int>(length));
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
}

}  // namespace KIROCore
