#include "tokenhash.h"

#include <QRandomGenerator>

#include <sodium.h>

namespace server {

namespace {

using Digest = std::array<unsigned char, crypto_shorthash_siphashx24_BYTES>;

// The hashes this thread gave lately, each in the place its token's digest picks: a client's
// calls keep coming with the same token, and its SHA-256 is the largest cost of a check. The
// digest (SipHash-2-4, 128 bits, under a key drawn once per process) keeps no token, and another
// token takes a kept hash only by matching a keyed 128-bit digest.
struct KeptHash
{
    bool used = false;
    Digest digest;
    std::array<char, 2 * crypto_hash_sha256_BYTES> hex;
};

constexpr size_t keptHashes = 64;
thread_local std::array<KeptHash, keptHashes> kept;

Digest digestOf(const QString &token)
{
    static const auto key = [] {
        std::array<quint32, crypto_shorthash_siphashx24_KEYBYTES / sizeof(quint32)> words;
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        return words;
    }();
    Digest digest;
    crypto_shorthash_siphashx24(digest.data(), reinterpret_cast<const unsigned char *>(token.constData()),
                                static_cast<unsigned long long>(token.size()) * sizeof(QChar),
                                reinterpret_cast<const unsigned char *>(key.data()));
    return digest;
}

} // namespace

TokenHash::TokenHash(const QString &token)
{
    static_assert(sizeof(m_hex) == 2 * crypto_hash_sha256_BYTES);
    const Digest digest = digestOf(token);
    KeptHash &place = kept[digest[0] % keptHashes];
    if (place.used && sodium_memcmp(place.digest.data(), digest.data(), digest.size()) == 0) {
        m_hex = place.hex;
        return;
    }
    const QByteArray utf8 = token.toUtf8();
    unsigned char sha256[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(sha256, reinterpret_cast<const unsigned char *>(utf8.constData()),
                       static_cast<unsigned long long>(utf8.size()));
    // Not sodium_bin2hex: its constant-time digits cost several times these, and the hash of a
    // token is no secret.
    constexpr char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof(sha256); ++i) {
        m_hex[2 * i] = digits[sha256[i] >> 4];
        m_hex[2 * i + 1] = digits[sha256[i] & 0xf];
    }
    place = KeptHash{true, digest, m_hex};
}

} // namespace server
