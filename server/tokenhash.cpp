#include "tokenhash.h"

#include <sodium.h>

namespace server {

TokenHash::TokenHash(const QString &token)
{
    static_assert(sizeof(m_hex) == 2 * crypto_hash_sha256_BYTES);
    const QByteArray utf8 = token.toUtf8();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(utf8.constData()),
                       static_cast<unsigned long long>(utf8.size()));
    // Not sodium_bin2hex: its constant-time digits cost several times these, and a hash of a
    // token is no secret.
    constexpr char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof(digest); ++i) {
        m_hex[2 * i] = digits[digest[i] >> 4];
        m_hex[2 * i + 1] = digits[digest[i] & 0xf];
    }
}

} // namespace server
