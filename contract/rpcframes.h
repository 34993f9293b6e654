#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <poll.h>
#include <sys/socket.h>

// The project server's calls between a host and the embedded server's process: the same
// JSON-RPC requests and answers as over HTTP (rpcprotocol.h), each sent as one frame on a
// connected stream socket that only the two processes hold. A frame is the body's length in
// four bytes, most significant first, then the body.
namespace projectserver::frames {

enum class Outcome
{
    Done,
    // The peer closed its end (before a frame began).
    Closed,
    TimedOut,
    // A frame declared a body over the limit; its body has not been read.
    TooLarge,
    // A read or write failed, or the peer closed its end within a frame.
    Failed,
};

namespace detail {

using Clock = std::chrono::steady_clock;

// Waits until the socket can be read (or has been closed) or the deadline has passed.
inline Outcome awaitReadable(int socket, std::optional<Clock::time_point> deadline)
{
    for (;;) {
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return Outcome::TimedOut;
            wait = int(std::min<std::chrono::milliseconds::rep>(left.count(), 1 << 30));
        }
        pollfd watched{socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, wait);
        if (ready > 0)
            return Outcome::Done;
        if (ready < 0 && errno != EINTR)
            return Outcome::Failed;
    }
}

// Reads exactly `size` bytes by the deadline. `atStart` tells a clean close before the first
// byte (Closed) from one inside a frame (Failed).
inline Outcome readExactly(int socket, char *into, std::size_t size, bool atStart, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < size) {
        if (const Outcome ready = awaitReadable(socket, deadline); ready != Outcome::Done)
            return ready;
        const ssize_t got = ::recv(socket, into + done, size - done, 0);
        if (got == 0)
            return atStart && done == 0 ? Outcome::Closed : Outcome::Failed;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return Outcome::Failed;
        }
        done += std::size_t(got);
    }
    return Outcome::Done;
}

} // namespace detail

// Waits, for as long as it takes, until a frame begins or the peer closes its end (Done for
// both: the read that follows tells them apart), or the socket fails.
inline Outcome awaitFrame(int socket)
{
    return detail::awaitReadable(socket, std::nullopt);
}

// Sends one frame. A peer that is gone gives Failed, never a signal.
inline Outcome writeFrame(int socket, QByteArrayView body)
{
    const auto size = std::uint32_t(body.size());
    const char header[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    const QByteArrayView parts[2] = {QByteArrayView(header, 4), body};
    for (const QByteArrayView part : parts) {
        std::size_t done = 0;
        while (done < std::size_t(part.size())) {
            const ssize_t sent =
                ::send(socket, part.data() + done, std::size_t(part.size()) - done, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                return Outcome::Failed;
            }
            done += std::size_t(sent);
        }
    }
    return Outcome::Done;
}

// Reads one frame's body into `body` within the timeout, refusing (TooLarge, `*declared` set,
// nothing read past the length) one declared over `limit`.
inline Outcome readFrame(int socket, QByteArray *body, std::size_t limit, std::chrono::milliseconds timeout,
                         std::size_t *declared = nullptr)
{
    const auto deadline = detail::Clock::now() + timeout;
    unsigned char header[4];
    if (const Outcome got = detail::readExactly(socket, reinterpret_cast<char *>(header), 4, true, deadline);
        got != Outcome::Done)
        return got;
    const std::size_t size = std::size_t(header[0]) << 24 | std::size_t(header[1]) << 16 |
                             std::size_t(header[2]) << 8 | std::size_t(header[3]);
    if (declared)
        *declared = size;
    if (size > limit)
        return Outcome::TooLarge;
    body->resize(qsizetype(size));
    return detail::readExactly(socket, body->data(), size, false, deadline);
}

// Reads and drops `size` bytes (the body of a frame refused as too large) in pieces.
inline Outcome skipBytes(int socket, std::size_t size, std::chrono::milliseconds timeout)
{
    const auto deadline = detail::Clock::now() + timeout;
    char piece[64 * 1024];
    while (size > 0) {
        const std::size_t part = std::min(size, sizeof piece);
        if (const Outcome got = detail::readExactly(socket, piece, part, false, deadline);
            got != Outcome::Done)
            return got;
        size -= part;
    }
    return Outcome::Done;
}

} // namespace projectserver::frames
