#pragma once

#include <QByteArray>
#include <QString>

namespace suite {

// How the requests of an RpcClient reach the project server and its answers come back: over
// HTTP (httptransport.h) or to the embedded server's process (serverprocess.h). One exchange
// at a time; the client serializes them.
class RpcTransport
{
public:
    virtual ~RpcTransport() = default;

    // The answer's body to one request's body. Raises ServerUnreachable (raiseUnreachable) when
    // the server cannot be reached, does not answer in time or answers no body.
    virtual QByteArray exchange(const QByteArray &request) = 0;
    // The server as errors name it: its URL, or the database file of the embedded server.
    virtual QString address() const = 0;
};

// Raises ServerUnreachable: "The project server at ADDRESS WHY".
[[noreturn]] void raiseUnreachable(const QString &address, const QString &why);

} // namespace suite
