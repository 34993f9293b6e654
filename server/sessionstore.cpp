#include "sessionstore.h"

#include "loginproperties.h"
#include "sqlstatement.h"
#include "transaction.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <array>

namespace server {

namespace {

QString tokenHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString newToken()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex());
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

SessionStore::SessionStore(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

OpenedSession SessionStore::open(const QString &userName, const QString &machine) const
{
    if (userName.trimmed().isEmpty())
        throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                          QStringLiteral("A session needs a user name"),
                                          QStringLiteral("W2MPDMProject.Sessions"));
    Transaction transaction(*m_database, Transaction::Mode::Write);
    const QSqlDatabase &connection = transaction.connection();
    Statement(connection,
              QStringLiteral("INSERT INTO users (name, rights) VALUES (?, ?) ON CONFLICT (name) DO NOTHING"))
        .exec({userName, allRights});
    const QVariant userId =
        Statement(connection, QStringLiteral("SELECT id FROM users WHERE name = ?")).scalar({userName});
    if (!userId.isValid())
        raiseStorageError(QStringLiteral("The user of a new session could not be stored"));
    OpenedSession session{newToken(), userId.toInt(), userName};
    const QString opened = now();
    Statement(connection, QStringLiteral("INSERT INTO sessions (token_hash, user_id, machine, created, last_seen) "
                                         "VALUES (?, ?, ?, ?, ?)"))
        .exec({tokenHash(session.token), session.userId, machine, opened, opened});
    transaction.commit();
    return session;
}

bool SessionStore::end(const QString &token) const
{
    Statement ended(m_database->connection(), QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    return ended.exec({tokenHash(token)}).rowsAffected() > 0;
}

qint32 SessionStore::check(const QString &login, const QString &source) const
{
    const QString token = loginPropertyValue(login, projectserver::login::Session);
    if (!token.isEmpty()) {
        const QVariant userId =
            Statement(m_database->connection(),
                      QStringLiteral("UPDATE sessions SET last_seen = ? WHERE token_hash = ? RETURNING user_id"))
                .scalar({now(), tokenHash(token)});
        if (userId.isValid())
            return userId.toInt();
    }
    throw automation::AutomationError(projectserver::errors::SessionRefused,
                                      QStringLiteral("The session is not known or has ended; log in again"), source);
}

} // namespace server
