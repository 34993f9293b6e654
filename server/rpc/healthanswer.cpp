/*
 * Recognises a health request by its path, refuses methods that only make sense elsewhere, and
 * turns a HealthReport into a status and a JSON body. It runs no check itself: the report comes
 * from the caller.
 */
#include "healthanswer.h"

#include "automation/jsonwriter.h"

namespace server {

namespace http = boost::beast::http;

bool asksHealth(const http::request_header<> &header)
{
    return requestPath(header) == "/health";
}

std::optional<Refusal> healthMethodRefusal(const http::request_header<> &header)
{
    // HEAD passes here as GET does and gets the same reply built; leaving out the body is up to
    // the sender.
    if (header.method() == http::verb::get || header.method() == http::verb::head)
        return std::nullopt;
    return refusal(http::status::method_not_allowed, QStringLiteral("The health is asked with GET or HEAD"));
}

Refusal healthAnswer(const HealthReport &report)
{
    automation::JsonWriter json;
    json.beginObject();
    json.key(QLatin1StringView("status"));
    json.string(report.databaseReachable ? QLatin1StringView("ok") : QLatin1StringView("unavailable"));
    json.key(QLatin1StringView("database"));
    json.string(report.databaseReachable ? QLatin1StringView("ok") : QLatin1StringView("unreachable"));
    if (!report.databaseReachable) {
        json.key(QLatin1StringView("reason"));
        json.string(report.reason);
    }
    json.endObject();
    // The status follows the same flag as the body, so a probe that reads only the status code
    // learns the same result.
    return {report.databaseReachable ? http::status::ok : http::status::service_unavailable, json.take()};
}

} // namespace server
