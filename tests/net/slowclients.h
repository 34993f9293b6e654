#pragma once

#include "rawconnection.h"
#include "serverprocess.h"

#include "automation/jsonmarshal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Clients that take their time, by hand over raw connections: they open and stay silent, or
// send a request a piece at a time; and the server they try.

inline const std::string partialHeader =
    "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";

// A whole request for the method, with typed arguments.
inline std::string rpcRequest(const QString &method, const automation::Arguments &args)
{
    QJsonArray params;
    for (const automation::Variant &arg : args)
        params.append(automation::toJson(arg));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                      {QStringLiteral("id"), 1},
                                                      {QStringLiteral("method"), method},
                                                      {QStringLiteral("params"), params}})
                                .toJson(QJsonDocument::Compact);
    return partialHeader + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.toStdString();
}

// A whole request for the member of the project class, with typed arguments.
inline std::string callRequest(const QString &member, const automation::Arguments &args)
{
    return rpcRequest(projectserver::ProjectProgId + u'.' + member, args);
}

inline std::string loginRequest(const QString &user, const QString &password)
{
    return rpcRequest(projectserver::SessionClass + u'.' + projectserver::session::Login,
                      {user, password, QStringLiteral("test-machine")});
}

// The number of the automation error that the error answer read from the connection within the
// time carries, or 0 when no error answer came.
inline qint32 refusalNumber(RawConnection &connection, std::chrono::milliseconds wait)
{
    const std::string answer = connection.receive(wait, "\"jsonrpc\":\"2.0\"}");
    const std::size_t body = answer.find("\r\n\r\n");
    if (body == std::string::npos)
        return 0;
    const QJsonObject error = QJsonDocument::fromJson(QByteArray::fromStdString(answer.substr(body + 4)))
                                  .object()
                                  .value(QStringLiteral("error"))
                                  .toObject();
    return error.value(QStringLiteral("data")).toObject().value(QStringLiteral("number")).toInt();
}

// `count` connections from `source`, each having sent `first`.
inline std::vector<std::unique_ptr<RawConnection>>
openConnections(int port, int count, const std::string &first, const char *source = "127.0.0.1")
{
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(port, source));
        EXPECT_TRUE(connections.back()->connected());
        if (!first.empty())
            connections.back()->send(first);
    }
    return connections;
}

// Sends `piece` on each of the connections ten times a second, as long as it lives.
class Dribbler
{
public:
    Dribbler(std::vector<std::unique_ptr<RawConnection>> &connections, std::string piece)
        : m_thread([this, &connections, piece = std::move(piece)] {
              while (!m_done) {
                  for (const auto &connection : connections)
                      connection->send(piece);
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {}
    ~Dribbler()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

// The server, restarted with other limits where a case needs them.
class HttpLimitsTest : public NetworkTest
{
protected:
    void restart(const QStringList &options) { server.start(databaseLocation(), serveOptions() + options); }

    // A project list through a client that gives up after `wait`.
    void expectAnswerWithin(std::chrono::milliseconds wait, const QString &session)
    {
        suite::RpcClientSettings settings;
        settings.address = server.address();
        settings.connectTimeout = wait;
        settings.readTimeout = wait;
        suite::RpcClient client(settings);
        automation::Arguments args{session, qint32(0)};
        EXPECT_NO_THROW(client.call(projectserver::ProjectProgId + QStringLiteral(".GetProjectList"), args));
    }
};
