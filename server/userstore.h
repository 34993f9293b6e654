#pragma once

#include "arguments.h"
#include "database.h"

#include <QList>

#include <optional>

namespace server {

// One user as the administrator sees it.
struct UserEntry
{
    qint32 id = 0;
    QString name;
    qint32 rights = 0;
    bool hasPassword = false;
};

// The users of a database and their rights, a bit mask. A user added here starts without
// rights; a user without a password cannot log in over the network.
class UserStore
{
public:
    // The longest user name, in UTF-16 code units; no longer name is stored, nor kept by logins.
    static constexpr qsizetype MaxNameLength = MaxStoredTextLength;

    explicit UserStore(std::shared_ptr<Database> database);

    // Adds a user with the password hash; raises error 5 for an empty name, one longer than
    // MaxNameLength or one in use.
    qint32 add(const QString &name, const QString &passwordHash) const;
    // Replaces the password hash; raises error 5 for an unknown user.
    void setPassword(const QString &name, const QString &passwordHash) const;
    // Adds (grant) or removes (revoke) the bits of the mask; answers the new rights and raises
    // error 5 for an unknown user.
    qint32 grant(const QString &name, qint32 mask) const;
    qint32 revoke(const QString &name, qint32 mask) const;
    QList<UserEntry> list() const;
    // The user's rights, 0 for an unknown user.
    qint32 rights(qint32 userId) const;
    // The user, when the password matches the stored hash.
    std::optional<UserEntry> authenticate(const QString &name, const QByteArray &password) const;

private:
    qint32 changeRights(const QString &name, qint32 mask, bool granted) const;

    std::shared_ptr<Database> m_database;
};

} // namespace server
