/*
 * Sends one datagram to the socket named by the environment and reports a failure as text instead
 * of throwing, so the caller decides what it means. The socket is opened and closed within each
 * call, and no state is kept.
 */
#include "servicenotice.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pdmserver {

QString notifyServiceManager(const QByteArray &state)
{
    const QByteArray name = qgetenv("NOTIFY_SOCKET");
    if (name.isEmpty())
        return {};
    const bool abstract = name.startsWith('@');
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path keeps room for the zero after it; an abstract name is as long as it is given.
    const qsizetype room = qsizetype(sizeof address.sun_path) - (abstract ? 0 : 1);
    if ((!abstract && !name.startsWith('/')) || name.size() > room)
        return QStringLiteral("NOTIFY_SOCKET is not the path or abstract name of a Unix socket");
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    if (abstract)
        address.sun_path[0] = '\0';
    // The length tells the kernel where an abstract name ends: "@abc" counts 4 bytes, its "@"
    // replaced by zero, while the path "/abc" counts 5 with its closing zero.
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()) + (abstract ? 0 : 1));

    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool sent =
        socket >= 0 && ::sendto(socket, state.constData(), std::size_t(state.size()), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr *>(&address), length) >= 0;
    // Saved before close, which may overwrite errno.
    const int failure = errno;
    if (socket >= 0)
        ::close(socket);
    if (!sent)
        return QStringLiteral("the notice to %1 was not sent: %2")
            .arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(std::strerror(failure)));
    return {};
}

} // namespace pdmserver
