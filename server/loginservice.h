#pragma once

#include "functionlocks.h"
#include "sessionstore.h"

#include "automation/object.h"

namespace server {

// The class answering the login object's calls for the session the login property string
// (first argument) names: taskexec(login, function code, function id, computer name, 3, a, b[,
// locked object]) takes a function lock and answers its task id (0 when another session holds
// it); CommitTask(login, task id) releases one; KeepAlive(login) marks the session as in use;
// Logout(login) ends it, and its locks with it.
class LoginService : public automation::Dispatchable<LoginService>
{
public:
    static const automation::MemberTable<LoginService> &members();

    explicit LoginService(std::shared_ptr<Database> database,
                          std::chrono::seconds idleLimit = std::chrono::seconds::zero());

    QString typeName() const override { return QStringLiteral("Login"); }

private:
    SessionUser caller(const automation::Arguments &args) const;
    automation::Variant taskExec(const automation::Arguments &args) const;
    automation::Variant commitTask(const automation::Arguments &args) const;
    automation::Variant keepAlive(const automation::Arguments &args) const;
    automation::Variant logout(const automation::Arguments &args) const;

    SessionStore m_sessions;
    FunctionLocks m_locks;
};

} // namespace server
