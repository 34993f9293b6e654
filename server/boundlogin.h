#pragma once

#include "automation/object.h"

namespace server {

// An object as a host's component sees it: every call goes to the inner server object with the
// login property string put before the caller's arguments, and the by-reference values come
// back to the caller's list without it.
class BoundLogin : public automation::Object
{
public:
    BoundLogin(automation::ObjectPtr inner, QString login);

    QString typeName() const override { return m_inner->typeName(); }
    automation::Variant invoke(const QString &member, automation::CallKind kind, automation::Arguments &args,
                               const automation::Variant &value = {}) override;

private:
    automation::ObjectPtr m_inner;
    QString m_login;
};

} // namespace server
