/*
 * Hashes once, at construction; text() is a view into m_hex and must not outlive the object.
 */
#include "tokenhash.h"

#include <QCryptographicHash>

namespace server {

TokenHash::TokenHash(const QString &token)
    : m_hex(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex())
{}

} // namespace server
