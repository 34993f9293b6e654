#pragma once

#include "callersession.h"
#include "functionlocks.h"

#include "automation/object.h"

namespace server {

// The class answering the login object's calls for the session the login property string
// (first argument) names, checked through the CallerSession the object was made with:
// taskexec(login, function code, function id, computer name, 3, a, b[, locked object]) takes a
// function lock and answers its task id (0 when another session holds it); CommitTask(login,
// task id) releases one; KeepAlive(login) marks the session as in use; Logout(login) ends it,
// and its locks with it.
class LoginService : public automation::Dispatchable<LoginService>
{
public:
    static const automation::MemberTable<LoginService> &members();

    LoginService(std::shared_ptr<Database> database, CallerSession caller);

    QString typeName() const override { return QStringLiteral("Login"); }

private:
    SessionUser caller(const automation::Arguments &args) const;
    automation::Variant taskExec(const automation::Arguments &args) const;
    automation::Variant commitTask(const automation::Arguments &args) const;
    automation::Variant keepAlive(const automation::Arguments &args) const;
    automation::Variant logout(const automation::Arguments &args) const;

    CallerSession m_caller;
    FunctionLocks m_locks;
};

} // namespace server
