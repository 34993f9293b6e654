#pragma once

#include "automation/decodebudget.h"
#include "automation/jsonreader.h"
#include "automation/object.h"
#include "logingate.h"
#include "server/callersession.h"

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
    // Login attempts one client address may start at once, and in a minute (loginthrottle.h).
    int loginAttemptsPerAddress = 20;
    // What one request may be read into: values in one JSON object or array, and the memory of
    // its index and its arguments (automation/decodebudget.h), which for a login (three short
    // texts) is less; and that memory for all requests being read at once. A typed request as
    // large as the body limit takes about four times its size.
    qsizetype valuesPerContainer = 65536;
    qsizetype decodeBytesPerRequest = qsizetype(160) << 20;
    qsizetype decodeBytesPerLogin = qsizetype(4) << 20;
    qsizetype decodeBytesInFlight = qsizetype(320) << 20;
};

// The answer to one request: its body, sent only once delay has passed (non-zero for a refused
// login only).
struct RpcAnswer
{
    QByteArray body;
    std::chrono::milliseconds delay{0};
};

// Answers JSON-RPC requests (rpcprotocol.h) with the server classes on one database: each call
// gets a fresh server object of the class its method names, made with the session the call was
// checked for (CallerSession). "Session.Login" opens a session:
// its three arguments are texts, each a JSON string or a typed String, and nothing else of the
// request is read into values. Every other call names its session in the login property string,
// its first argument. The arguments after it are read only once that session has been checked,
// so that a caller without one gets nothing read for it (a Recordset's filter, say). An argument
// is typed JSON or plain JSON (automation/jsonwire.h). What a request is read into is bounded by
// the settings; past a bound the call is refused (error 5, or 7 for memory). A call whose
// connection to the database was lost before it may have changed anything runs once more on a
// new connection (retryOnceOnLostConnection). Safe to use from many threads at once.
class RpcDispatcher
{
public:
    RpcDispatcher(std::shared_ptr<Database> database, RpcSettings settings);

    // The response to one request body from the client address (empty for the host's own
    // socket), which logins are throttled by; never raises.
    RpcAnswer handle(const QByteArray &body, const QString &peer = {});
    // True for a request to log in, which checks a password: one whose method is
    // "Session.Login", found without reading the request's other members into an index
    // (automation/jsonpeek.h), whatever the body's size. False for any other body.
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
        std::function<automation::ObjectPtr(CallerSession)> create;
    };

    // The response to a call of method with the params (an absent node for none).
    QByteArray call(QByteArrayView id, const QString &method, const automation::JsonNode &params,
                    const QString &peer);
    automation::Variant login(const QList<automation::JsonNode> &params, const QString &peer);
    static automation::Variant sessionValue(const OpenedSession &session, std::chrono::seconds idleLimit);
    // Checks the session that the first argument names before the others are read, and answers
    // the check for the server object of the call; none without arguments.
    static std::optional<CheckedSession> readAfterSession(const SessionStore &sessions, const QString &source,
                                                          const QList<automation::JsonNode> &params,
                                                          automation::Arguments &args);

    std::shared_ptr<Database> m_database;
    RpcSettings m_settings;
    LoginGate m_logins;
    automation::DecodeBudgetPool m_decoding;
    QHash<QString, ServerClass> m_classes;
};

} // namespace server
