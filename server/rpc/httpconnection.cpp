#include "httpconnection.h"

#include "bytebudget.h"
#include "healthanswer.h"
#include "httprefusal.h"
#include "progresswatch.h"

#include "contract/rpcprotocol.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <array>
#include <limits>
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
// The body goes into a text of the connection's own, which grows only as the bytes arrive.
using RequestParser = http::request_parser<http::buffer_body>;

// Read at once when a request begins: the whole of a small call.
constexpr std::size_t firstReadBytes = 16 * 1024;
// The room a body is given first; it doubles whenever the body fills it.
constexpr std::size_t firstBodyBytes = 16 * 1024;
// How long a closing connection reads what its client still sends.
constexpr std::chrono::seconds lingerTime{2};

Response jsonResponse(http::status status, unsigned version, const QByteArray &body, bool keepAlive)
{
    Response response{status, version};
    response.set(http::field::content_type, "application/json");
    response.body() = {body.constData(), std::size_t(body.size())};
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

// Writes the answer while the client keeps taking it at the least rate.
template <class Stream>
asio::awaitable<bool> send(Stream &stream, ProgressWatch &watch, const EndpointLimits &limits,
                           Response response)
{
    http::response_serializer<http::span_body<char const>> serializer(response);
    error_code failed;
    beast::get_lowest_layer(stream).expires_never();
    watch.begin(limits.bodyTimeout);
    while (!failed && !serializer.is_done()) {
        const std::size_t written = co_await http::async_write_some(
            stream, serializer, asio::redirect_error(asio::use_awaitable, failed));
        watch.advance(written);
    }
    watch.finish();
    co_return !failed && !watch.expired();
}

template <class Stream>
asio::awaitable<void> sendRefusal(Stream &stream, ProgressWatch &watch, const EndpointLimits &limits,
                                  const Refusal &refused, unsigned version)
{
    co_await send(stream, watch, limits, jsonResponse(refused.status, version, refused.body, false));
}

// How a connection goes on after a request that was not a call: with the next request, closed,
// or closed once what its client still sends of a body left unread has been dropped.
enum class After
{
    NextRequest,
    Close,
    DropAndClose
};

// Answers GET or HEAD /health from the monitor, never cached, to HEAD only the header. A body the
// request brings is not read: the connection closes after the answer.
template <class Stream>
asio::awaitable<After> answerHealth(Stream &stream, ListenerContext &context, ProgressWatch &watch,
                                    const RequestParser &parser, ConnectionTable::Seat &seat)
{
    const auto &header = parser.get();
    if (const std::optional<Refusal> refused = healthMethodRefusal(header)) {
        co_await sendRefusal(stream, watch, context.limits, *refused, header.version());
        co_return After::DropAndClose;
    }
    const bool bodyFollows = !parser.is_done();
    seat.busy = true;
    const Refusal reply = healthAnswer(co_await context.health->report());
    const bool keepAlive = header.keep_alive() && !context.stopping && !bodyFollows;
    Response response = jsonResponse(reply.status, header.version(), reply.body, keepAlive);
    response.set(http::field::cache_control, "no-store");
    if (header.method() == http::verb::head)
        response.body() = {};
    const bool sent = co_await send(stream, watch, context.limits, std::move(response));
    seat.busy = false;
    if (sent && keepAlive)
        co_return After::NextRequest;
    co_return bodyFollows ? After::DropAndClose : After::Close;
}

// How reading a body ended: whole, or refused with this answer, or neither when the client is
// gone.
struct BodyRead
{
    bool whole = false;
    std::optional<Refusal> refused;
};

// Reads the body of the request whose header the parser holds into `body`, taking room for it
// from the connection's share of the body budget before the text grows, never past the length
// declared; the body must keep arriving at the least rate.
template <class Stream>
asio::awaitable<BodyRead> readBody(Stream &stream, beast::flat_buffer &buffer, RequestParser &parser,
                                   ProgressWatch &watch, const EndpointLimits &limits, std::string &body,
                                   BudgetShare &room)
{
    const std::size_t most = parser.content_length() ? std::size_t(*parser.content_length()) : rpc::BodyLimit;
    std::size_t filled = 0;
    error_code failed;
    beast::get_lowest_layer(stream).expires_never();
    watch.begin(limits.bodyTimeout);
    while (!parser.is_done()) {
        const std::size_t size = std::min(std::max(2 * body.size(), firstBodyBytes), most);
        if (filled == body.size() && size > body.size()) {
            if (!room.grow(size - body.size())) {
                watch.finish();
                co_return BodyRead{false, busyRefusal()};
            }
            body.resize(size);
        }
        parser.get().body().data = body.data() + filled;
        parser.get().body().size = body.size() - filled;
        const std::size_t parsed = co_await http::async_read_some(
            stream, buffer, parser, asio::redirect_error(asio::use_awaitable, failed));
        filled = body.size() - parser.get().body().size;
        if (failed == http::error::need_buffer)
            failed = {};
        if (watch.expired())
            co_return BodyRead{false, slowBodyRefusal()};
        if (failed) {
            watch.finish();
            co_return BodyRead{false, refusalOfRead(failed, limits)};
        }
        watch.advance(parsed);
    }
    watch.finish();
    body.resize(filled);
    co_return BodyRead{true, std::nullopt};
}

// An answer with the room it takes among the answers not yet sent.
struct HeldAnswer
{
    RpcAnswer answer;
    BudgetShare room;
};

// Runs on a call thread. A call does not start while the answers not yet taken by their
// clients have no room left, for its answer would only add to them: it answers nothing.
// The body is a parameter, so that it lives in the call's own frame until the call is done.
asio::awaitable<std::optional<HeldAnswer>> answerCall(const CallHandler &handler, ByteBudget &answers,
                                                      std::string address, std::string body)
{
    if (!answers.hasRoom(address))
        co_return std::nullopt;
    const QString peer = QString::fromStdString(address);
    HeldAnswer held{handler.answer(QByteArray::fromRawData(body.data(), qsizetype(body.size())), peer),
                    BudgetShare(answers, std::move(address))};
    held.room.charge(std::size_t(held.answer.body.size()));
    co_return std::move(held);
}

asio::awaitable<std::optional<HeldAnswer>> callOnPool(ListenerContext &context, const std::string &address,
                                                      std::string body)
{
    const bool login =
        context.handler.checksPassword(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
    co_return co_await asio::co_spawn(login ? context.logins : context.calls,
                                      answerCall(context.handler, context.answers, address, std::move(body)),
                                      asio::use_awaitable);
}

// Requests one after another on a kept-alive connection: the first header due within the header
// time of the connection's opening, the wait for a later one bounded by the idle time and its
// header by the header time, a body and an answer by the least rate and the body time. The
// next request is read only once the answer before it is written. Answers True when the last
// request was refused before its body was read, which the client may still be sending.
template <class Stream>
asio::awaitable<bool> serveRequests(Stream &stream, ListenerContext &context, ConnectionTable::Seat &seat)
{
    const EndpointLimits &limits = context.limits;
    auto &lowest = beast::get_lowest_layer(stream);
    ProgressWatch watch(
        lowest.get_executor(), [&lowest] { lowest.cancel(); }, limits.headerTimeout,
        limits.minimumBytesPerSecond);
    beast::flat_buffer buffer;
    error_code failed;
    auto checked = asio::redirect_error(asio::use_awaitable, failed);
    for (bool first = true; !context.stopping; first = false) {
        if (buffer.size() == 0) {
            if (!first)
                lowest.expires_after(limits.idleTimeout);
            const std::size_t read = co_await stream.async_read_some(buffer.prepare(firstReadBytes), checked);
            if (failed)
                co_return false;
            buffer.commit(read);
        }
        RequestParser parser;
        parser.header_limit(std::uint32_t(limits.headerBytes));
        // The declared length is judged with the rest of the header, after the method and type.
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        if (!first)
            lowest.expires_after(limits.headerTimeout);
        co_await http::async_read_header(stream, buffer, parser, checked);
        if (failed) {
            const std::optional<Refusal> refused = refusalOfRead(failed, limits);
            if (refused)
                co_await sendRefusal(stream, watch, limits, *refused, 11);
            co_return refused.has_value();
        }
        const auto &header = parser.get();
        if (context.health && asksHealth(header)) {
            const After after = co_await answerHealth(stream, context, watch, parser, seat);
            if (after == After::NextRequest)
                continue;
            co_return after == After::DropAndClose;
        }
        if (const std::optional<Refusal> refused = refusalOf(header, parser.content_length())) {
            co_await sendRefusal(stream, watch, limits, *refused, header.version());
            co_return true;
        }
        parser.body_limit(rpc::BodyLimit);
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            http::response<http::empty_body> goOn{http::status::continue_, header.version()};
            lowest.expires_after(limits.bodyTimeout);
            co_await http::async_write(stream, goOn, checked);
            if (failed)
                co_return false;
        }
        std::string body;
        BudgetShare bodyRoom(context.bodies, seat.address);
        const BodyRead read = co_await readBody(stream, buffer, parser, watch, limits, body, bodyRoom);
        if (!read.whole) {
            if (read.refused)
                co_await sendRefusal(stream, watch, limits, *read.refused, header.version());
            co_return read.refused.has_value();
        }
        seat.busy = true;
        const std::optional<HeldAnswer> held = co_await callOnPool(context, seat.address, std::move(body));
        bodyRoom.release();
        if (held && held->answer.delay.count() > 0) {
            asio::steady_timer pause(co_await asio::this_coro::executor, held->answer.delay);
            co_await pause.async_wait(checked);
        }
        const bool keepAlive = header.keep_alive() && !context.stopping;
        const Refusal reply = held ? Refusal{http::status::ok, held->answer.body} : busyRefusal();
        Response response = jsonResponse(reply.status, header.version(), reply.body, keepAlive);
        const bool sent = co_await send(stream, watch, limits, std::move(response));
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
        co_await stream.async_read_some(asio::buffer(dropped),
                                        asio::redirect_error(asio::use_awaitable, failed));
    stream.close();
}

asio::awaitable<void> servePlain(asio::ip::tcp::socket socket, ListenerContext &context,
                                 ConnectionTable::SeatHandle seat)
{
    beast::tcp_stream stream(std::move(socket));
    const Departure departure{context.table, seat};
    seat->close = [&stream] { stream.close(); };
    stream.expires_after(context.limits.headerTimeout);
    if (!context.stopping && co_await serveRequests(stream, context, *seat))
        co_await lingerAndClose(stream);
}

asio::awaitable<void> serveSecure(asio::ip::tcp::socket socket, asio::ssl::context &tls,
                                  ListenerContext &context, ConnectionTable::SeatHandle seat)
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
        text << jsonResponse(
            http::status::service_unavailable, 11,
            refusal(http::status::service_unavailable,
                    QStringLiteral("The server has too many connections open; try again later"))
                .body,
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
