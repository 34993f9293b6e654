/*
 * Sends ready-made HTTP requests over a blocking socket and reads each answer with as little work
 * as possible; it also builds those requests and hashes answer bodies. The constructor only checks
 * and stores the address. post connects when no socket is open, and exchange writes the request
 * and lets readAnswer fill the header and body buffers. A false result passed up from there means
 * that no byte of an answer came, which post cures by one reconnection if the connection was a
 * kept one; other failures are thrown.
 */
#include "byteclient.h"

#include "contract/rpcprotocol.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::size_t headerLimit = 16 * 1024;
constexpr std::size_t bodyLimit = std::size_t(64) << 20;

// The multiplier is odd, so each step can be reversed: for a given lane, two different words
// always give different results. The shift brings the well-mixed high bits down to the low ones.
std::uint64_t mixed(std::uint64_t lane, std::uint64_t word)
{
    lane = (lane ^ word) * 0x9E3779B97F4A7C15ull;
    return lane ^ (lane >> 29);
}

// Reads errno, so call it before anything else that may change it.
std::runtime_error failure(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// The text of a header field in an answer's header (lines after the status line), "" when absent.
std::string_view fieldOf(std::string_view header, std::string_view name)
{
    std::size_t line = header.find("\r\n");
    while (line != std::string_view::npos && line + 2 < header.size()) {
        const std::size_t start = line + 2;
        const std::size_t end = header.find("\r\n", start);
        const std::string_view field = header.substr(start, end - start);
        const std::size_t colon = field.find(':');
        // Comparing the lengths first keeps std::equal within the field; letter case is ignored,
        // as HTTP field names require.
        if (colon == name.size() && std::equal(name.begin(), name.end(), field.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            std::string_view value = field.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            return value;
        }
        line = end;
    }
    return {};
}

} // namespace

// Four lanes of eight bytes each, so that the multiplications of a lane overlap with the others'.
Fingerprint fingerprintOf(std::string_view bytes)
{
    std::uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                              0x082EFA98EC4E6C89ull};
    const char *at = bytes.data();
    std::size_t left = bytes.size();
    // 70 bytes make two blocks of 32 here and leave 6 for the tail. memcpy reads the words because
    // the data need not be aligned.
    for (; left >= 32; at += 32, left -= 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, at + 8 * lane, 8);
            lanes[lane] = mixed(lanes[lane], word);
        }
    }
    // The tail is padded with zeros and mixed in even when nothing is left over.
    char tail[32] = {};
    std::memcpy(tail, at, left);
    for (int lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, tail + 8 * lane, 8);
        lanes[lane] = mixed(lanes[lane], word);
    }
    // Starting from the length separates inputs that the padding makes alike, such as "a" and "a"
    // followed by a zero byte.
    std::uint64_t hash = bytes.size();
    for (const std::uint64_t lane : lanes)
        hash = mixed(hash, lane);
    return {bytes.size(), hash};
}

// The address must name its port, since QUrl::port() answers -1 without one. Content-Length counts
// the bytes of the body, not its characters.
std::string rpcRequest(const QString &address, const QByteArray &body)
{
    const QUrl url(address);
    return "POST " + projectserver::rpc::Path.toStdString() +
           " HTTP/1.1\r\nHost: " + url.host().toStdString() + ':' + std::to_string(url.port()) +
           "\r\nContent-Type: application/json\r\nConnection: keep-alive\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body.toStdString();
}

ByteClient::ByteClient(const QString &address, std::chrono::milliseconds timeout)
    : m_address(address), m_timeout(timeout), m_header(new char[headerLimit])
{
    const QUrl url(address);
    in_addr host{};
    // A missing port is -1 and is refused here, as are host names: inet_pton takes numeric
    // addresses only.
    if (url.scheme() != u"http" || url.port() <= 0 ||
        inet_pton(AF_INET, url.host().toLatin1().constData(), &host) != 1)
        throw std::runtime_error("not an http://IPV4:PORT address: " + address.toStdString());
    // Host and port are both stored in network byte order, ready for open to copy.
    m_host = host.s_addr;
    m_port = htons(std::uint16_t(url.port()));
}

ByteClient::~ByteClient()
{
    close();
}

// Only a kept connection earns a second try, since the server may have closed it while it was
// idle. On a new one the same failure is an error at once.
std::string_view ByteClient::post(const std::string &request)
{
    const bool kept = m_socket >= 0;
    if (!kept)
        open();
    if (!exchange(request)) {
        close();
        if (!kept)
            throw std::runtime_error("the server closed a new connection without answering");
        open();
        if (!exchange(request))
            throw std::runtime_error("the server closed the connection without answering");
    }
    const std::string_view body(m_body.get(), m_bodyLength);
    // The body lies in the client's own buffer, so the view outlives the socket.
    if (m_closeAfter)
        close();
    return body;
}

