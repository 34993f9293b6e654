#pragma once

#include <QByteArray>
#include <QString>

namespace pdmserver {

// Tells the service manager how the server stands ("READY=1", "STOPPING=1", "STATUS=..."
// lines), as a unit of Type=notify waits for: one datagram to the Unix socket that
// NOTIFY_SOCKET names, a path or, starting with "@", an abstract name. Does nothing when
// NOTIFY_SOCKET is unset or empty. Answers why the notice could not be sent (a name that is
// neither, or longer than a socket address holds, or the socket's error), empty when it was sent
// or there was no one to send it to.
QString notifyServiceManager(const QByteArray &state);

} // namespace pdmserver
