#pragma once

#include <QLatin1StringView>
#include <QString>

#include <array>

namespace server {

// The text the database keeps for a session token: the lowercase hexadecimal SHA-256 of the
// token's UTF-8, in a buffer of its own (a session check hashes a token on every call).
class TokenHash
{
public:
    explicit TokenHash(const QString &token);

    QLatin1StringView text() const { return QLatin1StringView(m_hex.data(), qsizetype(m_hex.size())); }
    QString toString() const { return QString(text()); }

private:
    // Two digits for each byte of the digest.
    std::array<char, 2 * 32> m_hex;
};

} // namespace server
