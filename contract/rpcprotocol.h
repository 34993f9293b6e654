#pragma once

#include <QString>

#include <cstddef>

// The wire form of the project server's calls: JSON-RPC 2.0 over HTTP/1.1, one call per
// "POST /rpc". The method is the ProgID (or SessionClass) and the member joined by ".", e.g.
// "W2MPDMProject.CProject.SaveProject"; params is the array of arguments as typed JSON
// (automation/jsonmarshal.h). A result is {"value": V, "refs": [{"index": i, "value": V}, ...]}
// with the arguments the callee changed; an error is {"code", "message", "data": {"number",
// "description", "source"}}, data carrying the automation error the caller raises again.
namespace projectserver::rpc {

inline const QString Path = QStringLiteral("/rpc");
// The source of the errors the server raises outside any of its classes (the HTTP side, the
// request's form, its settings).
inline const QString ServerSource = QStringLiteral("W2MPDMProject.Server");

// Requests with a larger body are refused unread.
constexpr std::size_t BodyLimit = std::size_t(32) << 20;

// JSON-RPC error codes.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
// The call ran and raised an automation error.
constexpr int CallFailed = -32000;

inline const QString Value = QStringLiteral("value");
inline const QString Refs = QStringLiteral("refs");
inline const QString Index = QStringLiteral("index");

} // namespace projectserver::rpc
