#pragma once

#include "rpctransport.h"

#include <QStringList>

#include <chrono>

#include <sys/types.h>

namespace suite {

// The embedded project server as a process of its own ("pdm-server embedded"), started for one
// host program and ended with it, so that the process that holds the database file open is not
// the one that opens the files the user picks (a close() of any descriptor of a file drops
// every POSIX lock the process holds on it). The two talk over a socket pair that no other
// process holds, one frame a request and one an answer (contract/rpcframes.h). When the host
// ends in any way, its end of the socket closes, and the server ends its session and exits.
class ServerProcess : public RpcTransport
{
public:
    // Starts `program` with the arguments and "--socket FD", and reads its first frame, the
    // greeting. Raises ServerUnreachable naming `address` when the program cannot be started, or
    // ends or stays silent for the timeout before it greets.
    ServerProcess(const QString &program, const QStringList &arguments, const QString &address,
                  std::chrono::milliseconds timeout);
    // Closes the socket and waits a few seconds for the process to end its session and exit;
    // one that does not is killed.
    ~ServerProcess() override;
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    const QByteArray &greeting() const { return m_greeting; }
    pid_t processId() const { return m_process; }

    // After a failed exchange (the process ended, the socket failed, no answer within the
    // timeout) the process is ended and every later exchange raises at once.
    QByteArray exchange(const QByteArray &request) override;
    QString address() const override { return m_address; }

private:
    QByteArray readAnswer(const QString &doing);
    [[noreturn]] void fail(const QString &why);
    void endProcess(std::chrono::milliseconds grace);

    QString m_address;
    std::chrono::milliseconds m_timeout;
    int m_socket = -1;
    pid_t m_process = -1;
    QByteArray m_greeting;
};

} // namespace suite
