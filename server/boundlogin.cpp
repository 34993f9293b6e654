/*
 * Passes each call on with the kept login in front of a copy of the caller's arguments.
 */
#include "boundlogin.h"

namespace server {

BoundLogin::BoundLogin(automation::ObjectPtr inner, QString login)
    : m_inner(std::move(inner)), m_login(std::move(login))
{}

automation::Variant BoundLogin::invoke(const QString &member, automation::CallKind kind,
                                       automation::Arguments &args, const automation::Variant &value)
{
    automation::Arguments withLogin;
    withLogin.reserve(args.size() + 1);
    withLogin.append(m_login);
    withLogin.append(args);
    const automation::Variant result = m_inner->invoke(member, kind, withLogin, value);
    // Caller's argument 0 is at index 1 here. When the inner call throws, this is skipped and the
    // caller's arguments stay unchanged.
    for (qsizetype i = 0; i < args.size(); ++i)
        args[i] = withLogin.at(i + 1);
    return result;
}

} // namespace server
