#include "sessionstore.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"
#include "loginproperties.h"
#include "sqlstatement.h"
#include "transaction.h"
#include "writerqueue.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <iterator>

#include <array>

namespace server {

namespace {

QString newToken()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex());
}

OpenedSession insertSession(const QSqlDatabase &connection, qint32 userId, const QString &userName,
                            const QString &machine)
{
    OpenedSession session{newToken(), userId, userName};
    const QString opened = SessionStore::timestamp();
    Statement(connection,
              QStringLiteral("INSERT INTO sessions (token_hash, user_id, machine, created, last_seen) "
                             "VALUES (?, ?, ?, ?, ?)"))
        .exec({SessionStore::tokenHash(session.token), session.userId, machine, opened, opened});
    return session;
}

} // namespace

SessionStore::SessionStore(std::shared_ptr<Database> database, std::chrono::seconds idleLimit)
    : m_database(std::move(database)), m_idleLimit(idleLimit)
{}

QString SessionStore::tokenHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SessionStore::timestamp()
{
    return storedTime(QDateTime::currentDateTimeUtc());
}

QString SessionStore::storedTime(const QDateTime &utc)
{
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (utc.timeSpec() != Qt::UTC || date.year() < 1000 || date.year() > 9999)
        return utc.toString(Qt::ISODateWithMs);
    // Digit by digit: a session check needs two times, and Qt's formatting was most of its cost.
    char16_t text[] = u"0000-00-00T00:00:00.000Z";
    const auto put = [&text](qsizetype at, int value, int digits) {
        for (qsizetype i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    put(20, time.msec(), 3);
    return QString(reinterpret_cast<const QChar *>(text), qsizetype(std::size(text)) - 1);
}

QString SessionStore::cutoff() const
{
    if (m_idleLimit <= std::chrono::seconds::zero())
        return {};
    return storedTime(QDateTime::currentDateTimeUtc().addSecs(-m_idleLimit.count()));
}

QString SessionStore::refreshedBefore() const
{
    // A quarter of the idle time, at most a few seconds: a session in use never comes near its end.
    const std::chrono::milliseconds age =
        m_idleLimit <= std::chrono::seconds::zero()
            ? std::chrono::milliseconds(refreshAfter)
            : std::min<std::chrono::milliseconds>(
                  refreshAfter, std::chrono::duration_cast<std::chrono::milliseconds>(m_idleLimit) / 4);
    return storedTime(QDateTime::currentDateTimeUtc().addMSecs(-age.count()));
}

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
    OpenedSession session = insertSession(connection, userId.toInt(), userName, machine);
    transaction.commit();
    return session;
}

OpenedSession SessionStore::openFor(qint32 userId, const QString &userName, const QString &machine) const
{
    Transaction transaction(*m_database, Transaction::Mode::Write);
    OpenedSession session = insertSession(transaction.connection(), userId, userName, machine);
    transaction.commit();
    return session;
}

bool SessionStore::end(const QString &token) const
{
    const WriteTurn turn(*m_database);
    Statement ended(m_database->connection(), QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    return ended.exec({tokenHash(token)}).rowsAffected() > 0;
}

bool SessionStore::endNamed(const QString &login) const
{
    const QString token = loginPropertyValue(login, projectserver::login::Session);
    return !token.isEmpty() && end(token);
}

void SessionStore::refuse(const QString &source)
{
    throw automation::AutomationError(projectserver::errors::SessionRefused,
                                      QStringLiteral("The session is not known or has ended; log in again"),
                                      source);
}

namespace {

thread_local const CheckedSession *checkedSession = nullptr;

} // namespace

CheckedSession::CheckedSession(const SessionStore &store, const QString &login, const QString &source)
    : m_database(&store.database()), m_login(login), m_userId(store.check(login, source)), m_outer(checkedSession)
{
    checkedSession = this;
}

CheckedSession::~CheckedSession()
{
    checkedSession = m_outer;
}

qint32 SessionStore::check(const QString &login, const QString &source) const
{
    if (checkedSession && checkedSession->m_database == m_database.get() && checkedSession->m_login == login)
        return checkedSession->m_userId;
    const QString token = loginPropertyValue(login, projectserver::login::Session);
    if (token.isEmpty())
        refuse(source);
    const QString hash = tokenHash(token);
    qint32 userId = 0;
    QString lastSeen;
    {
        // Finished before any write, so that the write does not have to upgrade a reader.
        Statement lookup(
            m_database->connection(),
            QStringLiteral(
                "SELECT user_id, last_seen FROM sessions WHERE token_hash = ? AND last_seen >= ?"));
        lookup.exec({hash, cutoff()});
        if (!lookup.next())
            refuse(source);
        userId = lookup.value(0).toInt();
        lastSeen = lookup.value(1).toString();
    }
    // A check is a read: the last-seen time is written only once it has aged, so that calls
    // that only read never queue behind the writers of the database.
    if (lastSeen < refreshedBefore()) {
        const WriteTurn turn(*m_database);
        Statement(m_database->connection(),
                  QStringLiteral("UPDATE sessions SET last_seen = ? WHERE token_hash = ?"))
            .exec({timestamp(), hash});
    }
    return userId;
}

SessionUser SessionStore::verify(const QString &login, const QString &source) const
{
    const qint32 userId = check(login, source);
    const QString hash = tokenHash(loginPropertyValue(login, projectserver::login::Session));
    Statement query(
        m_database->connection(),
        QStringLiteral("SELECT users.name, users.rights, sessions.machine FROM sessions "
                       "JOIN users ON users.id = sessions.user_id WHERE sessions.token_hash = ?"));
    query.exec({hash});
    if (!query.next())
        refuse(source);
    return {userId, query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(), hash};
}

void SessionStore::endIdleSessions(const QSqlDatabase &connection) const
{
    const QString before = cutoff();
    if (!before.isEmpty())
        Statement(connection, QStringLiteral("DELETE FROM sessions WHERE last_seen < ?")).exec({before});
}

} // namespace server
