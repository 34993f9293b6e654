/*
 * Answers the login object's calls from the login property string in argument 0, then hands the
 * work to the function locks or the session store. taskExec, commitTask and keepAlive go through
 * caller() first, so a login that fails verification takes or releases no lock; logout gives the
 * login straight to the session store. The method bodies index args up to the least count given in
 * members() without checking, so the two must change together.
 */
#include "loginservice.h"

#include "arguments.h"

#include "contract/projectserver.h"

namespace server {

using automation::Arguments;
using automation::Variant;

namespace {

const QString &source()
{
    return projectserver::SessionClass;
}

} // namespace

// m_locks is built from m_caller.sessions(), so m_caller must stay declared before m_locks; the
// parameter caller has been moved from by then.
LoginService::LoginService(std::shared_ptr<Database> database, CallerSession caller)
    : m_caller(std::move(caller)), m_locks(std::move(database), m_caller.sessions())
{}

SessionUser LoginService::caller(const Arguments &args) const
{
    return m_caller.verify(loginArgument(args, source()), source());
}

Variant LoginService::taskExec(const Arguments &args) const
{
    const SessionUser user = caller(args);
    const qint32 functionCode = longArgument(args.at(1), QStringLiteral("The function code"), source());
    const QString functionId = storedTextArgument(args.at(2), QStringLiteral("The function id"), source());
    const QString machine = storedTextArgument(args.at(3), QStringLiteral("The computer name"), source());
    // Arguments 4 to 6 are only checked to be whole numbers before a lock is taken; their values
    // are dropped.
    for (int i = 4; i <= 6; ++i)
        longArgument(args.at(i), QStringLiteral("Argument %1 of taskexec").arg(i), source());
    const QString objectKey = FunctionLocks::objectKey(automation::optionalArg(args, 7), source());
    return m_locks.take(user, functionCode, functionId, objectKey, machine);
}

Variant LoginService::commitTask(const Arguments &args) const
{
    const SessionUser user = caller(args);
    return m_locks.release(user, longArgument(args.at(1), QStringLiteral("The task id"), source()));
}

Variant LoginService::keepAlive(const Arguments &args) const
{
    // The verification is the whole effect, so the user it answers is not needed.
    caller(args);
    return true;
}

Variant LoginService::logout(const Arguments &args) const
{
    return m_caller.sessions().endNamed(loginArgument(args, source()));
}

const automation::MemberTable<LoginService> &LoginService::members()
{
    static const automation::MemberTable<LoginService> table = [] {
        automation::MemberTable<LoginService> t;
        namespace member = projectserver::session;
        // Counts include the login string: seven arguments, or eight with the locked object that
        // taskExec reads at index 7.
        t.method(member::TaskExec, 7, 8,
                 [](LoginService &self, Arguments &args) { return self.taskExec(args); });
        t.method(member::CommitTask, 2, 2,
                 [](LoginService &self, Arguments &args) { return self.commitTask(args); });
        t.method(member::KeepAlive, 1, 1,
                 [](LoginService &self, Arguments &args) { return self.keepAlive(args); });
        t.method(member::Logout, 1, 1, [](LoginService &self, Arguments &args) { return self.logout(args); });
        return t;
    }();
    return table;
}

} // namespace server
