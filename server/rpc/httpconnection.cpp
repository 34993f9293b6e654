#include "httpconnection.h"

#include "rpcdispatcher.h"

#include "contract/rpcprotocol.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <optional>
#include <sstream>

namespace server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace rpc = projectserver::rpc;
using boost::system::error_code;
// An answer refers to its body rather than copying it: the body outlives the sending.
using Response = http::response<http::span_body<char const>>;
using Request = http::request<http::string_body>;

// Read at once when a request begins: the whole of a small call.
constexpr std::size_t firstReadBytes = 16 * 1024;
// How long a closing connection reads what its client still sends.
constexpr std::chrono::seconds lingerTime{2};

struct Refusal
{
    http::status status;
    QByteArray body;
};

Response jsonResponse(http::status status, unsigned version, const QByteArray &body, bool keepAlive)
{
    Response response{status, version};
    response.set(http::field::content_type, "application/json");
    response.body() = {body.constData(), std::size_t(body.size())};
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

Refusal refusal(http::status status, const QString &description)
{
    return {status, RpcDispatcher::refused(description)};
}

// A request the header already shows to be no call.
std::optional<Refusal> refusalOf(const Request &header)
{
    const beast::string_view target = header.target();
    const beast::string_view path = target.substr(0, target.find('?'));
    if (path != beast::string_view(rpc::Path.toStdString()))
        return refusal(http::status::not_found, QStringLiteral("Calls are sent to POST %1").arg(rpc::Path));
    if (header.method() != http::verb::post)
        return refusal(http::status::method_not_allowed, QStringLiteral("A call is sent with POST"));
    const std::string type(header[http::field::content_type]);
    const QString mediaType = QString::fromStdString(type).section(u';', 0, 0).trimmed();
    if (mediaType.compare(u"application/json", Qt::CaseInsensitive) != 0)
        return refusal(http::status::unsupported_media_type, QStringLiteral("A call is sent as application/json"));
    return std::nullopt;
}

// The answer to a request that could not be read, if the client is still there to hear it.
std::optional<Refusal> refusalOfRead(const error_code &failed, const EndpointLimits &limits)
{
    if (failed == http::error::body_limit)
        return Refusal{http::status::payload_too_large, RpcDispatcher::tooLarge()};
    if (failed == http::error::header_limit)
        return refusal(http::status::request_header_fields_too_large,
                       QStringLiteral("The request header is larger than the limit of %1 bytes")
                           .arg(limits.headerBytes));
    const bool clientGone = failed == http::error::end_of_stream || failed == http::error::partial_message;
    if (failed.category() != make_error_code(http::error::bad_method).category() || clientGone)
        return std::nullopt;
    return refusal(http::status::bad_request, QStringLiteral("The request is not valid HTTP/1.1"));
}

template <class Stream> asio::awaitable<bool> send(Stream &stream, const EndpointLimits &limits, Response response)
{
    error_code failed;
    beast::get_lowest_layer(stream).expires_after(limits.bodyTimeout);
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, failed));
    co_return !failed;
}

template <class Stream>
asio::awaitable<void> sendRefusal(Stream &stream, const EndpointLimits &limits, const Refusal &refused,
                                  unsigned version)
{
    co_await send(stream, limits, jsonResponse(refused.status, version, refused.body, false));
}

