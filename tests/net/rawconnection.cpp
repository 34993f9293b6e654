/*
 * Speaks TCP to a loopback server through plain sockets and looks up the server's end of the
 * connection in the kernel's table. Sending and receiving work on m_socket, which is -1 when there
 * is no connection, and on m_peerClosed, which stays set once reading has met the end. The two
 * waits for the server first note the addresses of both ends and then poll /proc/net/tcp for the
 * row that matches them.
 */
#include "rawconnection.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The server's end of a loopback connection as /proc/net/tcp lists it.
struct ServerEnd
{
    int state;
    unsigned long receiveQueue;
};

constexpr int established = 0x01;
// The state of an end whose peer has closed while its own program has not closed yet.
constexpr int closeWait = 0x08;

// An IPv4 address and port as /proc/net/tcp writes them.
std::string tableAddress(const sockaddr_in &address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X:%04X", unsigned(address.sin_addr.s_addr),
                  unsigned(ntohs(address.sin_port)));
    return text;
}

// The server's end of the connection between the two addresses, or nothing once it is gone.
std::optional<ServerEnd> serverEnd(const sockaddr_in &client, const sockaddr_in &server)
{
    // On loopback both ends are rows of the same table. Taking the server's address as the local
    // one selects its row and not the client's.
    const std::string local = tableAddress(server);
    const std::string remote = tableAddress(client);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column headings.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, localAddress, remoteAddress, state, queues;
        // The last field read is the send and receive queue in hex, joined by a colon:
        // 00000000:0000001A gives a receive queue of 26 bytes.
        fields >> slot >> localAddress >> remoteAddress >> state >> queues;
        if (localAddress == local && remoteAddress == remote)
            return ServerEnd{std::stoi(state, nullptr, 16),
                             std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16)};
    }
    return std::nullopt;
}

// Asks until `holds` answers true or the time is up; answers whether it did.
bool awaitCondition(std::chrono::milliseconds wait, const std::function<bool()> &holds)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    // The condition is asked before the clock, so it is tried at least once even with a wait of 0.
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The two ends of a connected socket; false for one that is not.
bool endsOf(int socket, sockaddr_in &client, sockaddr_in &server)
{
    socklen_t size = sizeof client;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr *>(&client), &size) != 0)
        return false;
    size = sizeof server;
    return ::getpeername(socket, reinterpret_cast<sockaddr *>(&server), &size) == 0;
}

} // namespace

RawConnection::RawConnection(int port, const char *source, int receiveBuffer)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    // Set before connect, because the window offered to the peer is settled while the connection
    // is set up.
    if (receiveBuffer > 0)
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port stays 0, so bind fixes the source address and the kernel picks a free port.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&from), sizeof from) != 0 ||
        ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawConnection::send(const std::string &bytes)
{
    std::size_t sent = 0;
    while (m_socket >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t written = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += std::size_t(written);
    }
    return m_socket >= 0;
}

std::string RawConnection::receive(std::chrono::milliseconds wait, const std::string &until)
{
    std::string received;
    const auto end = std::chrono::steady_clock::now() + wait;
    // The search covers everything received so far, so a text split over two reads is found. Bytes
    // that arrive behind it in the same read are returned as well.
    while (m_socket >= 0 && !m_peerClosed && (until.empty() || received.find(until) == std::string::npos)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, int(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t read = ::recv(m_socket, buffer, sizeof buffer, 0);
        // Both an orderly end (0) and an error (-1) count as closed.
        if (read <= 0)
            m_peerClosed = true;
        else
            received.append(buffer, std::size_t(read));
    }
    return received;
}

// Reads and drops whatever still arrives, since the end of the stream shows only after the data
// before it.
bool RawConnection::closedWithin(std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!m_peerClosed && std::chrono::steady_clock::now() < end)
        receive(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
    return m_peerClosed;
}

bool RawConnection::takenWithin(std::chrono::milliseconds wait) const
{
    sockaddr_in client{};
    sockaddr_in server{};
    if (!endsOf(m_socket, client, server))
        return false;
    return awaitCondition(wait, [&] {
        // Checked before the table: an empty receive queue proves that the bytes were read only
        // once they have all reached the server's kernel.
        int unacknowledged = 0;
        if (::ioctl(m_socket, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged > 0)
            return false;
        const std::optional<ServerEnd> end = serverEnd(client, server);
        return end && end->receiveQueue == 0;
    });
}

bool RawConnection::closeAndAwaitServer(std::chrono::milliseconds wait)
{
    // Both addresses must be taken before the close, as the socket can no longer be asked
    // afterwards.
    sockaddr_in client{};
    sockaddr_in server{};
    if (!endsOf(m_socket, client, server))
        return false;
    ::close(m_socket);
    m_socket = -1;
    return awaitCondition(wait, [&] {
        const std::optional<ServerEnd> end = serverEnd(client, server);
        // The client's close moves the server's end from established to close-wait, where it stays
        // until the server closes too. A missing row or a later state therefore means it has.
        return !end || (end->state != established && end->state != closeWait);
    });
}
