#pragma once

#include "automation/jsonreader.h"
#include "automation/object.h"
#include "logingate.h"

#include <chrono>
#include <functional>
#include <optional>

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
// every other call names its session in the login property string, its first argument. The
// arguments after it are read only once that session has been checked, so that a caller without
// one gets nothing read for it (a Recordset's filter, say). An argument is typed JSON or plain
// JSON (automation/jsonwire.h). A call whose connection to the database was lost before it may
// have changed anything runs once more on a new connection (retryOnceOnLostConnection). Safe to
// use from many threads at once.
class RpcDispatcher
{
public:
    RpcDispatcher(std::shared_ptr<Database> database, RpcSettings settings);

    // The response to one request body; never raises.
    RpcAnswer handle(const QByteArray &body);
    // True for a request to log in, which checks a password (a short request whose method is
    // "Session.Login"); False for any other body, read or not.
    static bool checksPassword(const QByteArray &body);
    // The error response sent when a body is over the size limit.
    static QByteArray tooLarge();
    // The error answer to a request the endpoint refuses before reading it (not JSON).
    static QByteArray refused(const QString &description);
    // The answer to a login that opened `session` (also what the embedded server's process says
    // first), and the error answer that the process says instead when it cannot serve.
    static QByteArray sessionAnswer(const OpenedSession &session, std::chrono::seconds idleLimit);
    static QByteArray failureAnswer(const automation::AutomationError &failure);

private:
    struct ServerClass
    {
        // The class's name as its errors give it.
        QString name;
        std::function<automation::ObjectPtr()> create;
    };

    // The response to a call of method with the params (an absent node for none).
    QByteArray call(QByteArrayView id, const QString &method, const automation::JsonNode &params);
    automation::Variant login(const automation::Arguments &args);
    static automation::Variant sessionValue(const OpenedSession &session, std::chrono::seconds idleLimit);
    // Checks the session that the first argument names before the others are read.
    // The session stays checked for the rest of the call.
    void readAfterSession(const QString &source, const QList<automation::JsonNode> &params,
                          automation::Arguments &args, std::optional<CheckedSession> &session) const;

    std::shared_ptr<Database> m_database;
    RpcSettings m_settings;
    LoginGate m_logins;
    QHash<QString, ServerClass> m_classes;
};

} // namespace server
