#pragma once

#include "sessionstore.h"

#include "automation/variant.h"

#include <QList>

namespace server {

// A held function lock, as the administrator sees it.
struct HeldLock
{
    qint32 taskId = 0;
    QString userName;
    QString machine;
    qint32 functionCode = 0;
    QString functionId;
    QString lockedObject;
    QString taken;
    QString lastSeen;
    // The holding session's process, of this machine, has ended: the lock goes at the next take.
    bool holderEnded = false;
};

// The network function locks: at most one session holds a function (code and id) on one
// object at a time. Locks are rows of the database, so they hold across machines; a lock goes
// with its session, when the session ends, has been idle longer than the sessions' limit, or
// belongs to a process of this machine that has ended (sessionprocess.h).
class FunctionLocks
{
public:
    // What take() answers when it refuses: the lock is held by another session of the same user
    // (the user's other window), or by another user.
    static constexpr qint32 heldByOwnOtherSession = -1;
    static constexpr qint32 heldByOtherUser = 0;

    explicit FunctionLocks(std::shared_ptr<Database> database, const SessionStore &sessions);

    // The text a locked object is compared by: numbers by their value whatever their kind,
    // texts and dates by kind and value, no object (Empty) as "". Raises error 5 for an object
    // and for a text longer than MaxStoredTextLength (arguments.h).
    static QString objectKey(const automation::Variant &lockedObject, const QString &source);

    // A task id above 0 when the session now holds the lock (the one it held already, when it
    // did); heldByOwnOtherSession or heldByOtherUser when another live session holds it.
    qint32 take(const SessionUser &session, qint32 functionCode, const QString &functionId,
                const QString &objectKey, const QString &machine) const;
    // True when the session held the lock of that task id, which is free now.
    bool release(const SessionUser &session, qint32 taskId) const;
    // Frees the locks of those task ids whoever holds them (an administrator's release); answers
    // how many were held.
    int releaseHeld(const QList<qint32> &taskIds) const;
    QList<HeldLock> list() const;

private:
    std::shared_ptr<Database> m_database;
    SessionStore m_sessions;
};

} // namespace server
