#pragma once

#include <QByteArray>
#include <QString>

#include <boost/beast/core/string_type.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/optional.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <optional>

namespace server {

struct EndpointLimits;

// The answer to a request that is not called: its status and its JSON-RPC error body.
struct Refusal
{
    boost::beast::http::status status;
    QByteArray body;
};

Refusal refusal(boost::beast::http::status status, const QString &description);
// The server has no room for the request or its answer now; the client may try again.
Refusal busyRefusal();
// The body stalled or took longer than its time.
Refusal slowBodyRefusal();

// The path of the request's target, without its query.
boost::beast::string_view requestPath(const boost::beast::http::request_header<> &header);

// A request the header already shows to be no call: another path, method or content type, a
// transfer coding other than chunked, a declared body over the limit. Judged before any of
// the body is read.
std::optional<Refusal> refusalOf(const boost::beast::http::request_header<> &header,
                                 boost::optional<std::uint64_t> declaredLength);

// The answer to a request that could not be read, if the client is still there to hear it.
std::optional<Refusal> refusalOfRead(const boost::system::error_code &failed, const EndpointLimits &limits);

} // namespace server