// The body is a parameter, so that it lives in the call's own frame until the call is done.
asio::awaitable<RpcAnswer> answerCall(const CallHandler &handler, std::string body)
{
    co_return handler.answer(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
}

asio::awaitable<RpcAnswer> callOnPool(ListenerContext &context, std::string body)
{
    const bool login =
        context.handler.checksPassword(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
    co_return co_await asio::co_spawn(login ? context.logins : context.calls,
                                      answerCall(context.handler, std::move(body)), asio::use_awaitable);
}

// Requests one after another on a kept-alive connection: the wait for the next one bounded by
// the idle time, its header by the header time, its body by the body time. Answers True when
// the last request was refused before its body was read, which the client may still be sending.
template <class Stream>
asio::awaitable<bool> serveRequests(Stream &stream, ListenerContext &context, ConnectionTable::Seat &seat)
{
    const EndpointLimits &limits = context.limits;
    auto &lowest = beast::get_lowest_layer(stream);
    beast::flat_buffer buffer;
    error_code failed;
    auto checked = asio::redirect_error(asio::use_awaitable, failed);
    while (!context.stopping) {
        if (buffer.size() == 0) {
            lowest.expires_after(limits.idleTimeout);
            const std::size_t read = co_await stream.async_read_some(buffer.prepare(firstReadBytes), checked);
            if (failed)
                co_return false;
            buffer.commit(read);
        }
        http::request_parser<http::string_body> parser;
        parser.header_limit(std::uint32_t(limits.headerBytes));
        parser.body_limit(rpc::BodyLimit);
        lowest.expires_after(limits.headerTimeout);
        co_await http::async_read_header(stream, buffer, parser, checked);
        if (failed) {
            const std::optional<Refusal> refused = refusalOfRead(failed, limits);
            if (refused)
                co_await sendRefusal(stream, limits, *refused, 11);
            co_return refused.has_value();
        }
        const Request &header = parser.get();
        if (const std::optional<Refusal> refused = refusalOf(header)) {
            co_await sendRefusal(stream, limits, *refused, header.version());
            co_return true;
        }
        // A chunked body may grow to the limit, so it takes the limit's room.
        const std::size_t expected =
            parser.content_length() ? std::size_t(*parser.content_length()) : rpc::BodyLimit;
        if (!context.table.reserveBody(expected)) {
            co_await sendRefusal(stream, limits,
                                 refusal(http::status::service_unavailable,
                                         QStringLiteral("The server is busy with other requests; try again")),
                                 header.version());
            co_return true;
        }
        BodyReservation room(context.table, expected);
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            http::response<http::empty_body> goOn{http::status::continue_, header.version()};
            lowest.expires_after(limits.bodyTimeout);
            co_await http::async_write(stream, goOn, checked);
            if (failed)
                co_return false;
        }
        lowest.expires_after(limits.bodyTimeout);
        co_await http::async_read(stream, buffer, parser, checked);
        if (failed) {
            const std::optional<Refusal> refused = refusalOfRead(failed, limits);
            if (refused)
                co_await sendRefusal(stream, limits, *refused, header.version());
            co_return refused.has_value();
        }
        Request request = parser.release();
        seat.busy = true;
        const RpcAnswer answer = co_await callOnPool(context, std::move(request.body()));
        room.release();
        if (answer.delay.count() > 0) {
            asio::steady_timer pause(co_await asio::this_coro::executor, answer.delay);
            co_await pause.async_wait(checked);
        }
        const bool keepAlive = request.keep_alive() && !context.stopping;
        const bool sent =
            co_await send(stream, limits, jsonResponse(http::status::ok, request.version(), answer.body, keepAlive));
        seat.busy = false;
        if (!sent || !keepAlive)
            co_return false;
    }
    co_return false;
}

// Leaves the seat when the connection ends, however it ends.
struct Departure
{
    ConnectionTable &table;
    ConnectionTable::SeatHandle seat;
    ~Departure() { table.leave(seat); }
};

} // namespace

// After a refusal: the client may still be sending the body that was refused unread, and
// would not read the answer while it sends, nor see it once the socket is reset by a close
// with unread data. So what it still sends is read and dropped, for a short bounded time.
asio::awaitable<void> lingerAndClose(beast::tcp_stream &stream)
{
    error_code failed;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, failed);
    stream.expires_after(lingerTime);
    std::array<char, 64 * 1024> dropped;
    while (!failed)
        co_await stream.async_read_some(asio::buffer(dropped), asio::redirect_error(asio::use_awaitable, failed));
    stream.close();
}

asio::awaitable<void> servePlain(asio::ip::tcp::socket socket, ListenerContext &context,
                                 ConnectionTable::SeatHandle seat)
{
    beast::tcp_stream stream(std::move(socket));
    const Departure departure{context.table, seat};
    seat->close = [&stream] { stream.close(); };
    if (!context.stopping && co_await serveRequests(stream, context, *seat))
        co_await lingerAndClose(stream);
}

asio::awaitable<void> serveSecure(asio::ip::tcp::socket socket, asio::ssl::context &tls, ListenerContext &context,
                                  ConnectionTable::SeatHandle seat)
{
    beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), tls);
    const Departure departure{context.table, seat};
    seat->close = [&stream] { beast::get_lowest_layer(stream).close(); };
    beast::get_lowest_layer(stream).expires_after(context.limits.headerTimeout);
    error_code failed;
    co_await stream.async_handshake(asio::ssl::stream_base::server,
                                    asio::redirect_error(asio::use_awaitable, failed));
    if (!failed && !context.stopping)
        co_await serveRequests(stream, context, *seat);
}

void refuseConnection(asio::ip::tcp::socket &socket)
{
    static const std::string answer = [] {
        std::ostringstream text;
        text << jsonResponse(http::status::service_unavailable, 11,
                             RpcDispatcher::refused(
                                 QStringLiteral("The server has too many connections open; try again later")),
                             false);
        return text.str();
    }();
    error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(answer), ignored);
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

} // namespace server
