/*
 * Answers the two calls of the object: a check of the user's rights and an entry in the operation
 * log. Both are reached through the member table and resolve the login argument to a user before
 * they read the other arguments. Errors carry the object's program id as their source.
 */
#include "gldataservice.h"

#include "arguments.h"
#include "contract/projectserver.h"

namespace server {

using automation::Arguments;
using automation::Variant;

namespace {

const QString &source()
{
    return projectserver::GLDataProgId;
}

} // namespace

GLDataService::GLDataService(std::shared_ptr<Database> database, CallerSession caller)
    : m_caller(std::move(caller)), m_log(std::move(database))
{}

SessionUser GLDataService::caller(const Arguments &args) const
{
    return m_caller.verify(loginArgument(args, source()), source());
}

Variant GLDataService::accessCheck(const Arguments &args) const
{
    const SessionUser user = caller(args);
    // Converted for the check of the argument alone; the answer rests on the mask.
    longArgument(args.at(1), QStringLiteral("The application number"), source());
    longArgument(args.at(2), QStringLiteral("The object number"), source());
    const qint32 mask = longArgument(args.at(3), QStringLiteral("The right mask"), source());
    // The user needs all the bits: with rights 6, mask 2 answers True, but mask 3 leaves 2 and
    // answers False. A mask of 0 answers True for any verified user.
    return (user.rights & mask) == mask;
}

Variant GLDataService::writeLog(const Arguments &args) const
{
    const SessionUser user = caller(args);
    const QString code = textArgument(args.at(1), QStringLiteral("The function code"), source());
    // A code of exactly 64 characters passes; 65 raises before anything is logged.
    if (code.size() > MaxFunctionCodeLength)
        raiseWrongArgument(
            source(),
            QStringLiteral("The function code is longer than %1 characters").arg(MaxFunctionCodeLength));
    const qint32 kind = longArgument(args.at(2), QStringLiteral("The log kind"), source());
    m_log.write(user, code, kind);
    return {};
}

const automation::MemberTable<GLDataService> &GLDataService::members()
{
    // Built once, on the first call. The argument counts include the login, so the highest indexes
    // read, at(3) and at(2), exist.
    static const automation::MemberTable<GLDataService> table = [] {
        automation::MemberTable<GLDataService> t;
        t.method(projectserver::gldata::AccessCheck, 4, 4,
                 [](GLDataService &self, Arguments &args) { return self.accessCheck(args); });
        t.method(projectserver::gldata::WriteLog, 3, 3,
                 [](GLDataService &self, Arguments &args) { return self.writeLog(args); });
        return t;
    }();
    return table;
}

} // namespace server
