#pragma once

#include <chrono>
#include <string>

// A plain TCP connection to 127.0.0.1 for speaking HTTP by hand: partial headers, chunked
// bodies, connections that just stay open.
class RawConnection
{
public:
    // From the loopback address `source` (any of 127.0.0.0/8, to stand for another client); a
    // `receiveBuffer` above 0 keeps the kernel from taking much of an answer that is not read.
    explicit RawConnection(int port, const char *source = "127.0.0.1", int receiveBuffer = 0);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return m_socket >= 0; }
    // False once the peer has closed or reset the connection.
    bool send(const std::string &bytes);
    // What arrives until the peer closes, the text `until` has arrived, or the time is up.
    std::string receive(std::chrono::milliseconds wait, const std::string &until = {});
    // True when the peer closes the connection within the time.
    bool closedWithin(std::chrono::milliseconds wait);
    // True once the server has read every byte sent on the connection, within the time: the
    // server's kernel has acknowledged them and its end's receive queue (/proc/net/tcp) is empty.
    bool takenWithin(std::chrono::milliseconds wait) const;
    // Closes the connection; true once the server has closed its end too, within the time.
    bool closeAndAwaitServer(std::chrono::milliseconds wait);

private:
    int m_socket = -1;
    bool m_peerClosed = false;
};
