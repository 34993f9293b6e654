#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The length and a 64-bit hash of an answer's body: what a load generator compares answers by.
struct Fingerprint
{
    std::size_t length = 0;
    std::uint64_t hash = 0;
    bool operator==(const Fingerprint &) const = default;
};

Fingerprint fingerprintOf(std::string_view bytes);

// The whole HTTP/1.1 request posting a JSON-RPC body to the server at address
// ("http://HOST:PORT"), with its length, asking to keep the connection.
std::string rpcRequest(const QString &address, const QByteArray &body);

// A load generator's connection to a server on loopback: requests made before, written as they
// are over one kept-alive TCP connection, and each answer's body read into a buffer of the
// connection's own, neither parsed nor decoded. An answer's header may take at most 16 KB and
// its body at most 64 MB; an answer other than 200 with a Content-Length, a time-out, or a
// connection the server closes in the middle of an answer raise std::runtime_error. A kept
// connection the server closed before answering is opened again and the request sent once more.
class ByteClient
{
public:
    // address: "http://IPV4:PORT"; timeout: for connecting and for each read and write.
    ByteClient(const QString &address, std::chrono::milliseconds timeout);
    ~ByteClient();
    ByteClient(const ByteClient &) = delete;
    ByteClient &operator=(const ByteClient &) = delete;

    const QString &address() const { return m_address; }
    // Sends the request and answers the body of its answer, valid until the next post.
    std::string_view post(const std::string &request);

private:
    void open();
    void close();
    // False when the connection was closed before the first byte of an answer.
    bool exchange(const std::string &request);
    bool readAnswer();

    QString m_address;
    std::uint32_t m_host = 0;
    std::uint16_t m_port = 0;
    std::chrono::milliseconds m_timeout;
    int m_socket = -1;
    std::unique_ptr<char[]> m_header;
    std::unique_ptr<char[]> m_body;
    std::size_t m_bodyRoom = 0;
    std::size_t m_bodyLength = 0;
    bool m_closeAfter = false;
};
