#pragma once

#include "rpcclient.h"

#include "automation/object.h"

namespace suite {

// A proxy of a server class: every member call goes over the wire as "ProgID.Member" with the
// caller's arguments, after the login property string when the proxy was given one (for the
// classes whose callers do not pass it themselves). By-reference values come back into the
// caller's list.
class RemoteObject : public automation::Object
{
public:
    RemoteObject(std::shared_ptr<RpcClient> client, QString progId, QString typeName, QString login = {});

    QString typeName() const override { return m_typeName; }
    automation::Variant invoke(const QString &member, automation::CallKind kind, automation::Arguments &args,
                               const automation::Variant &value = {}) override;

private:
    std::shared_ptr<RpcClient> m_client;
    QString m_progId;
    QString m_typeName;
    QString m_login;
};

} // namespace suite
