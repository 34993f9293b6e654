#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

namespace server {

// The text the database keeps for a session token: the lowercase hexadecimal SHA-256 of the
// token's UTF-8.
class TokenHash
{
public:
    explicit TokenHash(const QString &token);

    QLatin1StringView text() const { return QLatin1StringView(m_hex); }
    QString toString() const { return QString(text()); }

private:
    QByteArray m_hex;
};

} // namespace server
