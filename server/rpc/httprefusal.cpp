/*
 * Decides which requests are answered with an error instead of being called, and builds those
 * answers. refusalOf() judges a header that was read, and refusalOfRead() judges the error of a
 * read that failed. An empty result means "go on" from the first, but "send nothing" from the
 * second. The bodies come from RpcDispatcher, so a refusal has the same JSON-RPC form whichever
 * check made it.
 */
#include "httprefusal.h"

#include "rpcdispatcher.h"
#include "rpcendpoint.h"

#include "contract/rpcprotocol.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/rfc7230.hpp>

namespace server {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace rpc = projectserver::rpc;

// Only a body sent in chunks and nothing else can be decoded: another coding, also one before
// the chunks, is refused rather than passed on encoded.
std::optional<Refusal> transferCodingRefusal(const http::request_header<> &header)
{
    const auto malformed = [] {
        return refusal(http::status::bad_request,
                       QStringLiteral("The Transfer-Encoding header is not valid"));
    };
    // Counted over all Transfer-Encoding fields, because a sender may spread the codings over
    // several header lines. "chunked" alone gives a count of 1 and passes; "gzip, chunked" gives 2
    // and "gzip" gives 1 without chunks, and both are refused as not implemented.
    int codings = 0;
    bool chunked = false;
    for (const auto &field : header) {
        if (field.name() != http::field::transfer_encoding)
            continue;
        const http::opt_token_list list{field.value()};
        // A field that names no coding at all is malformed too, and would otherwise pass as if it
        // were absent.
        if (!http::validate_list(list) || list.begin() == list.end())
            return malformed();
        for (const beast::string_view coding : list) {
            ++codings;
            chunked = beast::iequals(coding, "chunked");
        }
    }
    if (codings > 1 || (codings == 1 && !chunked))
        return refusal(http::status::not_implemented,
                       QStringLiteral("A body is sent whole or in chunks, without another transfer coding"));
    return std::nullopt;
}

} // namespace

Refusal refusal(http::status status, const QString &description)
{
    return {status, RpcDispatcher::refused(description)};
}

Refusal busyRefusal()
{
    return refusal(http::status::service_unavailable,
                   QStringLiteral("The server is busy with other requests; try again"));
}

Refusal slowBodyRefusal()
{
    return refusal(http::status::request_timeout,
                   QStringLiteral("The request body arrived too slowly or not in time"));
}

beast::string_view requestPath(const http::request_header<> &header)
{
    const beast::string_view target = header.target();
    // Without a '?' find() gives npos, and substr() then takes the whole target. The result is a
    // view into the header and must not outlive it.
    return target.substr(0, target.find('?'));
}

std::optional<Refusal> refusalOf(const http::request_header<> &header,
                                 boost::optional<std::uint64_t> declaredLength)
{
    // The first check that fails sets the status, so a wrong path is answered with 404 whatever
    // its method or content type.
    if (requestPath(header) != beast::string_view(rpc::Path.toStdString()))
        return refusal(http::status::not_found, QStringLiteral("Calls are sent to POST %1").arg(rpc::Path));
    if (header.method() != http::verb::post)
        return refusal(http::status::method_not_allowed, QStringLiteral("A call is sent with POST"));
    const std::string type(header[http::field::content_type]);
    // Parameters after the semicolon are ignored: "application/json; charset=utf-8" passes. A
    // missing header gives an empty type and is refused.
    const QString mediaType = QString::fromStdString(type).section(u';', 0, 0).trimmed();
    if (mediaType.compare(u"application/json", Qt::CaseInsensitive) != 0)
        return refusal(http::status::unsupported_media_type,
                       QStringLiteral("A call is sent as application/json"));
    if (std::optional<Refusal> refused = transferCodingRefusal(header))
        return refused;
    // A chunked body declares no length and passes here; if reading it then ends in body_limit,
    // refusalOfRead() gives the same answer.
    if (declaredLength && *declaredLength > rpc::BodyLimit)
        return Refusal{http::status::payload_too_large, RpcDispatcher::tooLarge()};
    return std::nullopt;
}

std::optional<Refusal> refusalOfRead(const boost::system::error_code &failed, const EndpointLimits &limits)
{
    if (failed == http::error::body_limit)
        return Refusal{http::status::payload_too_large, RpcDispatcher::tooLarge()};
    if (failed == http::error::header_limit)
        return refusal(http::status::request_header_fields_too_large,
                       QStringLiteral("The request header is larger than the limit of %1 bytes")
                           .arg(limits.headerBytes));
    // These two are in Beast's HTTP category like the parse errors below, but mean that the client
    // ended the connection, so they are picked out by name.
    const bool clientGone = failed == http::error::end_of_stream || failed == http::error::partial_message;
    // bad_method serves just to obtain that category. Errors of another category, such as those of
    // the socket, come from the connection and not from what the client wrote, so they get no
    // answer.
    if (failed.category() != make_error_code(http::error::bad_method).category() || clientGone)
        return std::nullopt;
    return refusal(http::status::bad_request, QStringLiteral("The request is not valid HTTP/1.1"));
}

} // namespace server
