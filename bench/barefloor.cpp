/*
 * Serves one prebuilt HTTP response over and over from one or more epoll threads. serveBareFloor
 * opens all listening sockets first, then gives each thread a Loop; the loops share only the
 * constant response, so they need no locking. In a Loop, run passes each ready descriptor to
 * accept or serve. serve collects bytes until requestLength finds a whole request, then write
 * sends the response as far as the socket takes it. A connection's unsent count decides whether it
 * is watched for reading or for writing.
 */
#include "barefloor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t headerLimit = 16 * 1024;
constexpr std::size_t bodyLimit = 1024 * 1024;
// Descriptors ready beyond this number are reported by the next epoll_wait.
constexpr int eventsAtOnce = 64;

// The length of the whole first request in `in` (header and body), 0 while it is incomplete,
// or std::string::npos for one past the limits or without a readable Content-Length.
std::size_t requestLength(const std::string &in)
{
    const std::size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos)
        return in.size() > headerLimit ? std::string::npos : 0;
    if (end + 4 > headerLimit)
        return std::string::npos;
    // Keeps the line break after the last field, so that the number parsed below ends at a
    // character that is no digit.
    std::string header = in.substr(0, end + 2);
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::size_t body = 0;
    // The leading line break ties the name to the start of a line. The 17 skipped below are its 2
    // characters and the 15 of the name with its colon.
    const std::size_t field = header.find("\r\ncontent-length:");
    if (field != std::string::npos) {
        std::size_t at = field + 17;
        while (at < header.size() && header[at] == ' ')
            ++at;
        const auto parsed = std::from_chars(header.data() + at, header.data() + header.size(), body);
        if (parsed.ec != std::errc() || body > bodyLimit)
            return std::string::npos;
    }
    // With a blank line found at 34 and a Content-Length of 5, the request is 34 + 4 + 5 = 43
    // bytes long; until 43 have arrived the answer is 0.
    return in.size() < end + 4 + body ? 0 : end + 4 + body;
}

struct Connection
{
    // Bytes received but not yet taken as a request: a part of one, or several sent in a row.
    std::string in;
    // Bytes of the answer still to be written.
    std::size_t unsent = 0;
};

class Loop
{
public:
    Loop(int listener, const std::string &response)
        : m_listener(listener), m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_response(response)
    {
        watch(m_listener, EPOLLIN, EPOLL_CTL_ADD);
    }

    void run()
    {
        epoll_event events[eventsAtOnce];
        // One buffer does for all connections of the loop, because serve appends what it reads to
        // the connection's own string.
        char chunk[16 * 1024];
        for (;;) {
            const int ready = epoll_wait(m_epoll, events, eventsAtOnce, -1);
            // An interrupted wait leaves ready at -1: the loop below then does nothing and the
            // wait starts again.
            if (ready < 0 && errno != EINTR) {
                std::perror("bare floor: epoll_wait");
                return;
            }
            for (int i = 0; i < ready; ++i) {
                const int fd = events[i].data.fd;
                if (fd == m_listener)
                    accept();
                else if (!serve(fd, events[i].events, chunk, sizeof chunk))
                    drop(fd);
            }
        }
    }

private:
    void watch(int fd, std::uint32_t events, int operation)
    {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        epoll_ctl(m_epoll, operation, fd, &event);
    }

    // Takes one connection per event. The watch is level-triggered, so the listener is reported
    // again while more are waiting.
    void accept()
    {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_connections[fd];
        watch(fd, EPOLLIN, EPOLL_CTL_ADD);
    }

    // Closing the descriptor also ends its epoll watch. The entry has to go as well, since the
    // system reuses descriptor numbers and a new connection would inherit the old bytes.
    void drop(int fd)
    {
        m_connections.erase(fd);
        close(fd);
    }

    // False when the connection is to be closed. Reads only while no answer waits to be written.
    bool serve(int fd, std::uint32_t events, char *chunk, std::size_t room)
    {
        Connection &connection = m_connections[fd];
        // Hang-ups and errors are read too, so that recv reports them and the connection gets
        // dropped.
        if (connection.unsent == 0 && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) {
            const ssize_t read = recv(fd, chunk, room, 0);
            if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR))
                return false;
            if (read > 0)
                connection.in.append(chunk, std::size_t(read));
        }
        // Each pass sends what is owed, then takes the next request from the buffer. Requests that
        // arrived together are thus answered in turn, without waiting for a read event that might
        // not come.
        for (;;) {
            if (connection.unsent > 0 && !write(fd, connection))
                return false;
            if (connection.unsent > 0) {
                watch(fd, EPOLLOUT, EPOLL_CTL_MOD);
                return true;
            }
            const std::size_t length = requestLength(connection.in);
            if (length == std::string::npos)
                return false;
            if (length == 0) {
                watch(fd, EPOLLIN, EPOLL_CTL_MOD);
                return true;
            }
            connection.in.erase(0, length);
            connection.unsent = m_response.size();
        }
    }

    // Also true when the socket is full: unsent then stays above 0, which tells serve to wait for
    // EPOLLOUT. With a response of 100 bytes and 40 unsent, sending resumes at byte 60.
    bool write(int fd, Connection &connection)
    {
        while (connection.unsent > 0) {
            const ssize_t written = send(fd, m_response.data() + (m_response.size() - connection.unsent),
                                         connection.unsent, MSG_NOSIGNAL);
            if (written < 0)
                return errno == EAGAIN || errno == EINTR;
            connection.unsent -= std::size_t(written);
        }
        return true;
    }

    int m_listener;
    int m_epoll;
    const std::string &m_response;
    std::unordered_map<int, Connection> m_connections;
};

int listenOn(std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Has to be set before bind, on every socket, for several of them to share the port.
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        std::perror("bare floor: listen");
        return -1;
    }
    return fd;
}

// Tells which port the system chose for a listener bound to port 0.
std::uint16_t portOf(int listener)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    return ntohs(address.sin_port);
}

} // namespace

int serveBareFloor(const QByteArray &answer, int threads)
{
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(answer.size()) + "\r\n\r\n" + answer.toStdString();
    std::vector<int> listeners{listenOn(0)};
    if (listeners[0] < 0)
        return 1;
    const std::uint16_t port = portOf(listeners[0]);
    while (int(listeners.size()) < std::max(1, threads)) {
        listeners.push_back(listenOn(port));
        if (listeners.back() < 0)
            return 1;
    }
    std::printf("serving on http://127.0.0.1:%u\n", unsigned(port));
    // Standard output may be a pipe, which is buffered; without the flush a waiting parent process
    // would not see the line while the server runs.
    std::fflush(stdout);
    std::vector<std::thread> loops;
    for (const int listener : listeners)
        loops.emplace_back([listener, &response] { Loop(listener, response).run(); });
    // The loops refer to the local response, so this function must not return before they end.
    for (std::thread &loop : loops)
        loop.join();
    return 0;
}
