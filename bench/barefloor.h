#pragma once

#include <QByteArray>

// The bare floor: an HTTP/1.1 server that does none of the product's work. It answers every
// request, whatever its target and body, with `answer` (status 200, its Content-Length, the
// connection kept), on `threads` threads, each an epoll loop of its own with a listening socket
// of its own on one port of 127.0.0.1 (SO_REUSEPORT). Prints "serving on http://127.0.0.1:PORT"
// on standard output once it listens and serves until the process is ended; answers 1 when it
// cannot listen. A request's body is as long as its Content-Length says (none without one); a
// header over 16 KB or a body over 1 MB closes its connection.
int serveBareFloor(const QByteArray &answer, int threads);
