#pragma once

#include "automation/object.h"
#include "logingate.h"

#include <QJsonObject>
#include <QJsonValue>

#include <chrono>
#include <functional>

namespace server {

struct RpcSettings
{
    // Sessions idle longer than this are refused and their locks freed.
    std::chrono::seconds idleLimit{1800};
    // The first failed login's delay; later failures in a row wait longer.
    std::chrono::milliseconds failedLoginDelay{500};
};

// The answer to one request: its body, sent only once delay has passed (non-zero for a refused
// login only).
struct RpcAnswer
{
    QByteArray body;
    std::chrono::milliseconds delay{0};
};

// Answers JSON-RPC requests (rpcprotocol.h) with the server classes on one database: each call
// gets a fresh server object of the class its method names. "Session.Login" opens a session;
// every other call names its session in the login property string, its first argument, which
// the server classes check. Safe to use from many threads at once.
class RpcDispatcher
{
public:
    RpcDispatcher(std::shared_ptr<Database> database, RpcSettings settings);

    // The response to one request body; never raises.
    RpcAnswer handle(const QByteArray &body);
    // The error response sent when a body is over the size limit.
    static QByteArray tooLarge();
    // The error answer to a request the endpoint refuses before reading it (not JSON).
    static QByteArray refused(const QString &description);

private:
    using Factory = std::function<automation::ObjectPtr()>;

    automation::Variant call(const QString &method, automation::Arguments &args);
    automation::Variant login(const automation::Arguments &args);

    std::shared_ptr<Database> m_database;
    RpcSettings m_settings;
    LoginGate m_logins;
    QHash<QString, Factory> m_classes;
};

} // namespace server
