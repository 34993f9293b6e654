#pragma once

#include "rawconnection.h"

#include <chrono>
#include <string>

// GET /health by hand, and its answer split at the end of the header.

inline const std::string healthyBody = R"({"status":"ok","database":"ok"})";

inline std::string healthRequest(const std::string &method = "GET")
{
    return method + " /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

struct HealthAnswer
{
    // The status line and the fields, each line ended by CRLF.
    std::string head;
    std::string body;
};

// What arrives on the connection until `until` (the end of a health body by default), split
// at the end of the header.
inline HealthAnswer receiveAnswer(RawConnection &connection, const std::string &until = "}")
{
    const std::string text = connection.receive(std::chrono::seconds(10), until);
    const std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos)
        return {text, {}};
    return {text.substr(0, end + 2), text.substr(end + 4)};
}

// One GET /health on a connection of its own.
inline HealthAnswer askHealth(int port)
{
    RawConnection connection(port);
    connection.send(healthRequest());
    return receiveAnswer(connection);
}