void ByteClient::open()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        throw failure("socket");
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(m_timeout).count();
    // 1500 ms become 1 second and 500000 microseconds. A time-out of 0 would mean waiting without
    // limit.
    const timeval limit{time_t(micros / 1000000), suseconds_t(micros % 1000000)};
    const int on = 1;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = m_host;
    server.sin_port = m_port;
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0) {
        // Made before close, which could overwrite the errno it reports.
        const std::runtime_error refused = failure("connect to " + m_address.toStdString());
        close();
        throw refused;
    }
}

// May be called with no socket open; -1 makes the next post connect again.
void ByteClient::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool ByteClient::exchange(const std::string &request)
{
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t written = ::send(m_socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        // MSG_NOSIGNAL turns a broken pipe into EPIPE instead of a signal. Once part of the
        // request has been sent, the same error is thrown rather than answered with false.
        if (written < 0 && sent == 0 && (errno == EPIPE || errno == ECONNRESET))
            return false;
        if (written < 0)
            throw failure("sending a request");
        sent += std::size_t(written);
    }
    return readAnswer();
}

bool ByteClient::readAnswer()
{
    std::size_t got = 0;
    std::size_t headerEnd = std::string_view::npos;
    while (headerEnd == std::string_view::npos) {
        // With the buffer full, recv would be asked for 0 bytes and its 0 would look like a closed
        // connection.
        if (got == headerLimit)
            throw std::runtime_error("an answer header over 16 KB");
        const ssize_t read = ::recv(m_socket, m_header.get() + got, headerLimit - got, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (got == 0 && (read == 0 || (read < 0 && errno == ECONNRESET)))
            return false;
        if (read == 0)
            throw std::runtime_error("the server closed the connection in an answer's header");
        if (read < 0)
            throw failure(errno == EAGAIN ? "no answer in time" : "reading an answer");
        // The blank line may be split between two reads, so the search steps back 3 bytes. If 100
        // bytes ended in its first three characters, the search starts at 97 and the header ends
        // at 101.
        const std::size_t from = got < 3 ? 0 : got - 3;
        got += std::size_t(read);
        const std::size_t end = std::string_view(m_header.get(), got).find("\r\n\r\n", from);
        if (end != std::string_view::npos)
            headerEnd = end + 4;
    }
    // Leaves out the blank line but keeps the line break of the last field, where fieldOf stops.
    const std::string_view header(m_header.get(), headerEnd - 2);
    if (!header.starts_with("HTTP/1.1 200 ") && !header.starts_with("HTTP/1.0 200 "))
        throw std::runtime_error("answered " + std::string(header.substr(0, header.find("\r\n"))));
    const std::string_view length = fieldOf(header, "Content-Length");
    std::size_t size = 0;
    const auto parsed = std::from_chars(length.data(), length.data() + length.size(), size);
    // The number must fill the whole value: "12abc" is refused.
    if (length.empty() || parsed.ptr != length.data() + length.size())
        throw std::runtime_error("an answer without a Content-Length");
    if (size > bodyLimit)
        throw std::runtime_error("an answer body over 64 MB");
    const std::string_view connection = fieldOf(header, "Connection");
    m_closeAfter = connection == "close" || connection == "Close" || header.starts_with("HTTP/1.0");
    // The buffer only grows, so answers of similar size need no new allocation.
    if (size > m_bodyRoom) {
        m_body.reset(new char[size]);
        m_bodyRoom = size;
    }
    // The last header read may have brought some of the body. With 300 bytes read, a header of 120
    // and a body of 500, 180 are copied and 320 remain to be received.
    const std::size_t early = got - headerEnd;
    if (early > size)
        throw std::runtime_error("bytes after an answer's body");
    std::memcpy(m_body.get(), m_header.get() + headerEnd, early);
    // Asks for no more than the rest of the body, so nothing of a later answer is consumed.
    for (std::size_t filled = early; filled < size;) {
        const ssize_t read = ::recv(m_socket, m_body.get() + filled, size - filled, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read == 0)
            throw std::runtime_error("the server closed the connection in an answer's body");
        if (read < 0)
            throw failure(errno == EAGAIN ? "no answer in time" : "reading an answer");
        filled += std::size_t(read);
    }
    m_bodyLength = size;
    return true;
}
